// The pictures of the game that its documentation shows, drawn by the game's
// own screens on one render path: the title with the main menu, a recorded
// Expert game stopped at a chosen step, the same game with "Block Symbols"
// on, and the high-score tables. Nothing depends on the clock: the game's
// steps, the title's animation ticks and every random number come from
// fixed seeds, so each run draws the same pixels.
//   screenshot_frames RUN_DIR OUT_DIR software|opengl WIDTH HEIGHT [STEP]
// RUN_DIR holds the run-time files and no saves; the pictures go to OUT_DIR
// as title.bmp, game.bmp, symbols.bmp and high_scores.bmp. The OpenGL path
// needs a display.
#include "app/app.h"
#include "app/platform.h"
#include "game/draw.h"
#include "game/game.h"
#include "game/play.h"
#include "game/random.h"
#include "persist/settings.h"
#include "render/backdrop.h"
#include "render/render.h"
#include "render/text.h"
#include "render/textures.h"
#include "screens/high_scores.h"
#include "screens/main_menu.h"
#include "screens/title.h"
#include "soak_driver.h"
#include "step_games.h"
#include "ui/ui.h"

#include <GL/gl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

#define DEFAULT_STEP 3008 // into the Expert game: 44 blocks, three of them with lightning
#define EXPERT_GAME 2     // step_games::GAMES: Normal on Expert
#define TITLE_TICKS 40    // the lightning band over the middle of the name
#define TITLE_SEED 7u
#define SYMBOLS_STEP_AFTER 150 // the symbols' picture, three seconds later

static char s_out_dir[PATH_MAX];

// The frame just drawn into OUT_DIR/name.bmp; write_screenshot_bmp takes its
// rows bottom first, as an OpenGL read-back gives them.
static int save_frame(const char *name)
{
    const int32_t w = g_video.use_opengl ? g_video.width : g_frame_width;
    const int32_t h = g_video.use_opengl ? g_video.height : g_frame_height;
    std::vector<uint8_t> rgba((size_t)w * (size_t)h * 4);
    if (g_video.use_opengl) {
        flush_quads();
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    } else {
        // 5-6-5 widened by repeating each channel's top bits, as the window gets it.
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                const uint16_t p = g_frame_store[(size_t)(h - 1 - y) * (size_t)w + (size_t)x];
                const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
                uint8_t *o = &rgba[((size_t)y * (size_t)w + (size_t)x) * 4];
                o[0] = (uint8_t)(r << 3 | r >> 2);
                o[1] = (uint8_t)(g << 2 | g >> 4);
                o[2] = (uint8_t)(b << 3 | b >> 2);
                o[3] = 255;
            }
    }
    char path[PATH_MAX + 64];
    snprintf(path, sizeof path, "%s/%s.bmp", s_out_dir, name);
    if (!write_screenshot_bmp(path, rgba.data(), w, h)) {
        fprintf(stderr, "screenshot_frames: cannot write %s\n", path);
        return 0;
    }
    return 1;
}

static int draw_title()
{
    seed_random(TITLE_SEED);
    title_anim_reset();
    g_mouse.x = -10000; // no pointer over the blocks
    g_mouse.left_click = 0;
    for (int tick = 0; tick <= TITLE_TICKS; tick++) {
        set_view(0, 0, 640, 480);
        draw_title_scene();
        // Exactly one animation tick per frame, after its lightning is drawn.
        g_title_last_tick = SDL_GetTicks() - 2 * TITLE_TICK_MS;
        title_anim_frame();
    }
    ui_reset();
    ui_begin_frame();
    main_menu_declare();
    ui_draw();
    return save_frame("title");
}

// One frame of the game screen as game_frame draws it, without the pointer.
static int draw_game(const char *name)
{
    set_view(0, 0, 640, 480);
    ui_reset();
    ui_begin_frame();
    ui_no_focus();
    declare_game_widgets();
    draw_game_background();
    draw_well_contents();
    draw_score_panel();
    ui_draw();
    return save_frame(name);
}

