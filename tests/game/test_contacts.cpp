// The contact pass against a plain one written out rule by rule: every
// spoke of a block against every edge of every other block it is examined
// against, with segment_hits_edge, compared bit for bit over recorded games.
#include "step_games.h"

#include <gtest/gtest.h>
#include <math.h>
#include <string.h>
#include <vector>

namespace
{

// The push of ring particle P of block a out of block r, through edge Q-R.
void plain_push(int32_t ai, Particle &P, Block &r, int32_t e)
{
    const Block &a = g_blocks[ai];
    Particle &Q = g_particles[r.particles[e]];
    Particle &R = g_particles[r.particles[(e + 1) % r.particle_count]];
    Vec3 hit, n;
    float t;
    if (!segment_hits_edge(&hit, &n, &t, a.centre, P.pos, Q.pos, R.pos)) return;
    Vec3 d;
    vec_sub(&d, hit, Q.pos);
    const float dq = vec_length(d);
    vec_sub(&d, hit, R.pos);
    const float dr = vec_length(d);
    const float s = dq + dr;
    if (!(s > 0.0f)) return; // an edge of no length has no side to push from
    const float wq = dr / s, wr = dq / s;
    Vec3 u;
    for (int k = 0; k < 3; k++)
        (&u.x)[k] = wq * (&Q.vel.x)[k] + wr * (&R.vel.x)[k] - (&P.vel.x)[k] +
                    ((1.0f - t) * 0.05f) * (&n.x)[k];
    bounce_velocity(&u, n, P.friction);
    const float me = wq * Q.mass + wr * R.mass;
    const float kp = me / (me + P.mass), ke = P.mass / (me + P.mass);
    if (!(vec_dot(u, n) > 0.0f)) return;
    for (int k = 0; k < 3; k++) {
        (&P.vel.x)[k] += 1.2f * kp * (&u.x)[k];
        (&Q.vel.x)[k] -= 1.2f * wq * ke * (&u.x)[k];
        (&R.vel.x)[k] -= 1.2f * wr * ke * (&u.x)[k];
    }
    if (vec_length(u) > 0.2f && r.look == LOOK_FRESH) r.look = LOOK_LANDED;
}

void plain_contact_pass()
{
    for (int32_t i = 0; i < g_block_count; i++) {
        Block &b = g_blocks[i];
        Vec3 sum = {0, 0, 0};
        for (int32_t k = 0; k < b.particle_count; k++)
            vec_add(&sum, sum, g_particles[b.particles[k]].pos);
        const float n = (float)b.particle_count;
        b.centre = vec3(sum.x / n, sum.y / n, sum.z / n);
        Vec3 d;
        vec_sub(&d, g_particles[b.particles[2]].pos, g_particles[b.particles[3]].pos);
        vec_normalize(&b.axis_x, d);
        vec_cross(&d, VEC_Z, b.axis_x);
        vec_normalize(&b.axis_y, d);
    }
    for (int32_t ai = 0; ai < g_block_count; ai++) {
        begin_touch_tests(ai);
        for (int32_t ri = 0; ri < g_block_count; ri++) {
            if (ri == ai) continue;
            Block &a = g_blocks[ai], &r = g_blocks[ri];
            const Vec3 d = {a.centre.x - r.centre.x, a.centre.y - r.centre.y,
                            a.centre.z - r.centre.z};
            if (a.shape == SHAPE_NORMAL && r.shape == SHAPE_NORMAL &&
                (fabsf(d.x) > 3.0f || fabsf(d.y) > 3.0f || fabsf(d.z) > 3.0f))
                continue;
            touch_test(ai, ri);
            for (int32_t c = 0; c < a.particle_count; c++)
                for (int32_t e = 0; e < r.particle_count; e++)
                    plain_push(ai, g_particles[a.particles[c]], r, e);
        }
        end_touch_tests(ai);
    }
}

struct PassComparison {
    std::vector<Particle> particles, fast;
    std::vector<Block> blocks, fast_blocks;
    int32_t compared, differ_step; // differ_step -1 while all matched
    const char *what;
    int32_t touching; // steps at which the pass changed some velocity
};

// After every fourth step of a game: the game's pass and the plain one from
// the same world, which is then put back so the game goes on as recorded.
void compare_passes(int32_t n, uint32_t, void *ctx)
{
    PassComparison &c = *(PassComparison *)ctx;
    if (n % 4 != 0 || c.differ_step >= 0) return;
    c.particles.assign(g_particles, g_particles + g_particle_count);
    c.blocks.assign(g_blocks, g_blocks + g_block_count);
    update_block_frames();
    c.fast.assign(g_particles, g_particles + g_particle_count);
    c.fast_blocks.assign(g_blocks, g_blocks + g_block_count);
    memcpy(g_particles, c.particles.data(), sizeof(Particle) * c.particles.size());
    memcpy(g_blocks, c.blocks.data(), sizeof(Block) * c.blocks.size());
    plain_contact_pass();
    c.compared++;
    if (memcmp(c.fast.data(), g_particles, sizeof(Particle) * c.fast.size()) != 0) {
        c.differ_step = n;
        c.what = "particles";
    } else if (memcmp(c.fast_blocks.data(), g_blocks, sizeof(Block) * c.fast_blocks.size()) != 0) {
        c.differ_step = n;
        c.what = "blocks";
    }
    bool pushed = false;
    for (size_t i = 0; i < c.particles.size() && !pushed; i++)
        pushed = memcmp(&c.particles[i].vel, &c.fast[i].vel, sizeof(Vec3)) != 0;
    c.touching += pushed;
    memcpy(g_particles, c.particles.data(), sizeof(Particle) * c.particles.size());
    memcpy(g_blocks, c.blocks.data(), sizeof(Block) * c.blocks.size());
}

TEST(Contacts, GamePassMatchesThePlainPassBitForBit)
{
    const int32_t saved_type = g_game_type, saved_colours = g_colour_count;
    for (int32_t g = 0; g < RECORDED_GAME_COUNT; g++) {
        PassComparison c;
        c.compared = c.touching = 0;
        c.differ_step = -1;
        c.what = "";
        step_games::play(g, compare_passes, &c);
        EXPECT_EQ(c.differ_step, -1)
            << "game " << g << ": " << c.what << " differ after step " << c.differ_step;
        // Long games, whichever pieces the C library's generator deals
        // (glibc's make them over 600 steps, Windows' over 500).
        EXPECT_GT(c.compared, 400) << "game " << g;
        // Most steps have blocks resting on each other.
        EXPECT_GT(c.touching, c.compared / 2) << "game " << g;
    }
    g_game_type = saved_type;
    g_colour_count = saved_colours;
}

} // namespace
