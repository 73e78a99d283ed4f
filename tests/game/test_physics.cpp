// The particle and link engine: motion, wall bounces, the link solver,
// breaking, and the packed tables with their renumbering and refusals.
#include "game/random.h"
#include "sim_helpers.h"

#include <gtest/gtest.h>
#include <math.h>
#include <utility>
#include <vector>

namespace
{

using namespace sim_test;

TEST(Physics, FreeFallStep)
{
    empty_world();
    int32_t i = add_particle(vec3(10, 10, 0), NULL, 0.125f, -1, LIFE_PERMANENT);
    ASSERT_EQ(i, 0);
    integrate_particles();
    EXPECT_FLOAT_EQ(g_particles[i].vel.y, -0.00099f);
    EXPECT_FLOAT_EQ(g_particles[i].pos.y, 10.0f - 0.00099f);
    EXPECT_FLOAT_EQ(g_particles[i].prev_pos.y, 10.0f);

    // No grav mode: a particle made after the switch stays put.
    g_particle_params.gravity = 0.0f;
    int32_t j = add_particle(vec3(8, 10, 0), NULL, 0.125f, -1, LIFE_PERMANENT);
    integrate_particles();
    EXPECT_EQ(g_particles[j].pos.y, 10.0f);
    EXPECT_LT(g_particles[i].vel.y, -0.00099f);
    init_physics_tables();
    EXPECT_EQ(g_particle_params.gravity, NORMAL_GRAVITY);
}

TEST(Physics, FloorBounce)
{
    SoundCapture sound;
    empty_world();
    int32_t b = place_block(10, 10, 0);
    g_blocks[b].look = LOOK_ENERGIZED; // a wall impact turns even an energized look back to 1
    int32_t i = add_particle(vec3(10, 0.2f, 0), NULL, 0.125f, b, LIFE_PERMANENT);
    Particle &p = g_particles[i];
    p.prev_pos = vec3(10, 0.2f, 0);
    p.pos = vec3(10, -0.3f, 0);
    p.vel = vec3(0, -0.5f, 0);
    collide_wall(i);
    EXPECT_NEAR(p.pos.y, 0.07f, 1e-6f);
    EXPECT_NEAR(p.vel.y, 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(p.pos.x, 10.0f);
    EXPECT_EQ(sound.count(SND_COLLIDE), 1);
    EXPECT_NEAR(sound.volume(SND_COLLIDE), 0.25f, 1e-6f);
    EXPECT_EQ(g_blocks[b].look, LOOK_LANDED);

    // An impulse of exactly 0.2 is not heard and does not change the look.
    sound.clear();
    g_blocks[b].look = LOOK_FRESH;
    p.prev_pos = vec3(10, 0.1f, 0);
    p.pos = vec3(10, -0.1f, 0);
    p.vel = vec3(0, -0.2f, 0);
    collide_wall(i);
    EXPECT_EQ(sound.count(SND_COLLIDE), 0);
    EXPECT_EQ(g_blocks[b].look, LOOK_FRESH);
    EXPECT_GT(p.pos.y, 0.0f);
}

TEST(Physics, BouncesInACornerStayInside)
{
    empty_world();
    int32_t i = add_particle(vec3(4.3f, 0.3f, 0), NULL, 0.125f, -1, LIFE_PERMANENT);
    Particle &p = g_particles[i];
    p.vel = vec3(-2.0f, -1.5f, 0);
    p.prev_pos = p.pos;
    vec_add(&p.pos, p.pos, p.vel);
    collide_wall(i);
    EXPECT_GT(p.pos.x, 4.0f);
    EXPECT_GT(p.pos.y, 0.0f);
    EXPECT_GT(p.vel.x, 0.0f); // both components turned back
    EXPECT_GT(p.vel.y, 0.0f);

    // Sliding along the floor: friction takes at most 1.2 * 0.001 of the normal speed.
    Vec3 v = vec3(1.0f, -1.0f, 0);
    bounce_velocity(&v, VEC_Y, 0.001f);
    EXPECT_FLOAT_EQ(v.x, 0.001f);
    EXPECT_FLOAT_EQ(v.y, -1.0f);
    v = vec3(0.0f, -1.0f, 0);
    bounce_velocity(&v, VEC_Y, 0.001f);
    EXPECT_EQ(v.x, 0.0f);
}

TEST(Physics, SolverPullsAndStrainBreaks)
{
    empty_world();
    int32_t a = add_particle(vec3(8, 10, 0), NULL, 0.125f, -1, LIFE_PERMANENT);
    int32_t b = add_particle(vec3(9, 10, 0), NULL, 0.125f, -1, LIFE_PERMANENT);
    ASSERT_EQ(add_link(a, b, -1), 0);
    EXPECT_FLOAT_EQ(g_links[0].rest, 1.0f);
    EXPECT_FLOAT_EQ(g_links[0].stiffness, 0.19999f);

    g_particles[b].pos.x = 9.2f; // 1.2 apart, at rest
    solve_links();
    EXPECT_GT(g_particles[a].vel.x, 0.0f);
    EXPECT_LT(g_particles[b].vel.x, 0.0f);
    EXPECT_NEAR(g_particles[a].vel.x, -g_particles[b].vel.x, 1e-7f);
    EXPECT_LT(g_particles[a].vel.x, 0.1f); // pulls, does not overshoot
    update_link_strain();
    EXPECT_EQ(g_link_count, 1);

    // Predicted length 1.5: strain exactly 1, survives; 1.6 breaks.
    g_particles[a].vel = g_particles[b].vel = vec3(0, 0, 0);
    g_particles[b].pos.x = 9.5f;
    update_link_strain();
    EXPECT_EQ(g_link_count, 1);
    g_particles[b].vel.x = 0.1f; // predicted 1.6
    update_link_strain();
    EXPECT_EQ(g_link_count, 0);

    // Squashed links push apart and break the same way.
    ASSERT_EQ(add_link(a, b, -1), 0); // rest 1.5 now
    g_particles[b].vel = vec3(0, 0, 0);
    g_particles[b].pos.x = 9.2f; // 1.2 of 1.5
    solve_links();
    EXPECT_LT(g_particles[a].vel.x, 0.0f);
    g_particles[a].vel = g_particles[b].vel = vec3(0, 0, 0);
    g_particles[b].pos.x = 8.9f; // 0.9 of 1.5: strain 1.2
    update_link_strain();
    EXPECT_EQ(g_link_count, 0);
}

TEST(Physics, SolverSkipsAZeroSeparation)
{
    empty_world();
    int32_t a = add_particle(vec3(8, 10, 0), NULL, 0.125f, -1, LIFE_PERMANENT);
    int32_t b = add_particle(vec3(9, 10, 0), NULL, 0.125f, -1, LIFE_PERMANENT);
    int32_t c = add_particle(vec3(8, 11, 0), NULL, 0.125f, -1, LIFE_PERMANENT);
    ASSERT_GE(add_link(a, b, -1), 0);
    ASSERT_GE(add_link(a, c, -1), 0);
    g_particles[b].pos = g_particles[a].pos; // a and b predicted at one point
    solve_links();
    for (int32_t i = 0; i < g_particle_count; i++) {
        EXPECT_TRUE(isfinite(g_particles[i].vel.x) && isfinite(g_particles[i].vel.y));
    }
    EXPECT_EQ(g_particles[b].vel.x, 0.0f);
    EXPECT_EQ(g_particles[b].vel.y, 0.0f);
}

// The solver exactly as the game's rules state it, one link at a time.
void plain_solve(Particle *ps, int32_t np, const Link *links, int32_t nl)
{
    std::vector<Vec3> working(np), snapshot(np), base(nl);
    std::vector<float> wa(nl), wb(nl);
    for (int32_t i = 0; i < np; i++)
        working[i] = ps[i].vel;
    for (int32_t k = 0; k < nl; k++) {
        const Link &l = links[k];
        vec_sub(&base[k], ps[l.b].pos, ps[l.a].pos);
        wa[k] = l.stiffness * ps[l.b].mass / (ps[l.a].mass + ps[l.b].mass);
        wb[k] = l.stiffness * ps[l.a].mass / (ps[l.a].mass + ps[l.b].mass);
    }
    for (int pass = 0; pass < 8; pass++) {
        snapshot = working;
        for (int32_t k = 0; k < nl; k++) {
            const Link &l = links[k];
            Vec3 d;
            vec_add(&d, base[k], snapshot[l.b]);
            vec_sub(&d, d, snapshot[l.a]);
            float len = vec_length(d);
            if (len == 0.0f) continue;
            Vec3 u = {d.x / len, d.y / len, d.z / len};
            float e = len - l.rest;
            vec_add_scaled(&working[l.a], working[l.a], u, e * wa[k]);
            vec_add_scaled(&working[l.b], working[l.b], u, -(e * wb[k]));
        }
    }
    for (int32_t i = 0; i < np; i++)
        ps[i].vel = working[i];
}

TEST(Physics, SolverMatchesThePlainPassesBitForBit)
{
    empty_world();
    g_next_kind = PIECE_ELL;
    g_next_turns = 1;
    spawn_piece(0, SPAWN_POINT);
    place_block(6, 3, 1);
    place_block(12, 1, 2, SHAPE_BIG);
    uint32_t seed = 12345;
    auto jitter = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return ((float)(seed >> 8) / 16777216.0f - 0.5f) * 0.2f;
    };
    for (int32_t i = 0; i < g_particle_count; i++) {
        g_particles[i].pos.x += jitter();
        g_particles[i].pos.y += jitter();
        g_particles[i].vel = vec3(jitter(), jitter(), 0);
    }
    // Two particles at one predicted place, and a link count that is not a multiple of four.
    int32_t p = add_particle(vec3(7, 7, 0), NULL, 0.2f, -1, LIFE_PERMANENT);
    int32_t q = add_particle(vec3(7.5f, 7, 0), NULL, 0.3f, -1, LIFE_PERMANENT);
    ASSERT_GE(add_link(p, q, -1), 0);
    g_particles[q].pos = g_particles[p].pos;
    if (g_link_count % 4 == 0) add_link(0, q, -1);
    ASSERT_NE(g_link_count % 4, 0);

    std::vector<Particle> copy(g_particles, g_particles + g_particle_count);
    plain_solve(copy.data(), g_particle_count, g_links, g_link_count);
    solve_links();
    for (int32_t i = 0; i < g_particle_count; i++)
        ASSERT_EQ(memcmp(&copy[i].vel, &g_particles[i].vel, sizeof(Vec3)), 0) << "particle " << i;
    EXPECT_EQ(g_particles[q].vel.x, 0.0f);
}

TEST(Physics, TableRefusals)
{
    empty_world();
    int32_t a = add_particle(vec3(8, 10, 0), NULL, 0.0f, -1, LIFE_PERMANENT);
    int32_t b = add_particle(vec3(9, 10, 0), NULL, -3.0f, -1, LIFE_PERMANENT);
    int32_t c = add_particle(vec3(8, 10, 0), NULL, 1.0f, -1, LIFE_PERMANENT);
    EXPECT_FLOAT_EQ(g_particles[a].mass, 0.001f);
    EXPECT_FLOAT_EQ(g_particles[b].mass, 0.001f);

    EXPECT_EQ(add_link(a, b, 3), 0);
    EXPECT_EQ(g_links[0].owner, 3);
    EXPECT_EQ(add_link(b, a, -1), -1); // same pair reversed
    EXPECT_EQ(add_link(a, c, -1), -1); // same place
    EXPECT_EQ(add_link(a, a, -1), -1);
    EXPECT_EQ(add_link(a, 3, -1), -1);
    EXPECT_EQ(add_link(-1, a, -1), -1);
    EXPECT_EQ(g_link_count, 1);

    g_link_count = MAX_LINKS; // full
    EXPECT_EQ(add_link(b, c, -1), -1);
    EXPECT_EQ(g_link_count, MAX_LINKS);
    g_link_count = 1;

    g_particle_count = PARTICLE_LIMIT;
    EXPECT_EQ(add_particle(vec3(5, 5, 0), NULL, 1, -1, 0), PARTICLE_LIMIT);
    EXPECT_EQ(add_particle(vec3(5, 5, 0), NULL, 1, -1, 0), -1);
    EXPECT_EQ(g_particle_count, PARTICLE_LIMIT + 1);

    remove_particle(-1);
    remove_particle(g_particle_count);
    remove_link(5);
    EXPECT_EQ(g_link_count, 1);
}

TEST(Physics, RemoveParticleRenumbersItsBlock)
{
    empty_world();
    add_particle(vec3(6, 2, 0), NULL, 1, -1, 5); // 0: loose
    int32_t blk = place_block(10, 5, 0);         // particles 1..8
    ASSERT_EQ(g_blocks[blk].particles[7], 8);
    ASSERT_GE(add_link(0, 8, -1), 0);
    ASSERT_TRUE(validate_world());
    const int32_t links_before = g_link_count;
    const Vec3 moved = g_particles[8].pos;

    remove_particle(0); // ring particle 8 moves into slot 0
    EXPECT_EQ(g_particle_count, 8);
    EXPECT_EQ(g_link_count, links_before - 1);
    EXPECT_EQ(g_blocks[blk].particles[7], 0);
    EXPECT_EQ(g_particles[0].pos.x, moved.x);
    EXPECT_EQ(g_particles[0].block, blk);
    int ring_links_to_0 = 0;
    for (int32_t k = 0; k < g_link_count; k++) {
        EXPECT_NE(g_links[k].a, 8);
        EXPECT_NE(g_links[k].b, 8);
        ring_links_to_0 += g_links[k].a == 0 || g_links[k].b == 0;
    }
    EXPECT_EQ(ring_links_to_0, 7);
    EXPECT_TRUE(validate_world());
}

TEST(Physics, RemoveParticleOfTen)
{
    empty_world();
    for (int i = 0; i < 10; i++)
        add_particle(vec3(5.0f + i, 5, 0), NULL, 1, -1, LIFE_PERMANENT);
    add_link(9, 0, -1);
    add_link(3, 4, -1);
    add_link(8, 9, -1);
    add_link(2, 3, -1);
    remove_particle(3);
    EXPECT_EQ(g_particle_count, 9);
    EXPECT_FLOAT_EQ(g_particles[3].pos.x, 14.0f); // particle 9 moved into slot 3
    ASSERT_EQ(g_link_count, 2);
    // Links of 3 are gone, links of 9 now end at 3.
    for (int32_t k = 0; k < g_link_count; k++) {
        const Link &l = g_links[k];
        EXPECT_TRUE((l.a == 3 && l.b == 0) || (l.a == 8 && l.b == 3)) << l.a << "-" << l.b;
    }
    remove_particle(8);
    EXPECT_EQ(g_particle_count, 8);
    EXPECT_FLOAT_EQ(g_particles[3].pos.x, 14.0f);
    EXPECT_EQ(g_link_count, 1);
}

TEST(Physics, ExpiryCountsDown)
{
    empty_world();
    add_particle(vec3(5, 5, 0), NULL, 1, -1, LIFE_PERMANENT); // 0: forever
    add_particle(vec3(6, 5, 0), NULL, 1, -1, 0);              // 1: removed at once
    add_particle(vec3(7, 5, 0), NULL, 1, -1, 1);              // 2: survives one expiry
    add_particle(vec3(8, 5, 0), NULL, 1, -1, 0);              // 3: moves into slot 1, removed too
    add_link(0, 2, -1);
    add_link(0, 3, -1);
    expire_particles();
    ASSERT_EQ(g_particle_count, 2);
    EXPECT_EQ(g_particles[0].life, LIFE_PERMANENT);
    EXPECT_FLOAT_EQ(g_particles[1].pos.x, 7.0f);
    EXPECT_EQ(g_particles[1].life, 0);
    EXPECT_EQ(g_link_count, 1);
    expire_particles();
    EXPECT_EQ(g_particle_count, 1);
    EXPECT_EQ(g_link_count, 0);
    for (int k = 0; k < 100; k++)
        expire_particles();
    EXPECT_EQ(g_particle_count, 1);
}

// The table operations as plain scans of every link, as the game first had
// them. The order they leave the tables in is part of the game's results
// (the solver adds corrections in link order).
void plain_remove_link(int32_t i)
{
    if (i < 0 || i >= g_link_count) return;
    g_link_count--;
    if (i != g_link_count) g_links[i] = g_links[g_link_count];
}

void plain_remove_particle(int32_t i)
{
    if (i < 0 || i >= g_particle_count) return;
    g_particle_count--;
    const int32_t last = g_particle_count;
    for (int32_t k = 0; k < g_link_count;) {
        if (g_links[k].a == i || g_links[k].b == i)
            plain_remove_link(k);
        else
            k++;
    }
    if (i == last) return;
    g_particles[i] = g_particles[last];
    for (int32_t k = 0; k < g_link_count; k++) {
        if (g_links[k].a == last) g_links[k].a = i;
        if (g_links[k].b == last) g_links[k].b = i;
    }
    const int32_t owner = g_particles[i].block;
    if (owner < 0) return;
    Block &bl = g_blocks[owner];
    for (int32_t k = 0; k < bl.particle_count; k++)
        if (bl.particles[k] == last) bl.particles[k] = i;
}

void plain_expire_particles()
{
    for (int32_t i = 0; i < g_particle_count; i++) {
        if (g_particles[i].life < LIFE_PERMANENT) g_particles[i].life--;
        while (i < g_particle_count && g_particles[i].life < 0) {
            plain_remove_particle(i);
            if (i < g_particle_count && g_particles[i].life < LIFE_PERMANENT) g_particles[i].life--;
        }
    }
}

int32_t plain_add_link(int32_t a, int32_t b, int32_t owner)
{
    if (a < 0 || b < 0 || a >= g_particle_count || b >= g_particle_count) return -1;
    if (g_link_count >= MAX_LINKS) return -1;
    for (int32_t k = 0; k < g_link_count; k++) {
        const Link &l = g_links[k];
        if ((l.a == a && l.b == b) || (l.a == b && l.b == a)) return -1;
    }
    Vec3 d;
    vec_sub(&d, g_particles[a].pos, g_particles[b].pos);
    const float rest = vec_length(d);
    if (rest == 0.0f) return -1;
    Link &l = g_links[g_link_count];
    l.a = a;
    l.b = b;
    l.state = LINK_INTACT;
    l.owner = owner;
    l.rest = rest;
    l.stiffness = g_link_params.stiffness;
    l.squash_limit = g_link_params.squash_limit;
    l.stretch_limit = g_link_params.stretch_limit;
    return g_link_count++;
}

// A seeded mix of additions and removals on two blocks and a crowd of loose,
// densely linked particles (some at one place, some expiring), after each
// operation the world's hash; with plain, through the plain scans.
std::vector<uint64_t> table_workout(bool plain)
{
    empty_world();
    seed_random(1);
    reset_game();
    place_block(6, 3, 1);
    place_block(12, 3, 2, SHAPE_BIG);
    const int32_t fixed = g_particle_count; // block particles are never removed here
    uint32_t seed = 4242;
    auto roll = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (int32_t)((seed >> 8) % n);
    };
    std::vector<uint64_t> hashes;
    for (int op = 0; op < 3000; op++) {
        const int32_t loose = g_particle_count - fixed;
        const int32_t kind = roll(100);
        if ((kind < 20 && loose < 60) || loose < 4) {
            // Grid places, so that two particles sometimes share one.
            const Vec3 at = vec3(5.0f + (float)roll(10), 5.0f + (float)roll(10), 0.0f);
            add_particle(at, NULL, 0.1f, -1, roll(8) == 0 ? roll(6) : LIFE_PERMANENT);
        } else if (kind < 75) {
            // Mostly among the loose ones, now and then to a block or out of range.
            const int32_t a = roll(5) == 0 ? roll((uint32_t)g_particle_count + 2) - 1
                                           : fixed + roll((uint32_t)loose);
            const int32_t b = fixed + roll((uint32_t)loose);
            if (roll(2)) {
                plain ? plain_add_link(a, b, -1) : add_link(a, b, -1);
            } else {
                plain ? plain_add_link(b, a, -1) : add_link(b, a, -1);
            }
        } else if (kind < 83) {
            const int32_t k = roll((uint32_t)g_link_count + 2) - 1;
            plain ? plain_remove_link(k) : remove_link(k);
        } else if (kind < 92) {
            const int32_t i = fixed + roll((uint32_t)loose);
            plain ? plain_remove_particle(i) : remove_particle(i);
        } else {
            plain ? plain_expire_particles() : expire_particles();
        }
        if (!plain && op == 1500) {
            // As a saved world put back does.
            rebuild_link_lists();
        }
        if (!plain && !link_lists_consistent()) {
            ADD_FAILURE() << "link lists out of step after operation " << op;
            break;
        }
        hashes.push_back(world_hash());
    }
    return hashes;
}

TEST(Physics, LinkTablesKeepThePlainOrder)
{
    const std::vector<uint64_t> plain = table_workout(true);
    const std::vector<int32_t> sizes = {g_particle_count, g_link_count};
    const std::vector<uint64_t> fast = table_workout(false);
    ASSERT_EQ(fast.size(), plain.size());
    size_t differ = 0;
    while (differ < plain.size() && plain[differ] == fast[differ])
        differ++;
    EXPECT_EQ(differ, plain.size()) << "first differs after operation " << differ;
    // A workout that kept many particles densely linked.
    EXPECT_GE(sizes[0], 30);
    EXPECT_GE(sizes[1], 150);

    // A link written into the table by hand is in no list.
    g_links[g_link_count] = g_links[0];
    std::swap(g_links[g_link_count].a, g_links[g_link_count].b);
    g_link_count++;
    EXPECT_FALSE(link_lists_consistent());
    rebuild_link_lists();
    EXPECT_TRUE(link_lists_consistent());
}

} // namespace
