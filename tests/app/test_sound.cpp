// Sound: channel claiming, the mixer, loading and converting WAV files, and
// opening the (dummy) audio device.
#include "app/app.h"
#include "app/sound.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

namespace
{

// Saves the sound globals and sets up a bank of fake samples with "sound on".
class SoundChannels : public ::testing::Test
{
  protected:
    int32_t saved_sound = 0, saved_open = 0;
    SoundSample saved_bank[SOUND_COUNT];
    std::vector<int16_t> samples[SOUND_COUNT];

    void SetUp() override
    {
        saved_sound = g_hwconfig.sound;
        saved_open = g_audio_open;
        memcpy(saved_bank, g_sounds, sizeof g_sounds);
        memset(g_channels, 0, sizeof g_channels);
        g_hwconfig.sound = 1;
        g_audio_open = 1;
        for (int i = 0; i < SOUND_COUNT; i++)
            set_sound(i, 4096, (int16_t)(1000 * (i + 1)));
    }
    void TearDown() override
    {
        g_hwconfig.sound = saved_sound;
        g_audio_open = saved_open;
        memcpy(g_sounds, saved_bank, sizeof g_sounds);
        memset(g_channels, 0, sizeof g_channels);
    }
    // A sound of `count` samples all of one value.
    void set_sound(int id, size_t count, int16_t value)
    {
        samples[id].assign(count, value);
        g_sounds[id].loaded = 1;
        g_sounds[id].data = (uint8_t *)samples[id].data();
        g_sounds[id].length = (uint32_t)(count * 2);
    }
    static int active_count(int id)
    {
        int n = 0;
        for (const Channel &c : g_channels)
            n += c.active && c.sound == id;
        return n;
    }
};

TEST_F(SoundChannels, PointsRestartInsteadOfDoubling)
{
    std::vector<uint8_t> buffer(2048);
    play_sound(SND_POINTS, 1.0f);
    mix_audio(NULL, buffer.data(), (int)buffer.size());
    EXPECT_EQ(g_channels[0].position, 2048u);
    play_sound(SND_POINTS, 0.5f);
    EXPECT_EQ(active_count(SND_POINTS), 1);
    EXPECT_EQ(g_channels[0].position, 0u);
    EXPECT_FLOAT_EQ(g_channels[0].volume, 0.5f);

    // Behind a busy channel the points sound is found and restarted...
    memset(g_channels, 0, sizeof g_channels);
    play_sound(SND_LIGHTNING, 1.0f);
    play_sound(SND_POINTS, 1.0f);
    mix_audio(NULL, buffer.data(), (int)buffer.size());
    play_sound(SND_POINTS, 1.0f);
    EXPECT_TRUE(g_channels[1].active);
    EXPECT_EQ(g_channels[1].position, 0u);
    EXPECT_EQ(active_count(SND_POINTS), 1);
    // ...but a free channel before it takes a new copy.
    g_channels[0].active = 0;
    play_sound(SND_POINTS, 1.0f);
    EXPECT_EQ(active_count(SND_POINTS), 2);
}

TEST_F(SoundChannels, CollisionCapAndFullTable)
{
    for (int k = 0; k < 7; k++)
        play_sound(SND_COLLIDE, 0.4f);
    EXPECT_EQ(active_count(SND_COLLIDE), 5);
    for (int c = 0; c < 5; c++)
        EXPECT_EQ(g_channels[c].sound, SND_COLLIDE);

    // Other sounds fill the table; then every request is dropped.
    for (int k = 0; k < 11; k++)
        play_sound(SND_WARNING, 1.0f);
    EXPECT_EQ(active_count(SND_WARNING), 11);
    Channel before[CHANNEL_COUNT];
    memcpy(before, g_channels, sizeof before);
    play_sound(SND_LEVELUP, 1.0f);
    play_sound(SND_POINTS, 1.0f);
    EXPECT_EQ(memcmp(before, g_channels, sizeof before), 0);
}

TEST_F(SoundChannels, VolumeIsCappedAndScaled)
{
    play_sound(SND_LEVELUP, 2.5f);
    EXPECT_EQ(g_channels[0].volume, 1.0f);
    memset(g_channels, 0, sizeof g_channels);

    set_sound(SND_LIGHTNING, 4096, 1000);
    samples[SND_LIGHTNING][1] = -1000;
    play_sound(SND_LIGHTNING, 0.3f); // mixes at 19 of 128
    std::vector<int16_t> out(1024, 77);
    mix_audio(NULL, (Uint8 *)out.data(), 2048);
    EXPECT_EQ(out[0], 1000 * 19 / 128);
    EXPECT_EQ(out[1], -1000 * 19 / 128);

    // Two channels add up; a volume of 1 mixes at half of SDL's maximum.
    play_sound(SND_WARNING, 1.0f); // value 4000
    mix_audio(NULL, (Uint8 *)out.data(), 2048);
    EXPECT_EQ(out[5], 148 + 2000);
}

TEST_F(SoundChannels, LastPieceIsShortAndFreesTheChannel)
{
    set_sound(SND_WARNING, 1500, 4000); // 3000 bytes: one full buffer and 952 bytes
    play_sound(SND_WARNING, 1.0f);
    std::vector<int16_t> out(1024);
    mix_audio(NULL, (Uint8 *)out.data(), 2048);
    EXPECT_TRUE(g_channels[0].active);
    EXPECT_EQ(out[1023], 2000);
    mix_audio(NULL, (Uint8 *)out.data(), 2048);
    EXPECT_FALSE(g_channels[0].active);
    EXPECT_EQ(g_channels[0].position, 4096u);
    EXPECT_EQ(out[475], 2000);
    EXPECT_EQ(out[476], 0);
    EXPECT_EQ(out[1023], 0);
    mix_audio(NULL, (Uint8 *)out.data(), 2048);
    EXPECT_EQ(out[0], 0); // silence once nothing plays
}

TEST_F(SoundChannels, NothingHappensWithoutSound)
{
    g_hwconfig.sound = 0;
    play_sound(SND_POINTS, 1.0f);
    g_hwconfig.sound = 1;
    g_audio_open = 0;
    play_sound(SND_POINTS, 1.0f);
    g_audio_open = 1;
    g_sounds[SND_POINTS].loaded = 0;
    play_sound(SND_POINTS, 1.0f);
    play_sound(-1, 1.0f);
    play_sound(SOUND_COUNT, 1.0f);
    for (const Channel &c : g_channels)
        EXPECT_FALSE(c.active);
}

// A canonical 44-byte-header PCM WAV file.
void write_wav(const char *path, int rate, int channels, int bits, const std::vector<uint8_t> &data)
{
    FILE *f = fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    auto u32 = [f](uint32_t v) {
        uint8_t b[4] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
        fwrite(b, 1, 4, f);
    };
    auto u16 = [f](uint16_t v) {
        uint8_t b[2] = {(uint8_t)v, (uint8_t)(v >> 8)};
        fwrite(b, 1, 2, f);
    };
    fwrite("RIFF", 1, 4, f);
    u32(36 + (uint32_t)data.size());
    fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16((uint16_t)channels);
    u32((uint32_t)rate);
    u32((uint32_t)(rate * channels * bits / 8));
    u16((uint16_t)(channels * bits / 8));
    u16((uint16_t)bits);
    fwrite("data", 1, 4, f);
    u32((uint32_t)data.size());
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
}

std::vector<uint8_t> s16_mono(size_t count, int16_t value)
{
    std::vector<uint8_t> d(count * 2);
    for (size_t i = 0; i < count; i++) {
        d[2 * i] = (uint8_t)(value & 0xFF);
        d[2 * i + 1] = (uint8_t)((uint16_t)value >> 8);
    }
    return d;
}

TEST(SoundFiles, LoadConvertsToTheDeviceFormat)
{
    SoundSample s;
    write_wav("test_native.wav", 22050, 1, 16, s16_mono(1000, -1234));
    ASSERT_EQ(load_sound(&s, "test_native.wav"), 1);
    EXPECT_EQ(s.loaded, 1);
    EXPECT_EQ(s.length, 2000u);
    int16_t v;
    memcpy(&v, s.data + 500, 2);
    EXPECT_EQ(v, -1234);
    free(s.data);

    // 44100 Hz, 8-bit unsigned, stereo: half as many frames at 16 bits, mono.
    write_wav("test_foreign.wav", 44100, 2, 8, std::vector<uint8_t>(8820 * 2, 192));
    ASSERT_EQ(load_sound(&s, "test_foreign.wav"), 1);
    EXPECT_EQ(s.length % 2, 0u);
    EXPECT_NEAR((double)s.length, 8820.0, 200.0);
    memcpy(&v, s.data + s.length / 2, 2);
    EXPECT_NEAR(v, (192 - 128) * 256, 600);
    free(s.data);

    remove("test_missing.wav");
    EXPECT_EQ(load_sound(&s, "test_missing.wav"), 0);
    EXPECT_EQ(s.loaded, 0);
    EXPECT_EQ(s.data, nullptr);
    FILE *f = fopen("test_garbage.wav", "wb");
    ASSERT_NE(f, nullptr);
    fputs("RIFF this is no wave at all", f);
    fclose(f);
    EXPECT_EQ(load_sound(&s, "test_garbage.wav"), 0);
    EXPECT_EQ(s.loaded, 0);
    remove("test_native.wav");
    remove("test_foreign.wav");
    remove("test_garbage.wav");
}

// Opens the dummy audio device with the sound globals saved, and puts them
// back afterwards.
class SoundDevice : public ::testing::Test
{
  protected:
    int32_t saved_sound = 0, saved_open = 0;
    SoundSample saved_bank[SOUND_COUNT];

