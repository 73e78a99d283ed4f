// The game's generator draws glibc's rand() sequence from the same seed, so
// that a seed gives the same game whatever C library a build has.
#include "game/random.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace
{

// Seeds at the edges of the seeding arithmetic: 0 (taken as 1), the signed
// limit, seeds that turn negative as a signed word, and the largest.
const uint32_t SEEDS[] = {0u,          1u,          2u,          42u,         127773u,
                          16807u,      1000003u,    2147483646u, 2147483647u, 2147483648u,
                          3000000000u, 4294967294u, 4294967295u};

TEST(Random, FirstDrawsAreGlibcs)
{
    // glibc's first three rand() after srand(1), srand(0) and srand(2^32 - 1):
    // known values, so that this holds on builds without glibc too.
    const struct {
        uint32_t seed;
        int32_t draws[3];
    } known[] = {{1u, {1804289383, 846930886, 1681692777}},
                 {0u, {1804289383, 846930886, 1681692777}},
                 {4294967295u, {254925627, 1205188300, 366127624}},
                 {2147483648u, {1336741213, 1210407648, 1447044896}}};
    for (const auto &k : known) {
        seed_random(k.seed);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(next_random(), k.draws[i]) << "seed " << k.seed << " draw " << i;
    }
}

#ifdef __GLIBC__
TEST(Random, SameSequenceAsTheHostRand)
{
    for (uint32_t seed : SEEDS) {
        srand(seed);
        seed_random(seed);
        for (int i = 0; i < 100000; i++)
            ASSERT_EQ(next_random(), rand()) << "seed " << seed << " draw " << i;
    }
    // A spread of seeds over the whole range, a few draws each.
    for (uint64_t seed = 5; seed <= 0xffffffffu; seed += 16777259u) {
        srand((unsigned)seed);
        seed_random((uint32_t)seed);
        for (int i = 0; i < 40; i++)
            ASSERT_EQ(next_random(), rand()) << "seed " << seed << " draw " << i;
    }
}
#endif

TEST(Random, StatesAreIndependentAndReseedingRepeats)
{
    RandomState a, b;
    seed_random_state(&a, 77);
    seed_random(77);
    for (int i = 0; i < 1000; i++)
        next_random(); // the game's own state moves on; a does not
    seed_random_state(&b, 77);
    for (int i = 0; i < 1000; i++) {
        const int32_t v = next_random_from(&a);
        ASSERT_EQ(v, next_random_from(&b));
        ASSERT_GE(v, 0);
        ASSERT_LE(v, RANDOM_MAX);
    }
}

} // namespace
