// The game screen: the game start, the frame loop with its fixed step clock,
// pause, the exit question, messages and hints, and the end of a game.
#include "game/play.h"
#include "game/game.h"

const Vec3 HINT_ANCHOR = {10.0f, 15.0f, 0.0f};

int32_t g_exit_state;
int32_t g_shown_score;