    void SetUp() override
    {
        saved_sound = g_hwconfig.sound;
        saved_open = g_audio_open;
        memcpy(saved_bank, g_sounds, sizeof g_sounds);
        memset(g_sounds, 0, sizeof g_sounds);
        memset(g_channels, 0, sizeof g_channels);
        g_audio_open = 0;
        g_hwconfig.sound = 1;
        test_support::set_env("SDL_AUDIODRIVER", "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    }
    void TearDown() override
    {
        SDL_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        memcpy(g_sounds, saved_bank, sizeof g_sounds);
        memset(g_channels, 0, sizeof g_channels);
        g_hwconfig.sound = saved_sound;
        g_audio_open = saved_open;
    }
};

TEST_F(SoundDevice, InitOpensTheDeviceAndPlays)
{
    write_wav("points.wav", 22050, 1, 16, s16_mono(300, 500));
    init_sound();
    remove("points.wav");
    ASSERT_EQ(g_audio_open, 1);
    EXPECT_EQ(g_sounds[SND_POINTS].loaded, 1);
    EXPECT_EQ(g_sounds[SND_POINTS].length, 600u);
    for (int id = 0; id < SOUND_COUNT; id++) {
        FILE *f = fopen(g_sound_files[id], "rb");
        if (id != SND_POINTS) {
            EXPECT_EQ(g_sounds[id].loaded, f != NULL) << g_sound_files[id];
        }
        if (f) fclose(f);
    }

    // The audio thread plays the short sound out and frees its channel.
    play_sound(SND_POINTS, 1.0f);
    int active = 1;
    for (int wait = 0; wait < 200 && active; wait++) {
        SDL_Delay(10);
        SDL_LockAudio();
        active = g_channels[0].active;
        SDL_UnlockAudio();
    }
    EXPECT_EQ(active, 0);
    SDL_CloseAudio();
    for (SoundSample &s : g_sounds)
        free(s.data);
}

// The driver SDL was started on cannot open the device: the ones after it
// are tried in turn, each announced on stderr, and the player's setting of
// SDL_AUDIODRIVER is left as it was.
TEST_F(SoundDevice, OpeningMovesOnToTheNextDriver)
{
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    test_support::set_env("SDL_AUDIODRIVER", "no_such_driver");
    SDL_AudioSpec want;
    memset(&want, 0, sizeof want);
    want.freq = AUDIO_RATE;
    want.format = AUDIO_S16LSB;
    want.channels = 1;
    want.samples = AUDIO_SAMPLES;
    want.callback = mix_audio;

    const char *const none[] = {NULL};
    const char *const missing[] = {"also_missing", NULL};
    const char *const working[] = {"also_missing", "dummy", NULL};
    testing::internal::CaptureStderr();
    EXPECT_EQ(open_audio_device(&want, none), 0);
    std::string quiet = testing::internal::GetCapturedStderr();
    EXPECT_EQ(quiet, "");

    testing::internal::CaptureStderr();
    EXPECT_EQ(open_audio_device(&want, missing), 0);
    std::string silent = testing::internal::GetCapturedStderr();
    EXPECT_NE(silent.find("trying also_missing\n"), std::string::npos) << silent;
    EXPECT_NE(silent.find("no sound through also_missing either"), std::string::npos) << silent;
    EXPECT_STREQ(getenv("SDL_AUDIODRIVER"), "no_such_driver");

    testing::internal::CaptureStderr();
    EXPECT_EQ(open_audio_device(&want, working), 1);
    std::string moved = testing::internal::GetCapturedStderr();
    EXPECT_NE(moved.find("trying also_missing\n"), std::string::npos) << moved;
    EXPECT_NE(moved.find("no sound through also_missing ("), std::string::npos) << moved;
    EXPECT_NE(moved.find("trying dummy\n"), std::string::npos) << moved;
    EXPECT_EQ(moved.find("silent"), std::string::npos) << moved;
    char driver[32] = "";
    ASSERT_NE(SDL_AudioDriverName(driver, sizeof driver), nullptr);
    EXPECT_STREQ(driver, "dummy");
    EXPECT_STREQ(getenv("SDL_AUDIODRIVER"), "no_such_driver");
    test_support::set_env("SDL_AUDIODRIVER", "dummy");
}

// The game starting sounds while SDL's audio thread mixes them. Under the
// thread sanitizer (tools/sanitize.sh) this shows every shared access is
// made under the audio lock.
TEST_F(SoundDevice, PlaySoundWhileTheAudioThreadMixes)
{
    init_sound(); // the bank is filled below, before anything plays
    ASSERT_EQ(g_audio_open, 1);
    // Short sounds, so that channels finish and are claimed again often.
    static int16_t data[SOUND_COUNT][300];
    SDL_LockAudio();
    for (int id = 0; id < SOUND_COUNT; id++) {
        free(g_sounds[id].data);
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
}

} // namespace
