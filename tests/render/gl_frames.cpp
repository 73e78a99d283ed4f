// Draws seeded scenes through OpenGL twice, each quad on its own with
// glBegin/glEnd and then batched into vertex arrays, reads both frames back
// and compares them pixel for pixel; also that an F8 screenshot taken before
// the present holds every batched quad. Run under an X server by
// tests/e2e/test_gl_frames.sh:
//
//   gl_frames RUN_FOLDER     (the generated run-time pictures)
//
// Exits 0 when every frame matches, 1 with the differing pixels otherwise,
// 2 when it cannot set up.
#include "app/app.h"
#include "app/platform.h"
#include "bench/full_well.h"
#include "game/draw.h"
#include "game/game.h"
#include "persist/settings.h"
#include "render/backdrop.h"
#include "render/render.h"
#include "render/text.h"
#include "render/textures.h"

#include <GL/gl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace
{

const int W = 640, H = 480;

std::vector<uint8_t> read_back()
{
    std::vector<uint8_t> rgba((size_t)W * H * 4);
    flush_quads();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// What the game screen shows in a frame that is not paused.
void game_frame()
{
    clear_frame();
    draw_game_backdrop();
    draw_scenery();
    draw_score_labels();
    draw_well_contents();
    draw_score_panel();
    g_mouse.x = 300;
    g_mouse.y = 200;
    draw_pointer(1.0f, 1.0f, 1.0f, 1.0f);
}

// Texts in every size and alignment over the title picture.
void text_frame()
{
    clear_frame();
    draw_title_backdrop();
    for (int i = 0; i < 24; i++)
        draw_text("Level /i: /j points", (i % 3) * 200 + 10, i * 19, 8 + i % 12,
                  (float)(i % 5) / 4.0f, 1.0f - (float)(i % 7) / 6.0f, 0.5f,
                  0.3f + (float)(i % 8) / 10.0f, i, 1000 * i * i);
    draw_text("/i", TEXT_SCREEN_CENTRE, 240 | 0, 40, 1.0f, 0.8f, 0.2f, 1.0f, 1234567);
}

// More quads of one texture than a batch holds, translucent and overlapping
// so that their order shows, with a texture change every so often.
void crowded_frame()
{
    clear_frame();
    for (int i = 0; i < 5000; i++) {
        const float px = (float)((i * 37) % 600), py = (float)((i * 91) % 440);
        const float s = 6.0f + (float)(i % 30);
        Quad q;
        const float xs[4] = {px, px + s, px + s, px}, ys[4] = {py, py, py + s, py + s};
        for (int k = 0; k < 4; k++) {
            q.x[k] = view_x(xs[k]);
            q.y[k] = view_y(ys[k]);
            q.u[k] = (k == 1 || k == 2) ? 1.0f : 0.0f;
            q.v[k] = k >= 2 ? 1.0f : 0.0f;
            q.r[k] = (float)((i + k) % 3) / 2.0f;
            q.g[k] = (float)((i * 7 + k) % 5) / 4.0f;
            q.b[k] = (float)(i % 11) / 10.0f;
            q.a[k] = 0.2f + (float)((i + 3 * k) % 8) / 10.0f;
        }
        draw_quad(q, i % 1500 < 1400 ? WHITE_SLOT : BOLT_SLOT + i % 4, QUAD_TINT);
    }
}

int g_failures;

// Counts the pixels that differ; a frame of hardly any colour would prove
// nothing, so that fails too.
void compare(const char *scene, const std::vector<uint8_t> &expected,
             const std::vector<uint8_t> &got)
{
    long differ = 0, lit = 0;
    for (size_t p = 0; p < (size_t)W * H; p++) {
        const uint8_t *e = &expected[p * 4], *g = &got[p * 4];
        if (e[0] | e[1] | e[2]) lit++;
        if (memcmp(e, g, 3) == 0) continue;
        if (differ++ < 5)
            fprintf(stderr, "%s: pixel (%zu, %zu) is %d %d %d, one quad at a time gave %d %d %d\n",
                    scene, p % W, H - 1 - p / W, g[0], g[1], g[2], e[0], e[1], e[2]);
    }
    printf("%s: %ld of %d pixels differ (%ld lit)\n", scene, differ, W * H, lit);
    if (differ || lit < W * H / 4) g_failures++;
}

// The scene one quad at a time, then batched.
std::vector<uint8_t> check_scene(const char *name, void (*draw)())
{
    g_gl_batching = 0;
    set_view(0, 0, 640, 480);
    draw();
    const std::vector<uint8_t> reference = read_back();
    g_gl_batching = 1;
    set_view(0, 0, 640, 480);
    draw();
    compare(name, reference, read_back());
    return reference;
}

// The game frame batched and saved with F8's screenshot before anything else
// empties the batch; the file's rows are the read-back's, in blue, green, red.
void check_screenshot(const std::vector<uint8_t> &reference)
{
    g_gl_batching = 1;
    set_view(0, 0, 640, 480);
    game_frame();
    char name[SCREENSHOT_NAME_SIZE];
    if (!find_screenshot_name(name)) {
        fprintf(stderr, "screenshot: no free name\n");
        g_failures++;
        return;
    }
    save_screenshot();
    FILE *f = fopen(name, "rb");
    std::vector<uint8_t> got((size_t)W * H * 4, 0);
    if (!f || fseek(f, BMP_HEADER_SIZE, SEEK_SET) != 0) {
        fprintf(stderr, "screenshot: %s not written\n", name);
        g_failures++;
        if (f) fclose(f);
        return;
    }
    std::vector<uint8_t> row((size_t)W * 3);
    for (int y = 0; y < H && fread(row.data(), 1, row.size(), f) == row.size(); y++)
        for (int x = 0; x < W; x++) {
            uint8_t *o = &got[((size_t)y * W + x) * 4];
            o[0] = row[x * 3 + 2], o[1] = row[x * 3 + 1], o[2] = row[x * 3];
        }
    fclose(f);
    remove(name);
    compare("F8 screenshot of the game frame", reference, got);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 || platform_chdir(argv[1]) != 0) {
        fprintf(stderr, "usage: gl_frames RUN_FOLDER\n");
        return 2;
    }
    g_video = {W, H, 16, 0, 1};
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!SDL_SetVideoMode(W, H, 16, SDL_OPENGL)) {
        fprintf(stderr, "gl_frames: no OpenGL window: %s\n", SDL_GetError());
        return 2;
    }
    for (int slot = 0; slot < TEXTURE_SLOTS; slot++)
        glGenTextures(1, &g_texture_slots[slot].gl_name);
    printf("renderer: %s\n", (const char *)glGetString(GL_RENDERER));

    default_colours();
    load_font();
    load_title_backdrop(TITLE_BACKDROP_SLOT);
    load_game_backdrop(GAME_BACKDROP_SLOT);
    build_textures();
    build_full_well();
    dress_full_well_for_drawing();

    const std::vector<uint8_t> game = check_scene("game frame", game_frame);
    check_scene("texts over the title picture", text_frame);
    check_scene("crowded quads", crowded_frame);
    check_screenshot(game);
    SDL_Quit();
    return g_failures ? 1 : 0;
}
