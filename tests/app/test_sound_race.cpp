// The main thread starting sounds while SDL's audio thread mixes them: run
// under the thread sanitizer (tools/sanitize.sh) it shows every shared access
// is under the audio lock.
#include "app/app.h"
#include "app/sound.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

namespace
{

TEST(SoundRace, PlaySoundWhileTheAudioThreadMixes)
{
    const int32_t saved_sound = g_hwconfig.sound, saved_open = g_audio_open;
    SoundSample saved_bank[SOUND_COUNT];
    memcpy(saved_bank, g_sounds, sizeof g_sounds);
    memset(g_sounds, 0, sizeof g_sounds);
    memset(g_channels, 0, sizeof g_channels);
    g_audio_open = 0;
    g_hwconfig.sound = 1;

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    init_sound(); // no WAV files here: the bank is filled below, before any play
    if (!g_audio_open) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        GTEST_SKIP() << "no audio device";
    }
    // Short sounds, so that channels finish and are claimed again often.
    static int16_t data[SOUND_COUNT][300];
    SDL_LockAudio();
    for (int id = 0; id < SOUND_COUNT; id++) {
        for (int i = 0; i < 300; i++)
            data[id][i] = (int16_t)((i % 50) * 100 * (id + 1));
        g_sounds[id].loaded = 1;
        g_sounds[id].data = (uint8_t *)data[id];
        g_sounds[id].length = (uint32_t)(sizeof data[id] - 100 * id); // odd lengths too
    }
    SDL_UnlockAudio();

    Uint32 start = SDL_GetTicks();
    int calls = 0;
    while (SDL_GetTicks() - start < 400) {
        play_sound(calls % SOUND_COUNT, (float)(calls % 7) / 6.0f);
        if (++calls % 64 == 0) SDL_Delay(1);
    }

    SDL_LockAudio();
    for (const Channel &c : g_channels) {
        if (!c.active) continue;
        ASSERT_GE(c.sound, 0);
        ASSERT_LT(c.sound, SOUND_COUNT);
        EXPECT_LE(c.position, g_sounds[c.sound].length);
        EXPECT_GE(c.volume, 0.0f);
        EXPECT_LE(c.volume, 1.0f);
    }
    SDL_UnlockAudio();
    EXPECT_GT(calls, 100);

    SDL_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    memcpy(g_sounds, saved_bank, sizeof g_sounds);
    memset(g_channels, 0, sizeof g_channels);
    g_hwconfig.sound = saved_sound;
    g_audio_open = saved_open;
}

} // namespace
