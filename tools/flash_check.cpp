// Measures the flashing of recorded games and of the tutorial: each is
// played on the software path without a window, as the replay watch and the
// tutorial screen draw it, every frame taken at 60 frames a second and its
// flashes counted (flash_count.h). Prints each one's worst second; exits 1
// when any flashes more than three times a second over more than a quarter
// of a field, 2 when a recording cannot be played.
//   flash_check [--reduce-flashing] [--data DIR] [--picture FRAME FILE.bmp] RECORDING...
// A RECORDING is a replay file, or the word "tutorial". --picture saves
// frame FRAME (from 0) of the first recording and ends that one there.
#include "tools/flash_count.h"

#include "app/app.h"
#include "app/platform.h"
#include "game/draw.h"
#include "game/game.h"
#include "game/play.h"
#include "game/random.h"
#include "game/replay.h"
#include "persist/replays.h"
#include "persist/settings.h"
#include "render/backdrop.h"
#include "render/render.h"
#include "render/text.h"
#include "render/textures.h"
#include "screens/tutorial.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define PICTURE_W 640
#define PICTURE_H 480
#define END_FRAMES (3 * FLASH_FPS)        // frames still taken after a game's end
#define MAX_FRAMES (4 * 3600 * FLASH_FPS) // four hours: a recording cut there
#define TUTORIAL_SEED 1

struct Options {
    int reduce_flashing;
    const char *data_dir;
    int32_t picture_frame; // -1: none
    const char *picture_file;
};

// Where the frame clock stands at frame k: the milliseconds of a 60 Hz display.
static uint32_t frame_ms(int32_t k)
{
    return (uint32_t)((int64_t)k * 1000 / FLASH_FPS);
}

static void write_bmp(const char *path, const uint16_t *pixels)
{
    const uint32_t row = PICTURE_W * 3, size = 54 + row * PICTURE_H;
    uint8_t header[54] = {'B', 'M'};
    const uint32_t fields[][2] = {{2, size},       {10, 54},        {14, 40},
                                  {18, PICTURE_W}, {22, PICTURE_H}, {34, row * PICTURE_H}};
    for (const auto &f : fields)
        for (int b = 0; b < 4; b++)
            header[f[0] + b] = (uint8_t)(f[1] >> (8 * b));
    header[26] = 1;  // planes
    header[28] = 24; // bits per pixel
    FILE *f = fopen(path, "wb");
    if (!f) {
        perror(path);
        return;
    }
    fwrite(header, 1, sizeof header, f);
    static uint8_t line[PICTURE_W * 3];
    for (int y = PICTURE_H - 1; y >= 0; y--) {
        for (int x = 0; x < PICTURE_W; x++) {
            const uint16_t p = pixels[y * PICTURE_W + x];
            line[3 * x] = (uint8_t)((p & 31) * 255 / 31);
            line[3 * x + 1] = (uint8_t)(((p >> 5) & 63) * 255 / 63);
            line[3 * x + 2] = (uint8_t)((p >> 11) * 255 / 31);
        }
        fwrite(line, 1, sizeof line, f);
    }
    if (fclose(f) != 0) perror(path);
}

// One recording's frames into the counter, and the picture asked for.
// Returns 0 once that picture is taken: the recording stops there.
static int take_frame(FlashCounter *c, const Options &o)
{
    flash_add_frame(c, g_frame_store);
    if (c->frames - 1 != o.picture_frame) return 1;
    write_bmp(o.picture_file, g_frame_store);
    return 0;
}

static void tutorial_tick()
{
    tutorial_step();
}

static void play_tutorial(FlashCounter *c, const Options &o)
{
    // Its lightning draws on the game's generator, from wherever that stands.
    seed_random(TUTORIAL_SEED);
    tutorial_begin();
    cache_game_scenery(0);
    StepClock step_clock;
    start_step_clock(&step_clock, 0, GAME_SPEED_FULL);
    for (int32_t k = 0; g_tutorial_clock < TUTORIAL_ANY_KEY && k < MAX_FRAMES; k++) {
        set_view(0, 0, PICTURE_W, PICTURE_H);
        run_due_steps(&step_clock, frame_ms(k), tutorial_tick);
        draw_game_background(0);
        draw_well_contents();
        draw_tutorial_texts();
        draw_score_panel();
        if (!take_frame(c, o)) break;
    }
    g_colour_count = g_tutorial_saved_colours;
    end_lending();
}

