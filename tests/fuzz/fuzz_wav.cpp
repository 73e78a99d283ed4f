// Fuzzes the sound loader, its WAV decoding and the conversion to the
// device format: whatever the file holds, a loaded sound is whole 16-bit
// samples that all lie inside its buffer, and a refused one holds nothing.
#include "harness.h"
#include "app/sound.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

static void put16(std::vector<uint8_t> &b, uint32_t v)
{
    b.push_back((uint8_t)v), b.push_back((uint8_t)(v >> 8));
}

static void put32(std::vector<uint8_t> &b, uint32_t v)
{
    put16(b, v), put16(b, v >> 16);
}

// A file with a short rising tone: format tag 1 (integer PCM), 3 (float),
// 7 (mu-law) or 0xFFFE (extensible, whose sub-format is PCM, or float when
// the samples are 32-bit float).
static void write_wav(const char *name, int rate, int channels, int bits, int frames,
                      uint32_t tag = 1, bool float_samples = false)
{
    uint32_t data_size = (uint32_t)(frames * channels * bits / 8);
    std::vector<uint8_t> fmt;
    put16(fmt, tag);
    put16(fmt, (uint32_t)channels);
    put32(fmt, (uint32_t)rate);
    put32(fmt, (uint32_t)(rate * channels * bits / 8));
    put16(fmt, (uint32_t)(channels * bits / 8));
    put16(fmt, (uint32_t)bits);
    if (tag == 0xFFFE) {
        put16(fmt, 22);
        put16(fmt, (uint32_t)bits);
        put32(fmt, channels == 6 ? 0x3F : 0);
        put16(fmt, float_samples ? 3 : 1);
        for (uint8_t b :
             {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
            fmt.push_back(b);
    }
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    put32(b, (uint32_t)(4 + 8 + fmt.size() + 8 + data_size));
    for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '})
        b.push_back((uint8_t)c);
    put32(b, (uint32_t)fmt.size());
    b.insert(b.end(), fmt.begin(), fmt.end());
    for (char c : {'d', 'a', 't', 'a'})
        b.push_back((uint8_t)c);
    put32(b, data_size);
    if (float_samples) {
        for (uint32_t i = 0; i < data_size / 4; i++) {
            float v = (float)((int)(i % 64) - 32) / 40.0f;
            uint32_t u;
            memcpy(&u, &v, 4);
            put32(b, u);
        }
    } else {
        for (uint32_t i = 0; i < data_size; i++)
            b.push_back((uint8_t)(i * 37));
    }
    fuzz_write_file(name, b.data(), b.size());
}

void fuzz_write_seeds()
{
    write_wav("native_22050_mono_16", AUDIO_RATE, 1, 16, 200);
    write_wav("stereo_44100_8", 44100, 2, 8, 300);
    write_wav("mono_11025_8", 11025, 1, 8, 100);
    write_wav("stereo_8000_16", 8000, 2, 16, 64);
    write_wav("stereo_48000_24", 48000, 2, 24, 200);
    write_wav("mono_96000_32", 96000, 1, 32, 300);
    write_wav("stereo_44100_float", 44100, 2, 32, 200, 3, true);
    write_wav("six_48000_24_extensible", 48000, 6, 24, 100, 0xFFFE);
    write_wav("mono_22050_float_extensible", AUDIO_RATE, 1, 32, 150, 0xFFFE, true);
    write_wav("mono_8000_mulaw", 8000, 1, 8, 120, 7);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static char path[4096];
    if (!path[0]) snprintf(path, sizeof path, "%s", fuzz_path("fuzz.wav"));
    fuzz_write_file("fuzz.wav", data, size);

    SoundSample s;
    int loaded = load_sound(&s, path);
    FUZZ_CHECK(loaded == s.loaded);
    if (!loaded) {
        FUZZ_CHECK(s.data == nullptr && s.length == 0);
        return 0;
    }
    FUZZ_CHECK(s.data != nullptr && s.length % 2 == 0);
    // Every byte the mixer may read: out-of-buffer ones are a sanitizer report.
    volatile uint32_t sum = 0;
    for (uint32_t i = 0; i < s.length; i++)
        sum = sum + s.data[i];
    free(s.data);
    return 0;
}