// The recorded Expert game to step, then a frame; then on with "Block
// Symbols" for another frame.
static int draw_games(int32_t step)
{
    const step_games::RecordedGame &rg = step_games::GAMES[EXPERT_GAME];
    sim_test::empty_world();
    g_game_type = rg.type;
    g_colour_count = rg.colours;
    seed_random(rg.seed);
    reset_game();
    g_paused = 0;
    g_exit_state = EXIT_PLAYING;
    soak::Player player;
    soak::player_start(&player, rg.seed);
    cache_game_scenery();
    int32_t n = 0;
    for (; n < step && !g_game_over; n++) {
        soak::player_act(&player);
        run_game_step();
    }
    if (g_game_over) {
        fprintf(stderr, "screenshot_frames: the game is over at step %d, before %d\n", n, step);
        return 0;
    }
    g_shown_score = g_score;
    if (!draw_game("game")) return 0;
    g_block_symbols = 1;
    for (int32_t i = 0; i < SYMBOLS_STEP_AFTER && !g_game_over; i++) {
        soak::player_act(&player);
        run_game_step();
    }
    g_shown_score = g_score;
    const int ok = draw_game("symbols");
    g_block_symbols = 0;
    return ok;
}

// The Expert table of Normal games, full, every game with its replay.
static int draw_high_scores()
{
    static const char *const NAMES[SCORE_ENTRIES] = {"Marguerite", "Tobias", "Ines", "Kwame",
                                                     "Yuki",       "Oskar",  "Lena", "Ravi",
                                                     "Beatriz",    "Emil"};
    g_game_type = 0;
    g_colour_count = 8;
    HighScoreTable &table = g_high_scores[score_table_index(0, 8)];
    for (int i = 0; i < SCORE_ENTRIES; i++) {
        snprintf(table.names[i], NAME_SIZE, "%s", NAMES[i]);
        table.levels[i] = 14 - i;
        table.scores[i] = 48650 - 4150 * i - 35 * i * i;
        table.bonuses[i] = 2400 - 170 * i;
    }
    HighScoreView v;
    high_scores_setup(&v, BROWSE_TABLES, NO_RANK, 0);
    v.replays_of = v.t;
    for (int i = 0; i < SCORE_ENTRIES; i++)
        v.has_replay[i] = 1;
    set_view(0, 0, 640, 480);
    clear_frame();
    draw_title_backdrop();
    ui_draw();
    high_scores_draw(&v);
    const int ok = save_frame("high_scores");
    ui_reset();
    return ok;
}

static int open_window(int32_t w, int32_t h)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 0;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!SDL_SetVideoMode(w, h, 32, SDL_OPENGL)) return 0;
    for (int slot = 0; slot < TEXTURE_SLOTS; slot++)
        glGenTextures(1, &g_texture_slots[slot].gl_name);
    return 1;
}

int main(int argc, char **argv)
{
    if (argc < 6 || argc > 7 || (strcmp(argv[3], "software") && strcmp(argv[3], "opengl"))) {
        fprintf(stderr, "usage: screenshot_frames RUN_DIR OUT_DIR software|opengl WIDTH HEIGHT "
                        "[STEP]\n");
        return 2;
    }
    const int32_t w = atoi(argv[4]), h = atoi(argv[5]);
    const int32_t step = argc == 7 ? atoi(argv[6]) : DEFAULT_STEP;
    if (w < 640 || h < 480 || w > 4096 || h > 4096 || step < 1) {
        fprintf(stderr,
                "screenshot_frames: a size from 640 x 480 to 4096 x 4096, a step above 0\n");
        return 2;
    }
    if (!realpath(argv[2], s_out_dir)) {
        fprintf(stderr, "screenshot_frames: no folder %s\n", argv[2]);
        return 1;
    }
    if (platform_chdir(argv[1]) != 0) {
        fprintf(stderr, "screenshot_frames: cannot enter %s\n", argv[1]);
        return 1;
    }
    const int opengl = !strcmp(argv[3], "opengl");
    g_video = {w, h, 32, 0, opengl};
    if (opengl && !open_window(w, h)) {
        fprintf(stderr, "screenshot_frames: no OpenGL window: %s\n", SDL_GetError());
        return 1;
    }
    if (!opengl) SDL_Init(SDL_INIT_TIMER);

    default_settings();
    default_colours();
    default_high_scores();
    load_font();
    load_title_backdrop(TITLE_BACKDROP_SLOT);
    load_game_backdrop(GAME_BACKDROP_SLOT);
    build_textures();
    init_physics_tables();
    if (!opengl) alloc_frame_buffers();

    const int ok = draw_title() && draw_games(step) && draw_high_scores();
    free_frame_buffers();
    SDL_Quit();
    return ok ? 0 : 1;
}
