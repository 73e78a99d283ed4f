// The game's simulation: soft-body blocks and their contacts, pieces and the
// player's steering, the drop rule, matching, clearing, scoring and the
// floating texts; one game_step advances it all by 20 ms.
#pragma once

#include "game/physics.h"
#include "game/vecmath.h"

#include <stdint.h>

// ---------------------------------------------------------------- [blocks]

#define MAX_BLOCKS 256
#define MAX_SHAPE_POINTS 32
#define SHAPE_BIG 0    // 4 x 4 units, born energized
#define SHAPE_NORMAL 1 // 2 x 2 units
#define SHAPE_COUNT 2

#define COLOUR_WILD 32  // takes the colour of the first fresh block it touches
#define COLOUR_BONUS 33 // worth eight times the bonus

#define LOOK_FRESH 0
#define LOOK_LANDED 1 // hit hard
#define LOOK_ENERGIZED 2

#define JOINT_NONE 0
#define JOINT_RIGHT 1 // partner glued at ring points 2-3, in the piece's own frame
#define JOINT_BELOW 2 // partner glued at ring points 4-5

#define ENERGY_CLEAR 45      // a block is cleared when its energy reaches this
#define ENERGY_CONTROLLED 44 // energy of a controlled block stops here
#define BIG_BLOCK_ENERGY 30  // energy of a new big block

#define CONTACT_BOUNCE 1.2f // multiple of the contact impulse exchanged at a contact
#define CONTACT_PUSH 0.05f  // extra push out of a body, by depth (1 - t)
#define CONTACT_REJECT 3.0f // normal blocks further apart on an axis are not examined
#define TOUCH_DISTANCE 2.2f // centres closer than this touch
// Lightning points lie a random byte less 128 from the centre on each axis,
// divided by these: within 0.91 units of a normal block, 1.83 of a big one.
#define BOLT_SCALE_NORMAL 140.0f
#define BOLT_SCALE_BIG 70.0f

// Ring points in order: 0-1 top side, 2-3 right, 4-5 bottom, 6-7 left.
struct BlockShape {
    int32_t point_count;
    Vec3 points[MAX_SHAPE_POINTS]; // offsets from the centre, world units
    float mass;                    // whole body, shared equally by its particles
};

struct Block {
    int32_t shape;   // SHAPE_BIG or SHAPE_NORMAL
    int32_t colour;  // 0..7, COLOUR_WILD or COLOUR_BONUS
    int32_t energy;  // 0 = not energized; counts up once per step, cleared at ENERGY_CLEAR
    int32_t partner; // next block of its piece glued to it, -1 if none
    int32_t joint;   // JOINT_ side of the partner, JOINT_NONE without one
    Vec3 centre;     // mean of the particle positions
    Vec3 axis_x;     // unit, ring particle 3 to ring particle 2
    Vec3 axis_y;     // axis_x a quarter turn counter-clockwise
    int32_t particle_count;
    int32_t particles[MAX_SHAPE_POINTS]; // ring order
    int32_t bolt_head;                   // 0..3, newest lightning point
    int32_t bolt_texture;                // texture slot 8..11; 0 before the first lightning
    Vec3 bolt[4];                        // lightning points, block-local
    int32_t look;                        // LOOK_: texture bank colour + 20 * look
};

#define PIECE_CAPACITY 17

// Blocks of the piece under control, in creation order.
struct Piece {
    int32_t count;
    int32_t blocks[PIECE_CAPACITY];
};

extern BlockShape g_block_shapes[SHAPE_COUNT];
extern Block g_blocks[MAX_BLOCKS];
extern int32_t g_block_count;
extern Piece g_piece;
extern int32_t g_controlled[MAX_BLOCKS]; // 1 for blocks of g_piece; see rebuild_controlled

// Returns the new block's index, or -1 when the block table is full or the
// particle table has no room for its body (nothing is made then).
int32_t create_block(int32_t shape, const Vec3 &pos, const Mat3 &m, int32_t colour);
// Its particles expire two steps later; the last block moves into its slot
// and g_piece, partners and particle owners follow.
void remove_block(int32_t a);
// Centres and axes of all blocks, then block_contacts for each in index order.
void update_block_frames();
// Touching test and contact response of block a against every other block.
void block_contacts(int32_t a);
void rebuild_controlled();

// ---------------------------------------------------------------- [pieces and the drop rule]

#define PIECE_LINE 0
#define PIECE_ELL 1
#define PIECE_BIG 2

#define SPAWN_X 10.0f
#define SPAWN_Y 18.99f
#define DROP_LINE_Y 16.0f
#define DROP_TIMER_MAX 512 // steps
#define DROP_REFILL_START 512
#define DROP_REFILL_MIN 92
#define PIECE_THRUST 0.002f // velocity change per step from steering and turning

