// Fuzzes the sound loader, SDL's WAV reading and the conversion to the
// device format: whatever the file holds, a loaded sound is whole 16-bit
// samples that all lie inside its buffer, and a refused one holds nothing.
#include "harness.h"
#include "app/sound.h"

#include <stdio.h>
#include <stdlib.h>
#include <vector>

static void put16(std::vector<uint8_t> &b, uint32_t v)
{
    b.push_back((uint8_t)v), b.push_back((uint8_t)(v >> 8));
}

static void put32(std::vector<uint8_t> &b, uint32_t v)
{
    put16(b, v), put16(b, v >> 16);
}

// A plain PCM file with a 44-byte header and a short rising tone.
static void write_wav(const char *name, int rate, int channels, int bits, int frames)
{
    uint32_t data_size = (uint32_t)(frames * channels * bits / 8);
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    put32(b, 36 + data_size);
    for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '})
        b.push_back((uint8_t)c);
    put32(b, 16);
    put16(b, 1);
    put16(b, (uint32_t)channels);
    put32(b, (uint32_t)rate);
    put32(b, (uint32_t)(rate * channels * bits / 8));
    put16(b, (uint32_t)(channels * bits / 8));
    put16(b, (uint32_t)bits);
    for (char c : {'d', 'a', 't', 'a'})
        b.push_back((uint8_t)c);
    put32(b, data_size);
    for (uint32_t i = 0; i < data_size; i++)
        b.push_back((uint8_t)(i * 37));
    fuzz_write_file(name, b.data(), b.size());
}

void fuzz_write_seeds()
{
    write_wav("native_22050_mono_16", AUDIO_RATE, 1, 16, 200);
    write_wav("stereo_44100_8", 44100, 2, 8, 300);
    write_wav("mono_11025_8", 11025, 1, 8, 100);
    write_wav("stereo_8000_16", 8000, 2, 16, 64);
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
