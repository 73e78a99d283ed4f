// The game's own random numbers: every draw of the simulation, the title's
// lightning and the bolt textures comes from here, so that a seed gives the
// same game on every build whatever its C library.
#pragma once

#include <stdint.h>

#define RANDOM_MAX 2147483647 // largest value next_random returns
#define RANDOM_WORDS 34       // feedback words kept: the last 34 of the sequence

// The additive-feedback generator r[i] = r[i-31] + r[i-3] (mod 2^32), whose
// draws are r[i] >> 1; seeded by a Lehmer sequence and warmed up by 310
// draws. It yields glibc's rand() sequence for the same seed, 0 included.
struct RandomState {
    uint32_t words[RANDOM_WORDS]; // r[i] in words[i % RANDOM_WORDS]
    uint32_t next;                // index i of the next word, always >= RANDOM_WORDS
};

extern RandomState g_random;

void seed_random(uint32_t seed);
// 0..RANDOM_MAX.
int32_t next_random();

// The same on a state of one's own (tests, the replay reader).
void seed_random_state(RandomState *r, uint32_t seed);
int32_t next_random_from(RandomState *r);
