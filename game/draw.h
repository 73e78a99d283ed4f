// Drawing of a game in progress: the well with its cells and frames, the soft
// block bodies, the outline of the piece under control, joints, lightning,
// the bars, the next-piece preview, the floating texts and the score panel.
#pragma once

#include "game/vecmath.h"
#include "render/render.h"

#include <stdint.h>

// Block bodies are drawn this far out from their centre, as a multiple of the
// distance to the middle of each bevelled corner, so that a body at rest
// (1.98 units wide) shows about 1.987 units wide.
#define BODY_CORNER_SPREAD 1.142f

// A block's symbol covers its body's corners drawn this far towards the
// body's centre: a light rim, then the dark symbol over it.
#define SYMBOL_SCALE 0.6f
#define SYMBOL_GREY 0.1f
#define SYMBOL_RIM_GREY 1.0f

// Half widths and thicknesses, world units.
#define WELL_FRAME_THICKNESS 0.75f
#define PREVIEW_FRAME_THICKNESS 0.5f
#define BAR_FRAME_THICKNESS 0.25f
#define OUTLINE_HALF_WIDTH 0.05f
#define JOINT_HALF_WIDTH 0.2f
#define BOLT_HALF_WIDTH 0.3f
#define BOLT_OVERHANG 0.1f // each stroke reaches this far past its two points
#define BAR_HALF_WIDTH 0.3f
#define REFILL_MARK_HALF_WIDTH 0.05f
#define LEVEL_BAR_HALF_WIDTH 0.5f
#define DROP_LINE_HALF_WIDTH_GL 0.025f
#define DROP_LINE_HALF_WIDTH_SOFT 0.05f // thicker so it never falls between pixel rows

// With "Reduce Flashing" a block's lightning keeps one shape for this many
// steps of its energy (a new one about four times a second, never more than
// three flashes) and is drawn in this grey instead of white.
#define CALM_BOLT_HOLD_STEPS 12
#define CALM_BOLT_GREY 0.8f

// The bars, world units: the drop bar is 20 high, the bonus bar 15, the level
// bar 12 long under the well.
#define DROP_BAR_X 20.0f
#define DROP_BAR_HEIGHT 20.0f
#define BONUS_BAR_X 24.0f
#define BONUS_BAR_HEIGHT 15.0f
#define LEVEL_BAR_Y -1.5f
#define LEVEL_BAR_LENGTH 12.0f

extern const Vec3 PREVIEW_POINT; // (-1, 15, 0): the centre of the preview box

// One quad along a -> b, w to each side (world units, z ignored), every corner
// coloured (red, green, blue, alpha). A segment of zero length draws a
// degenerate quad.
void draw_segment(const Vec3 &a, const Vec3 &b, float w, int32_t slot, int32_t mode, float red,
                  float green, float blue, float alpha);
// A white square of half size h (world units) centred at (x, y) in the plane
// z = 0, turned by m; the texture's top edge lies on the local +y side.
void draw_square(float x, float y, const Mat3 &m, int32_t slot, float h);
// Four white trapezoids around the inner corners c (clockwise from top-left),
// t world units thick.
void draw_frame(const Vec3 c[4], float t, int32_t slot);

// The parts of the picture that never move: background cells and frames.
void draw_scenery();
// Drop bar, refill mark, bonus bar, level bar and the drop line.
void draw_bars();
// Every block body, and the outline of the blocks flagged in g_controlled.
void draw_blocks();
void draw_joints();
// The lightning of every energized block: the simulation's own, renewed
// every step; with "Reduce Flashing" the calm one of calm_bolt instead.
void draw_lightning();
// The calm lightning of block i: four points in the world and a streak
// slot, made from the block's index and its energy alone, so that they stay
// the same for CALM_BOLT_HOLD_STEPS steps of its energy (and while a held
// piece's energy waits), scattered as the simulation scatters its own.
void calm_bolt(int32_t i, Vec3 points[4], int32_t *slot);
// The calm lightning's points around centre in the frame (axis_x, axis_y),
// a random byte less 128 divided by scale on each axis, and its streak slot:
// the same for the same owner and phase.
void calm_bolt_points(uint32_t owner, uint32_t phase, const Vec3 &centre, const Vec3 &axis_x,
                      const Vec3 &axis_y, float scale, Vec3 points[4], int32_t *slot);
// Three linked strokes through the calm lightning's points, in CALM_BOLT_GREY.
void draw_calm_bolt(const Vec3 points[4], int32_t slot);
// One flash of lightning: three linked strokes through four world points,
// from points[head] round the ring, each reaching BOLT_OVERHANG past its ends.
void draw_bolt(const Vec3 points[4], int32_t head, int32_t slot);
// The next piece in its box, centred at p.
void draw_next_piece(const Vec3 &p);
void draw_floating_texts();
// Software path: the game backdrop, the well's scenery and the score
// panel's labels, which never move during a game, drawn once into the
// background cache (nothing on the OpenGL path). The tutorial leaves out the
// game-type line (with_game_type 0).
void cache_game_scenery(int with_game_type = 1);
// The still part of a game's picture, as cache_game_scenery has it: drawn
// afresh on OpenGL, copied from the cache on the software path.
void draw_game_background(int with_game_type = 1);
// Everything that moves in the well, over its scenery: the bars, the blocks
// with the controlled piece's outline, joints, lightning, the next piece and
// the floating texts.
void draw_well_contents();
// The texts beside the well and its counters' unlit eights, part of the
// scenery: under everything that moves.
void draw_score_labels(int with_game_type = 1);
// The counters' values over their unlit eights, drawn every frame, paused or not.
void draw_score_panel();

// With "Block Symbols" on, the symbol of colour 0..7 over a body drawn as
// the quad body (corners clockwise from texture corner (0,0)); nothing for
// the special colours or with the option off.
void draw_block_symbol(const Quad &body, int32_t colour);

// The slot a block body is drawn from: its look's bank for colours 0..7, the
// colour itself for the special blocks.
int32_t block_body_slot(int32_t colour, int32_t look);
// 1 when the outline of the piece under control shows at this drop timer:
// steady while there is time, blinking ever faster as the timer runs out.
int outline_visible(int32_t drop_timer);
