// The self-running tutorial: a fixed starting position, a script that
// steers the piece on the real simulation in chosen windows of its clock, and
// texts with pulsing arrows explaining what the player sees.
#pragma once

#include "game/vecmath.h"

#include <stdint.h>

// Clock values, in simulation steps of the tutorial.
#define TUTORIAL_TIMER_FREE 2700 // the drop timer is held until here
#define TUTORIAL_DROP_PRESS 3298 // the script presses Drop once, here
#define TUTORIAL_EMPTY_WELL 3900 // the well is emptied, to show the level bar
#define TUTORIAL_ANY_KEY 4500    // from here on any key leaves
#define TUTORIAL_HELD_DROP_TIMER 350
#define TUTORIAL_COLOURS 5    // Easy, whatever the player chose
#define TUTORIAL_TEXT_SIZE 12 // pixels
#define TUTORIAL_MAX_LINES 6
#define TUTORIAL_BOX_COLUMNS 21 // the widest English line
#define ARROW_PHASE_STEP 0.1f   // radians per step: one pulse every 63 steps
#define ARROW_SWELL 0.04f       // the arrow grows and shrinks by this share at each end

// One block of explanatory text, shown from its clock value until the next
// block's.
struct TutorialText {
    int32_t from;
    float anchor_y; // world height of the first line
    // English, its lines broken by '\n' where the design breaks them; a
    // translation is wrapped to TUTORIAL_BOX_COLUMNS instead.
    const char *text;
    // For each "/s", in order, the control whose key name fills it; -1 past the last.
    int32_t controls[2];
    int32_t arrow; // 1 when an arrow points from arrow_from to arrow_to
    Vec3 arrow_from, arrow_to;
};

extern int32_t g_tutorial_clock;         // steps run while not paused, from 0
extern float g_tutorial_arrow_phase;     // 0..2 pi, makes the arrows pulse
extern int32_t g_tutorial_saved_colours; // the player's difficulty, given back on leaving

// The tutorial screen, from the main menu.
void tutorial_screen();

// Empty tables, Easy colours (the player's saved first), the counters, the
// physics tables, the camera and well, the three scripted pieces and the
// next one, and the clocks at 0.
void tutorial_begin();
// One 20 ms step of a running (not paused) tutorial: the arrow phase, the
// clock, the score count-up and, inside the simulation windows, the game
// step followed by the script.
void tutorial_step();
// 1 when the simulation runs at clock value n.
int tutorial_simulates(int32_t n);
// The script's steering of the piece under control, for the current clock.
void steer_tutorial_piece();
// The text block shown at clock value n.
const TutorialText *tutorial_text(int32_t n);
// The current text block and its arrow, with the tutorial camera.
void draw_tutorial_texts();
// 1 once the script has finished and a key was newly pressed.
int tutorial_key_leaves();
