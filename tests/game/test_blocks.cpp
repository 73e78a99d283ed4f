// Blocks: building a body, removal with every reference renumbered, and the
// push of one body against another.
#include "sim_helpers.h"

#include <gtest/gtest.h>
#include <math.h>

namespace
{

using namespace sim_test;

TEST(Blocks, CreateBuildsARingBody)
{
    empty_world();
    Mat3 m;
    mat3_quarter_turns(&m, 2);
    int32_t b = create_block(SHAPE_NORMAL, vec3(10, 5, 0), m, 3);
    ASSERT_EQ(b, 0);
    const Block &bl = g_blocks[b];
    EXPECT_EQ(g_block_count, 1);
    EXPECT_EQ(bl.particle_count, 8);
    EXPECT_EQ(g_particle_count, 8);
    EXPECT_EQ(g_link_count, 28);
    EXPECT_EQ(bl.partner, -1);
    EXPECT_EQ(bl.energy, 0);
    EXPECT_EQ(bl.colour, 3);
    // Half a turn: ring point 0 (-0.75, 0.99) lands at (10.75, 4.01).
    EXPECT_NEAR(particle_pos(b, 0).x, 10.75f, 1e-5f);
    EXPECT_NEAR(particle_pos(b, 0).y, 4.01f, 1e-5f);
    EXPECT_NEAR(bl.centre.x, 10.0f, 1e-5f);
    EXPECT_NEAR(bl.centre.y, 5.0f, 1e-5f);
    // axis_x runs from ring particle 3 to 2 (up the right side when unturned).
    EXPECT_NEAR(bl.axis_x.y, -1.0f, 1e-6f);
    EXPECT_NEAR(bl.axis_y.x, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(g_particles[bl.particles[3]].mass, 0.125f);
    for (int k = 0; k < 8; k++)
        EXPECT_EQ(g_particles[bl.particles[k]].block, b);
    // Links in pair order: 0-1, 0-2, ... 0-7, 1-2, ...
    EXPECT_EQ(g_links[0].a, bl.particles[0]);
    EXPECT_EQ(g_links[0].b, bl.particles[1]);
    EXPECT_EQ(g_links[7].a, bl.particles[1]);
    EXPECT_EQ(g_links[7].b, bl.particles[2]);
    EXPECT_EQ(g_links[27].owner, b);

    int32_t big = place_block(8, 15, 5, SHAPE_BIG);
    EXPECT_EQ(g_blocks[big].energy, 30);
    EXPECT_NEAR(particle_pos(big, 2).x, 9.99f, 1e-5f);
    EXPECT_TRUE(validate_world());
}

TEST(Blocks, FullTablesRefuseCleanly)
{
    empty_world();
    place_block(10, 5, 0);
    const int32_t particles = g_particle_count, links = g_link_count;
    g_block_count = MAX_BLOCKS;
    EXPECT_EQ(place_block(6, 5, 1), -1);
    EXPECT_EQ(g_particle_count, particles);
    EXPECT_EQ(g_link_count, links);
    g_block_count = 1;

    g_particle_count = PARTICLE_LIMIT - 6; // room for seven, the body needs eight
    EXPECT_EQ(place_block(6, 5, 1), -1);
    EXPECT_EQ(g_block_count, 1);
    EXPECT_EQ(g_particle_count, PARTICLE_LIMIT - 6);
    g_particle_count = PARTICLE_LIMIT - 7;
    EXPECT_EQ(place_block(6, 5, 1), 1);
    EXPECT_EQ(g_particle_count, PARTICLE_LIMIT + 1);
}

TEST(Blocks, RemoveRenumbersEveryReference)
{
    empty_world();
    for (int i = 0; i < 4; i++)
        place_block(5.0f + 2.0f * i, 5, i);
    g_piece.count = 2;
    g_piece.blocks[0] = 1;
    g_piece.blocks[1] = 3;
    g_blocks[0].partner = 3;
    g_blocks[2].partner = 1;
    const int32_t removed_first = g_blocks[1].particles[0];
    const int32_t moved_first = g_blocks[3].particles[0];
    ASSERT_TRUE(validate_world());

    remove_block(1); // block 3 moves into slot 1
    ASSERT_EQ(g_block_count, 3);
    EXPECT_EQ(g_blocks[1].colour, 3);
    EXPECT_EQ(g_blocks[1].particles[0], moved_first);
    for (int k = 0; k < 8; k++)
        EXPECT_EQ(g_particles[g_blocks[1].particles[k]].block, 1);
    EXPECT_EQ(g_particles[removed_first].block, -1);
    EXPECT_EQ(g_particles[removed_first].life, 1);
    EXPECT_EQ(g_blocks[0].partner, 1);  // followed the move
    EXPECT_EQ(g_blocks[2].partner, -1); // its partner is gone
    ASSERT_EQ(g_piece.count, 1);
    EXPECT_EQ(g_piece.blocks[0], 1);
    EXPECT_TRUE(validate_world());

    // The orphaned particles and their links go two expiries later.
    expire_particles();
    EXPECT_EQ(g_particle_count, 32);
    expire_particles();
    EXPECT_EQ(g_particle_count, 24);
    EXPECT_EQ(g_link_count, 3 * 28);
    EXPECT_TRUE(validate_world());

    // Removing the last block moves nothing.
    const Block first = g_blocks[0];
    remove_block(2);
    remove_block(7);
    EXPECT_EQ(g_block_count, 2);
    EXPECT_EQ(memcmp(&first, &g_blocks[0], sizeof first), 0);
    EXPECT_TRUE(validate_world());
}

TEST(Blocks, OverlappingBodiesArePushedApart)
{
    SoundCapture sound;
    empty_world();
    int32_t low = place_block(10, 1, 0);
    int32_t high = place_block(10, 2.8f, 1); // 0.18 into the lower one
    update_block_frames();
    for (int k : {0, 1})
        EXPECT_LT(g_particles[g_blocks[low].particles[k]].vel.y, 0.0f);
    for (int k : {4, 5})
        EXPECT_GT(g_particles[g_blocks[high].particles[k]].vel.y, 0.0f);
    EXPECT_EQ(sound.count(SND_COLLIDE), 0); // a gentle push
    EXPECT_EQ(g_blocks[high].look, LOOK_FRESH);

    // A hard hit is heard and marks the block that was hit.
    empty_world();
    sound.clear();
    low = place_block(10, 1, 0);
    high = place_block(10, 2.8f, 1);
    for (int k = 0; k < 8; k++)
        g_particles[g_blocks[low].particles[k]].vel = vec3(0, 0.8f, 0);
    update_block_frames();
    EXPECT_GE(sound.count(SND_COLLIDE), 1);
    EXPECT_EQ(g_blocks[high].look, LOOK_LANDED);
}

TEST(Blocks, BigBlocksAreAlwaysExamined)
{
    empty_world();
    // The big block's right side bulges into the normal block although
    // their centres end up more than 3 units apart.
    int32_t big = place_block(8, 3, 0, SHAPE_BIG);
    int32_t normal = place_block(11.2f, 3, 1);
    for (int k : {2, 3})
        g_particles[g_blocks[big].particles[k]].pos.x = 10.49f;
    update_block_frames();
    ASSERT_GT(g_blocks[normal].centre.x - g_blocks[big].centre.x, 3.0f);
    for (int k : {2, 3})
        EXPECT_LT(g_particles[g_blocks[big].particles[k]].vel.x, 0.0f);
    for (int k : {6, 7})
        EXPECT_GT(g_particles[g_blocks[normal].particles[k]].vel.x, 0.0f);
}

} // namespace
