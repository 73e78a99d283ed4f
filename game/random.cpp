// The game's random number generator: the additive-feedback generator with
// 31 words of history whose sequence glibc's rand() also draws.
#include "game/random.h"

#define RANDOM_DEGREE 31    // r[i] depends on r[i - RANDOM_DEGREE] ...
#define RANDOM_SEPARATION 3 // ... and on r[i - RANDOM_SEPARATION]
#define RANDOM_WARM_UP 310  // draws thrown away after seeding

RandomState g_random;

void seed_random_state(RandomState *r, uint32_t seed)
{
    // r[0] is the seed as a signed word (0 counts as 1); r[1..30] follow by
    // r[i] = 16807 r[i-1] mod (2^31 - 1), worked in signed arithmetic
    // without overflow (Schrage's method), negative seeds included.
    int32_t word = seed == 0 ? 1 : (int32_t)seed;
    r->words[0] = (uint32_t)word;
    for (int i = 1; i < RANDOM_DEGREE; i++) {
        const int32_t hi = word / 127773, lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0) word += 2147483647;
        r->words[i] = (uint32_t)word;
    }
    for (int i = RANDOM_DEGREE; i < RANDOM_WORDS; i++)
        r->words[i] = r->words[i - RANDOM_DEGREE];
    r->next = RANDOM_WORDS;
    for (int i = 0; i < RANDOM_WARM_UP; i++)
        next_random_from(r);
}

int32_t next_random_from(RandomState *r)
{
    const uint32_t i = r->next;
    // r[i - 34] is no longer needed: its slot takes r[i].
    const uint32_t word = r->words[(i - RANDOM_DEGREE) % RANDOM_WORDS] +
                          r->words[(i - RANDOM_SEPARATION) % RANDOM_WORDS];
    r->words[i % RANDOM_WORDS] = word;
    // Kept small so that it never wraps: only its remainder counts.
    r->next = RANDOM_WORDS + (i + 1 - RANDOM_WORDS) % RANDOM_WORDS;
    return (int32_t)(word >> 1);
}

void seed_random(uint32_t seed)
{
    seed_random_state(&g_random, seed);
}

int32_t next_random()
{
    return next_random_from(&g_random);
}
