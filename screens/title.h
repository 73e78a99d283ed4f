// The title animation behind the main menu: the game's name spelled in
// blocks, the lightning band sweeping across it, lightning under the pointer,
// and the hidden click sequence that turns on No grav mode.
#pragma once

#include "game/vecmath.h"

#include <stdint.h>

#define TITLE_ROWS 8 // row 7 stays empty
#define TITLE_COLS 64
#define MAX_TITLE_BLOCKS 128 // at most this many cells of the bitmap are set
#define TITLE_SECRET_COUNT 4

#define TITLE_SLOT 3         // texture slot of a title block
#define TITLE_CLICKED_SLOT 1 // slot of a secret block clicked in sequence
#define TITLE_SWEEP_START -4.0f
#define TITLE_SWEEP_END 512.0f // the band starts again from the left past this
#define TITLE_SWEEP_STEP 0.75f // world units per animation tick
#define TITLE_SWEEP_REACH 6.0f // half width of the band, world units
#define TITLE_PICK_RADIUS 3.0f // world units from the pointer that count as under it
#define TITLE_TICK_MS 20

struct TitleBlock {
    Vec3 pos;             // centre in world units, z = 0
    int32_t slot;         // TITLE_SLOT, or TITLE_CLICKED_SLOT once clicked in sequence
    int32_t hot;          // 1 when it shows lightning this frame
    int32_t bolt_head;    // 0..3, newest lightning point
    int32_t bolt_texture; // lightning frame slot 8..11
    Vec3 bolt[4];         // lightning points as offsets from pos, z = 0
};

// Cells 0 or 1, row 0 at the top; the name sits on rows 0..6, laid out about
// column 15 (the column under the title camera's x). A reference to a table
// worked out from the lettering when the program is compiled.
extern const uint8_t (&g_title_bitmap)[TITLE_ROWS][TITLE_COLS];
extern TitleBlock g_title_blocks[MAX_TITLE_BLOCKS];
extern int32_t g_title_block_count;
// Title-block indices to click in order; blocks are numbered over the set
// cells row by row from the top, left to right.
extern const int32_t g_title_secret[TITLE_SECRET_COUNT];
extern int32_t g_title_progress;   // secret blocks clicked in order so far, 0..4
extern float g_title_sweep;        // world x of the lightning band
extern uint32_t g_title_last_tick; // SDL_GetTicks of the latest animation tick

// Rebuilds the title blocks, clears the sequence, turns No grav mode off and
// restarts the sweep; on the software path it also draws the backdrop and
// the blocks into the background cache.
void title_anim_reset();
// Every title block with the title camera.
void draw_title_blocks();
// The backdrop and the title blocks: drawn afresh on OpenGL, copied from the
// background cache (title_anim_reset) on the software path.
void draw_title_scene();
// Once per frame over the backdrop and blocks: picking, the click sequence,
// the lightning, and the animation tick.
void title_anim_frame();
void draw_title_bolts();
// At most one tick per call: the sweep moves on and hot blocks get new
// lightning points, when more than TITLE_TICK_MS have passed since the last.
void title_anim_tick(uint32_t now);
