// Shared set-up for the simulation tests: an empty world, blocks placed by
// hand, and a fake sound bank so requested sounds show up in the channels.
#pragma once

#include "app/app.h"
#include "app/sound.h"
#include "game/game.h"
#include "persist/settings.h"

#include <string.h>

namespace sim_test
{

// An empty game world with the game's well, camera and counters, and the
// default settings and bindings.
inline void empty_world()
{
    default_settings();
    init_physics_tables();
    reset_game();
    memset(g_blocks, 0, sizeof g_blocks);
    memset(g_keys, 0, sizeof g_keys);
    memset(&g_joy, 0, sizeof g_joy);
}

// Sound requests land in g_channels (no device: nothing is ever mixed, so a
// claimed channel stays claimed). Undone by ~SoundCapture.
struct SoundCapture {
    int32_t saved_sound, saved_open;
    SoundSample saved_bank[SOUND_COUNT];
    uint8_t data[64];
    SoundCapture()
    {
        saved_sound = g_hwconfig.sound;
        saved_open = g_audio_open;
        memcpy(saved_bank, g_sounds, sizeof g_sounds);
        memset(data, 0, sizeof data);
        g_hwconfig.sound = 1;
        g_audio_open = 1;
        for (int i = 0; i < SOUND_COUNT; i++) {
            g_sounds[i].loaded = 1;
            g_sounds[i].data = data;
            g_sounds[i].length = sizeof data;
        }
        clear();
    }
    ~SoundCapture()
    {
        g_hwconfig.sound = saved_sound;
        g_audio_open = saved_open;
        memcpy(g_sounds, saved_bank, sizeof g_sounds);
        memset(g_channels, 0, sizeof g_channels);
    }
    void clear() { memset(g_channels, 0, sizeof g_channels); }
    int count(int id) const
    {
        int n = 0;
        for (int c = 0; c < CHANNEL_COUNT; c++)
            n += g_channels[c].active && g_channels[c].sound == id;
        return n;
    }
    // Volume of the first channel playing id, or -1.
    float volume(int id) const
    {
        for (int c = 0; c < CHANNEL_COUNT; c++)
            if (g_channels[c].active && g_channels[c].sound == id) return g_channels[c].volume;
        return -1.0f;
    }
};

inline int32_t place_block(float x, float y, int32_t colour, int32_t shape = SHAPE_NORMAL)
{
    Mat3 m;
    mat3_identity(&m);
    return create_block(shape, vec3(x, y, 0.0f), m, colour);
}

inline const Vec3 &particle_pos(int32_t block, int32_t ring)
{
    return g_particles[g_blocks[block].particles[ring]].pos;
}

} // namespace sim_test