extern const Vec3 SPAWN_POINT; // (10, 18.99, 0)

extern int32_t g_next_kind;       // PIECE_
extern int32_t g_next_colours[3]; // only the first counts for PIECE_BIG
extern int32_t g_next_turns;      // 0..3 clockwise quarter turns

extern int32_t g_drop_timer;     // steps until the next release, 0..DROP_TIMER_MAX
extern int32_t g_drop_refill;    // steps each release adds, never below DROP_REFILL_MIN
extern int32_t g_skip_requested; // 1 while Drop is held
extern int32_t g_drop_allowed;   // 1 when nothing that is not clearing sticks out above the line
extern int32_t g_game_over;
extern int32_t g_no_grav; // 1 while No grav mode is on (particle gravity 0)

// The difficulty g_colour_count held to 5..8, so a bad settings file can
// neither divide by zero nor roll a colour without a texture.
int32_t colours_in_play();
// Builds the next piece centred at pos; with uncontrolled 0 it becomes g_piece.
void spawn_piece(int32_t uncontrolled, const Vec3 &pos);
// Rolls the next piece with next_random(); with_specials allows bonus, wild and big.
void roll_next_piece(int32_t with_specials);
// The controls held now by the player's bound keys, joystick and touch
// buttons: bit 1 << CONTROL_ for each (CONTROL_MOVE_LEFT .. CONTROL_DROP).
uint32_t held_controls();
// Pushes and turns g_piece by a set of controls as held_controls gives them.
void apply_controls(uint32_t controls);
// The player's held controls applied to g_piece; once per step.
void steer_piece();
// Tangential push of every particle of block b about the centre of g_piece;
// positive s turns clockwise about VEC_Z.
void turn_block(int32_t b, const Vec3 &axis, float s);
// The drop rule; returns 1 when it ended the game instead of releasing.
int release_next_piece();

// ---------------------------------------------------------------- [matching and scoring]

#define BONUS_START 100
#define BONUS_STEP 25       // added per cleared block
#define BONUS_TIMER_STEP 64 // steps added to the bonus bar per cleared block
#define BONUS_TIMER_MAX 384
#define BONUS_BLOCK_FACTOR 8 // a bonus-colour block is worth this many bonuses
#define COMBO_MIN_BONUS 250  // six blocks in a chain
#define LEVEL_BLOCKS 32      // cleared blocks per level
#define LEVEL_MESSAGE_STEPS 200
#define LEVEL_POINTS 1000 // times the level left
#define DROP_REFILL_STEP_START 64

extern int32_t g_score;
extern int32_t g_bonus;       // points the next cleared block is worth
extern int32_t g_bonus_timer; // the bonus bar, steps, 0..BONUS_TIMER_MAX
extern int32_t g_high_bonus;
extern int32_t g_cleared_count;
extern int32_t g_level;
extern int32_t g_level_timer; // steps left of the level message
extern int32_t g_drop_refill_step;

#define MAX_FLOATING_TEXTS 1024
#define FLOATING_TEXT_SIZE 64
#define FLOATING_TEXT_LIFE 60 // steps

struct FloatingText {
    float x, y; // logical screen position of its centre
    char text[FLOATING_TEXT_SIZE];
    int32_t size; // glyph size, pixels
    float r, g, b;
    int32_t life; // steps left
};

extern FloatingText g_floating_texts[MAX_FLOATING_TEXTS];
extern int32_t g_floating_text_count;

// One 20 ms step of a game, in its fixed order; the loop calls steer_piece after it.
void game_step();
// Neighbour bookkeeping of block_contacts: begin for block a, one test per
// examined pair, then the three-of-a-kind rule and the lightning sound.
void begin_touch_tests(int32_t a);
void touch_test(int32_t a, int32_t r);
void end_touch_tests(int32_t a);
void clear_energized_blocks();
// Position is a world point; the text is copied (cut at 63 characters).
void add_floating_text(const Vec3 &pos, const char *text, int32_t size, float r, float g, float b);
void age_floating_texts();

// Empties the particle, link and block tables and the piece under control.
void empty_well();

// Empties the tables and resets every counter of the simulation for a new
// game, rolls the first next piece (never special), and sets the game's
// camera and well. The caller seeds the game's generator first (seed_random).
void reset_game();

// 1 when every count is in range, every cross-reference between the tables
// is valid (particle owners, block particle lists, link ends, g_piece,
// partners) and every position and velocity is finite.
int validate_world();
// Hash of the whole simulation state, for determinism checks.
uint64_t world_hash();
