// The game frame the language benchmarks draw on the software path at
// 640 x 480 over the full well: the cached scenery with its labels, the
// well, the level message, the floating texts, the counters and the widgets.
// It uses nothing newer than the game before its translations, so that the
// English frame can be timed in that build too.
#pragma once

#include "app/app.h"
#include "bench/full_well.h"
#include "game/draw.h"
#include "game/game.h"
#include "game/play.h"
#include "persist/settings.h"
#include "render/backdrop.h"
#include "render/render.h"
#include "render/text.h"
#include "render/textures.h"
#include "ui/ui.h"

// The pictures, the dressed full well and the level message in its middle
// ("Level 7" and its points fully shown); the run folder is the current one.
inline void prepare_game_text_frame()
{
    g_video = {640, 480, 16, 0, 0};
    default_settings();
    default_colours();
    load_font();
    load_game_backdrop(GAME_BACKDROP_SLOT);
    build_textures();
    alloc_frame_buffers();
    build_full_well();
    dress_full_well_for_drawing();
    g_level_timer = 100; // the middle of the messages' fade
    g_paused = 0;
    g_game_over = 0;
    g_exit_state = EXIT_PLAYING;
    cache_game_scenery();
}

// What game_frame draws while the level message is up, without the pointer.
inline void draw_game_text_frame()
{
    set_view(0, 0, 640, 480);
    ui_begin_frame();
    ui_no_focus();
    declare_game_widgets();
    draw_game_background();
    draw_well_contents();
    draw_game_messages();
    draw_score_panel();
    ui_draw();
}