// Returns 0, or 2 with a message when the replay cannot be played or no
// longer plays as it was recorded.
static int play_replay(FlashCounter *c, const Options &o, const char *path)
{
    char reason[REPLAY_REASON_SIZE];
    if (!load_replay(path, reason, sizeof reason)) {
        fprintf(stderr, "flash_check: %s: %s\n", path, reason);
        return 2;
    }
    begin_watch();
    StepClock step_clock;
    start_step_clock(&step_clock, 0, g_played.speed);
    int32_t after_end = 0;
    for (int32_t k = 0; after_end < END_FRAMES && k < MAX_FRAMES; k++) {
        set_view(0, 0, PICTURE_W, PICTURE_H);
        run_due_steps(&step_clock, frame_ms(k), run_watch_tick);
        draw_game_background();
        draw_well_contents();
        draw_game_messages();
        draw_score_panel();
        if (!take_frame(c, o)) break;
        if (g_game_over || g_watch.ended) after_end++;
    }
    g_replay_mode = REPLAY_IDLE;
    if (g_replay_cursor.diverged_at >= 0) {
        fprintf(stderr,
                "flash_check: %s no longer plays as recorded (from step %d): record it again\n",
                path, (int)g_replay_cursor.diverged_at);
        return 2;
    }
    return 0;
}

static void print_kind(const char *name, const FlashWorst &w)
{
    printf("  %-8s", name);
    if (w.transitions == 0)
        printf("no flash over a quarter of a field");
    else
        printf("worst second %6.2f-%6.2f s: %4.1f flashes over %3.0f %% of the field at (%d, %d)",
               (double)(w.frame - FLASH_FPS) / FLASH_FPS, (double)w.frame / FLASH_FPS,
               w.transitions / 2.0, 100.0 * w.area, w.field_x, w.field_y);
    printf("; over %d a second: %.1f %% of a field%s\n", FLASH_LIMIT, 100.0 * w.over_area,
           flash_fails(w) ? "  FAILS" : "");
}

static int usage()
{
    fprintf(stderr, "usage: flash_check [--reduce-flashing] [--data DIR] "
                    "[--picture FRAME FILE.bmp] RECORDING...\n"
                    "  RECORDING: a replay file, or the word tutorial\n");
    return 2;
}

int main(int argc, char **argv)
{
    Options o = {0, nullptr, -1, nullptr};
    int first = 1;
    for (; first < argc && !strncmp(argv[first], "--", 2); first++) {
        if (!strcmp(argv[first], "--reduce-flashing")) {
            o.reduce_flashing = 1;
        } else if (!strcmp(argv[first], "--data") && first + 1 < argc) {
            o.data_dir = argv[++first];
        } else if (!strcmp(argv[first], "--picture") && first + 2 < argc) {
            o.picture_frame = atoi(argv[++first]);
            o.picture_file = argv[++first];
        } else {
            return usage();
        }
    }
    if (first >= argc) return usage();

    // Replay files are named from where the tool was started.
    char start_dir[4096];
    if (!getcwd(start_dir, sizeof start_dir)) start_dir[0] = 0;
    if (o.data_dir && platform_chdir(o.data_dir) != 0) {
        fprintf(stderr, "flash_check: %s: no such folder\n", o.data_dir);
        return 2;
    }
    g_video = {PICTURE_W, PICTURE_H, 16, 0, 0};
    alloc_frame_buffers();
    default_settings();
    default_colours();
    load_font();
    load_game_backdrop(GAME_BACKDROP_SLOT);
    build_textures();
    g_reduce_flashing = o.reduce_flashing;

    printf("Flashes with \"Reduce Flashing\" %s\n", o.reduce_flashing ? "on" : "off");
    int status = 0;
    for (int i = first; i < argc; i++) {
        FlashCounter c;
        if (!flash_begin(&c, PICTURE_W, PICTURE_H)) {
            fprintf(stderr, "flash_check: out of memory\n");
            return 2;
        }
        int played = 0;
        if (!strcmp(argv[i], "tutorial")) {
            play_tutorial(&c, o);
        } else {
            char path[8192];
            if (argv[i][0] == '/' || !start_dir[0])
                snprintf(path, sizeof path, "%s", argv[i]);
            else
                snprintf(path, sizeof path, "%s/%s", start_dir, argv[i]);
            played = play_replay(&c, o, path);
        }
        if (played != 0) {
            status = 2;
        } else {
            printf("%s: %d frames (%.1f s)\n", argv[i], (int)c.frames,
                   (double)c.frames / FLASH_FPS);
            print_kind("general", c.worst[FLASH_GENERAL]);
            print_kind("red", c.worst[FLASH_RED]);
            if (status == 0 &&
                (flash_fails(c.worst[FLASH_GENERAL]) || flash_fails(c.worst[FLASH_RED])))
                status = 1;
        }
        flash_end(&c);
        o.picture_frame = -1; // the picture comes from the first recording
    }
    free_frame_buffers();
    return status;
}
