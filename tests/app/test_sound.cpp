// Sound: channel claiming, the mixer, loading and converting WAV files, and
// opening the (dummy) audio device.
#include "app/app.h"
#include "app/sound.h"
#include "persist/settings.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <math.h>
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

// "Sound Volume" scales the whole mix from the next buffer on, the sounds
// already playing included: a known sound at 0, 10, 50 and 100 %, and
// values outside 0..100 taken as the nearest end.
TEST_F(SoundChannels, SoundVolumeScalesTheMixAtOnce)
{
    set_sound(SND_LIGHTNING, 8192, 12800);
    set_sound(SND_WARNING, 8192, -6400);
    play_sound(SND_LIGHTNING, 1.0f); // 64 of 128 at full volume
    play_sound(SND_WARNING, 0.5f);   // 32 of 128
    const struct {
        int32_t percent;
        int16_t mixed; // each channel's SDL volume: (64 or 32) x percent / 100
    } cases[] = {
        {100, 12800 * 64 / 128 - 6400 * 32 / 128},
        {50, 12800 * 32 / 128 - 6400 * 16 / 128},
        {10, 12800 * 6 / 128 - 6400 * 3 / 128},
        {0, 0},
        {-20, 0},
        {250, 12800 * 64 / 128 - 6400 * 32 / 128},
    };
    std::vector<int16_t> out(256);
    for (const auto &c : cases) {
        set_sound_volume(c.percent);
        mix_audio(NULL, (Uint8 *)out.data(), 512);
        EXPECT_EQ(out[0], c.mixed) << c.percent;
        EXPECT_EQ(out[255], c.mixed) << c.percent;
        EXPECT_TRUE(g_channels[0].active) << c.percent; // silenced, still playing
    }
    set_sound_volume(SOUND_VOLUME_FULL);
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

// ---------------------------------------------------------------- WAV files of every kind

enum Encoding { U8, S16, S24, S32, F32 };

struct WavFormat {
    Encoding encoding;
    int rate, channels;
    bool
        extensible; // WAVE_FORMAT_EXTENSIBLE header, as editors write for > 2 channels or > 16 bits
};

int bits_of(Encoding e)
{
    return e == U8 ? 8 : e == S16 ? 16 : e == S24 ? 24 : 32;
}

// Little-endian bytes of v, count of them.
void put_le(std::vector<uint8_t> &b, uint64_t v, int count)
{
    for (int k = 0; k < count; k++)
        b.push_back((uint8_t)(v >> (8 * k)));
}

// A WAV file of the frames (one value in -1..1 per frame, the same in every
// channel), encoded as the format says.
std::vector<uint8_t> wav_bytes(const WavFormat &f, const std::vector<double> &frames)
{
    int bytes = bits_of(f.encoding) / 8;
    std::vector<uint8_t> data;
    for (double x : frames)
        for (int c = 0; c < f.channels; c++) {
            if (f.encoding == F32) {
                float v = (float)x;
                uint32_t u;
                memcpy(&u, &v, 4);
                put_le(data, u, 4);
                continue;
            }
            double full = (double)(1LL << (bits_of(f.encoding) - 1));
            long long v = llround(x * full);
            if (v > (long long)full - 1) v = (long long)full - 1;
            if (v < -(long long)full) v = -(long long)full;
            if (f.encoding == U8) v += 128;
            put_le(data, (uint64_t)v, bytes);
        }
    uint16_t tag = f.encoding == F32 ? 3 : 1;
    std::vector<uint8_t> fmt;
    put_le(fmt, f.extensible ? 0xFFFE : tag, 2);
    put_le(fmt, (uint64_t)f.channels, 2);
    put_le(fmt, (uint64_t)f.rate, 4);
    put_le(fmt, (uint64_t)f.rate * f.channels * bytes, 4);
    put_le(fmt, (uint64_t)f.channels * bytes, 2);
    put_le(fmt, (uint64_t)bytes * 8, 2);
    if (f.extensible) {
        put_le(fmt, 22, 2);
        put_le(fmt, (uint64_t)bytes * 8, 2);                              // valid bits
        put_le(fmt, f.channels == 6 ? 0x3F : f.channels == 2 ? 3 : 4, 4); // speaker mask
        // The sub-format GUID: the format tag, then the fixed tail.
        static const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                         0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        put_le(fmt, tag, 2);
        fmt.insert(fmt.end(), tail, tail + 14);
    }
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    put_le(b, 4 + 8 + fmt.size() + 8 + data.size(), 4);
    for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '})
        b.push_back((uint8_t)c);
    put_le(b, fmt.size(), 4);
    b.insert(b.end(), fmt.begin(), fmt.end());
    for (char c : {'d', 'a', 't', 'a'})
        b.push_back((uint8_t)c);
    put_le(b, data.size(), 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

void write_all(const char *path, const std::vector<uint8_t> &b)
{
    FILE *f = fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    fwrite(b.data(), 1, b.size(), f);
    fclose(f);
}

// Two tones, 440 Hz and 1500 Hz, lasting `seconds` and faded in and out over
// 10 ms so that the ends carry no click; n samples at the given rate (by
// default, as many as the tones last).
std::vector<double> two_tones(double rate, double seconds, size_t n = 0)
{
    const double pi = 3.14159265358979323846;
    if (n == 0) n = (size_t)llround(rate * seconds);
    std::vector<double> v(n);
    for (size_t i = 0; i < n; i++) {
        double t = (double)i / rate;
        double edge = std::min(t, seconds - t) / 0.010;
        double fade = edge >= 1.0 ? 1.0 : 0.5 - 0.5 * cos(pi * std::max(edge, 0.0));
        v[i] = fade * (0.4 * sin(2 * pi * 440 * t) + 0.2 * sin(2 * pi * 1500 * t));
    }
    return v;
}

std::vector<int16_t> samples_of(const SoundSample &s)
{
    std::vector<int16_t> v(s.length / 2);
    for (size_t i = 0; i < v.size(); i++)
        v[i] = (int16_t)(s.data[2 * i] | s.data[2 * i + 1] << 8);
    return v;
}

TEST(SoundFiles, DeviceFormatLoadsSampleForSample)
{
    // Every kind of value, and an odd data size whose last byte is dropped.
    std::vector<uint8_t> data;
    uint32_t x = 12345;
    for (int i = 0; i < 5001; i++) {
        x = x * 1103515245u + 12345u;
        data.push_back((uint8_t)(x >> 16));
    }
    data[0] = 0x00, data[1] = 0x80; // -32768
    data[2] = 0xFF, data[3] = 0x7F; // 32767
    write_wav("test_device.wav", 22050, 1, 16, data);
    SoundSample s;
    ASSERT_EQ(load_sound(&s, "test_device.wav"), 1);
    ASSERT_EQ(s.length, 5000u);
    EXPECT_EQ(memcmp(s.data, data.data(), 5000), 0);
    free(s.data);
    remove("test_device.wav");
}

// Whatever the file's encoding, rate and channels, the loaded sound is the
// same sound at the device rate: exactly as long, as loud, at the same pitch.
// Compared with the ideal signal computed at 22,050 Hz, the difference must
// lie at least 80 dB below the sound for sources of 16 bits and more, and
// 40 dB below for 8-bit sources, whose own rounding noise is about 44 dB down:
// both far under what a listener can hear beside the sound itself. The level
// may differ by at most 0.1 dB, a tenth of the smallest step an ear notices.
TEST(SoundFiles, EveryFormatKeepsLengthLoudnessAndPitch)
{
    const WavFormat cases[] = {
        {U8, 11025, 1, false},  {U8, 44100, 2, false},  {S16, 8000, 2, false},
        {S16, 48000, 6, true},  {S16, 22050, 2, false}, {S24, 44100, 2, false},
        {S24, 96000, 1, true},  {S32, 48000, 2, false}, {S32, 8000, 1, true},
        {F32, 44100, 2, false}, {F32, 96000, 6, true},  {F32, 22050, 1, false},
    };
    const double seconds = 0.3;
    for (const WavFormat &f : cases) {
        SCOPED_TRACE(testing::Message()
                     << bits_of(f.encoding) << (f.encoding == F32 ? " float" : "") << " bits, "
                     << f.rate << " Hz, " << f.channels << " channels"
                     << (f.extensible ? ", extensible" : ""));
        const std::vector<double> tones = two_tones(f.rate, seconds);
        write_all("test_format.wav", wav_bytes(f, tones));
        const std::vector<double> ideal =
            two_tones(22050, seconds, (size_t)llround(tones.size() * 22050.0 / f.rate));
        double ideal_energy = 0;
        for (double v : ideal)
            ideal_energy += (v * 32768) * (v * 32768);
        SoundSample s;
        ASSERT_EQ(load_sound(&s, "test_format.wav"), 1);
        std::vector<int16_t> got = samples_of(s);
        free(s.data);
        ASSERT_EQ(got.size(), ideal.size());
        double error = 0, energy = 0;
        for (size_t i = 0; i < got.size(); i++) {
            double want = ideal[i] * 32768;
            error += (got[i] - want) * (got[i] - want);
            energy += (double)got[i] * got[i];
        }
        double error_db = 10 * log10(error / ideal_energy);
        EXPECT_LT(error_db, f.encoding == U8 ? -40.0 : -80.0);
        EXPECT_NEAR(10 * log10(energy / ideal_energy), 0.0, 0.1);
    }
    remove("test_format.wav");
}

TEST(SoundFiles, UnreadableFilesSaySoOnce)
{
    std::vector<double> tone = two_tones(22050, 0.05);
    std::vector<uint8_t> nine = wav_bytes({S16, 22050, 9, true}, tone);
    std::vector<uint8_t> slow = wav_bytes({S16, 50, 1, false}, tone);
    std::vector<uint8_t> aiff = {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'A', 'I', 'F', 'F'};
    std::vector<uint8_t> garbage(100, 'x');
    memcpy(garbage.data(), "RIFF\x5c\0\0\0WAVEfmt ", 16);
    struct {
        const char *file;
        const std::vector<uint8_t> *bytes; // nullptr: no such file
        const char *reason;                // nullptr: the decoder's own words
    } cases[] = {
        {"test_missing.wav", nullptr, "No such file or directory"},
        {"test_aiff.wav", &aiff, "not a WAV file"},
        {"test_garbage.wav", &garbage, nullptr},
        {"test_nine.wav", &nine, "9 channels (at most 8)"},
        {"test_slow.wav", &slow, "a rate of 50 Hz"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.file);
        remove(c.file);
        if (c.bytes) write_all(c.file, *c.bytes);
        SoundSample s;
        testing::internal::CaptureStderr();
        EXPECT_EQ(load_sound(&s, c.file), 0);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(s.loaded, 0);
        EXPECT_EQ(s.data, nullptr);
        EXPECT_EQ(s.length, 0u);
        std::string start = std::string("quambrel: cannot load ") + c.file + ": ";
        ASSERT_EQ(said.compare(0, start.size(), start), 0) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_GT(said.size(), start.size() + 1) << said;
        if (c.reason) {
            EXPECT_EQ(said, start + c.reason + "\n");
        }
        remove(c.file);
    }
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
    game_audio_spec(&want);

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
