// Sound: opening the audio device, loading and converting the five effects,
// claiming channels for requests, and the mixing callback on the audio thread.
// libsndfile decodes the WAV files and libsamplerate converts their rate.
#include "app/sound.h"
#include "app/paths.h"
#include "app/app.h"
#include "app/platform.h"
#include "persist/settings.h"

#include <errno.h>
#include <limits.h>
#include <math.h>
#include <samplerate.h>
#include <sndfile.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

SoundSample g_sounds[SOUND_COUNT];
Channel g_channels[CHANNEL_COUNT];
int32_t g_audio_open;

// The volume the mixer scales by, percent; written under SDL's audio lock
// while the device is open.
static int32_t s_mix_volume = SOUND_VOLUME_FULL;

const char *const g_sound_files[SOUND_COUNT] = {"lightnin.wav", "points.wav", "levelup.wav",
                                                "warning.wav", "collide.wav"};

// Half of SDL's mixing maximum (128) at volume 1, leaving headroom for
// several sounds at once.
#define MIX_VOLUME_SCALE 64

#define DECODE_FRAMES 4096 // frames decoded and converted at a time

// ---------------------------------------------------------------- [loading]

// libsndfile decodes the file through these, so every sound is read with the
// C library's streams like the game's other files.
static sf_count_t stream_length(void *user)
{
    FILE *f = (FILE *)user;
    long at = ftell(f);
    if (at < 0 || fseek(f, 0, SEEK_END) != 0) return -1;
    long end = ftell(f);
    fseek(f, at, SEEK_SET);
    return end;
}
static sf_count_t stream_seek(sf_count_t offset, int whence, void *user)
{
    FILE *f = (FILE *)user;
    if (offset < LONG_MIN || offset > LONG_MAX || fseek(f, (long)offset, whence) != 0) return -1;
    return ftell(f);
}
static sf_count_t stream_read(void *ptr, sf_count_t count, void *user)
{
    return count <= 0 ? 0 : (sf_count_t)fread(ptr, 1, (size_t)count, (FILE *)user);
}
static sf_count_t stream_write(const void *, sf_count_t, void *)
{
    return 0;
}
static sf_count_t stream_tell(void *user)
{
    return ftell((FILE *)user);
}

// Encodings libsndfile decodes with its own code, in every build of it.
static int known_encoding(int subtype)
{
    switch (subtype) {
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
    case SF_FORMAT_IMA_ADPCM:
    case SF_FORMAT_MS_ADPCM:
    case SF_FORMAT_GSM610:
        return 1;
    default:
        return 0;
    }
}

// The converted sound as it grows: device samples.
struct SoundBuffer {
    int16_t *samples;
    size_t count, capacity;
};

// Appends n samples in -1..1 (clipped; NaN as silence) as 16-bit values,
// x 32768 so that 16-bit files come back unchanged. Returns 0 when the sound
// outgrows SOUND_MAX_SAMPLES or memory.
static int append_samples(SoundBuffer *b, const float *in, size_t n)
{
    if (b->count + n > SOUND_MAX_SAMPLES) return 0;
    if (b->count + n > b->capacity) {
        size_t capacity = b->capacity ? b->capacity : 65536;
        while (capacity < b->count + n)
            capacity *= 2;
        int16_t *grown = (int16_t *)realloc(b->samples, capacity * sizeof(int16_t));
        if (!grown) return 0;
        b->samples = grown;
        b->capacity = capacity;
    }
    for (size_t i = 0; i < n; i++) {
        float v = in[i] * 32768.0f;
        if (!(v > -32768.0f)) v = v != v ? 0.0f : -32768.0f;
        if (v > 32767.0f) v = 32767.0f;
        b->samples[b->count++] = (int16_t)lrintf(v);
    }
    return 1;
}

static char reason_text[128];

// Decodes an opened WAV file into device samples: every channel averaged to
// one, then converted to AUDIO_RATE unless the file already has it. Returns
// NULL on success, or why the file cannot be used.
static const char *decode_wav(FILE *f, SoundBuffer *out)
{
    // Only RIFF WAVE files reach the decoder, which knows many more formats.
    uint8_t magic[12];
    if (fread(magic, 1, sizeof magic, f) != sizeof magic || memcmp(magic, "RIFF", 4) != 0 ||
        memcmp(magic + 8, "WAVE", 4) != 0)
        return "not a WAV file";
    if (fseek(f, 0, SEEK_SET) != 0) return "cannot seek";

    SF_VIRTUAL_IO io = {stream_length, stream_seek, stream_read, stream_write, stream_tell};
    SF_INFO info;
    memset(&info, 0, sizeof info);
    SNDFILE *snd = sf_open_virtual(&io, SFM_READ, &info, f);
    if (!snd) {
        snprintf(reason_text, sizeof reason_text, "%s", sf_strerror(NULL));
        return reason_text;
    }
    const char *reason = NULL;
    int type = info.format & SF_FORMAT_TYPEMASK;
    double ratio = info.samplerate > 0 ? (double)AUDIO_RATE / info.samplerate : 0.0;
    if ((type != SF_FORMAT_WAV && type != SF_FORMAT_WAVEX) ||
        !known_encoding(info.format & SF_FORMAT_SUBMASK)) {
        reason = "an encoding the game does not read";
    } else if (info.channels < 1 || info.channels > SOUND_MAX_CHANNELS) {
        snprintf(reason_text, sizeof reason_text, "%d channels (at most %d)", info.channels,
                 SOUND_MAX_CHANNELS);
        reason = reason_text;
    } else if (!src_is_valid_ratio(ratio)) {
        snprintf(reason_text, sizeof reason_text, "a rate of %d Hz", info.samplerate);
        reason = reason_text;
    }
    if (reason) {
        sf_close(snd);
        return reason;
    }

    SRC_STATE *resampler = NULL;
    if (info.samplerate != AUDIO_RATE) {
        int error = 0;
        resampler = src_new(SRC_SINC_MEDIUM_QUALITY, 1, &error);
        if (!resampler) {
            sf_close(snd);
            return src_strerror(error);
        }
    }
    static float frames[DECODE_FRAMES * SOUND_MAX_CHANNELS];
    static float mono[DECODE_FRAMES];
    static float converted[DECODE_FRAMES];
    double frames_in = 0;
    for (int done = 0; !done && !reason;) {
        sf_count_t n = sf_readf_float(snd, frames, DECODE_FRAMES);
        if (n < 0) n = 0;
        done = n < DECODE_FRAMES;
        frames_in += (double)n;
        for (sf_count_t i = 0; i < n; i++) {
            float sum = 0.0f;
            for (int c = 0; c < info.channels; c++)
                sum += frames[i * info.channels + c];
            mono[i] = sum / (float)info.channels;
            if (mono[i] != mono[i]) mono[i] = 0.0f; // NaN would spread through the filter
            if (mono[i] > 1.0f) mono[i] = 1.0f;
            if (mono[i] < -1.0f) mono[i] = -1.0f;
        }
        if (!resampler) {
            if (!append_samples(out, mono, (size_t)n)) reason = "too long";
            continue;
        }
        // The last block flushes the filter: run until it gives no more.
        SRC_DATA d;
        memset(&d, 0, sizeof d);
        d.data_in = mono;
        d.input_frames = (long)n;
        d.end_of_input = done;
        d.src_ratio = ratio;
        do {
            d.data_out = converted;
            d.output_frames = DECODE_FRAMES;
            int error = src_process(resampler, &d);
            if (error) {
                reason = src_strerror(error);
                break;
            }
            if (!append_samples(out, converted, (size_t)d.output_frames_gen)) {
                reason = "too long";
                break;
            }
            d.data_in += d.input_frames_used;
            d.input_frames -= d.input_frames_used;
        } while (d.input_frames > 0 || (done && d.output_frames_gen > 0));
    }
    if (resampler) src_delete(resampler);
    sf_close(snd);
    if (reason) return reason;

    // Exactly as long as the file: the filter's flush may give a few more
    // or fewer samples.
    double length = frames_in * ratio + 0.5;
    if (length > (double)SOUND_MAX_SAMPLES) return "too long";
    size_t want = (size_t)length;
    if (want > out->count) {
        static const float silence[DECODE_FRAMES] = {0};
        while (out->count < want)
            if (!append_samples(out, silence,
                                want - out->count < DECODE_FRAMES ? want - out->count
                                                                  : DECODE_FRAMES))
                return "too long";
    }
    out->count = want;
    return NULL;
}

int load_sound(SoundSample *sample, const char *path)
{
    sample->loaded = 0;
    sample->data = NULL;
    sample->length = 0;
    const char *reason = NULL;
    SoundBuffer b = {NULL, 0, 0};
    FILE *f = fopen(path, "rb");
    if (!f) {
        reason = strerror(errno);
    } else {
        reason = decode_wav(f, &b);
        fclose(f);
    }
    if (!reason && !b.samples) {
        // An empty sound still gets a buffer of its own, freed like the others.
        b.samples = (int16_t *)malloc(sizeof(int16_t));
        if (!b.samples) reason = "out of memory";
    }
    if (reason) {
        free(b.samples);
        fprintf(stderr, "quambrel: cannot load %s: %s\n", path, reason);
        return 0;
    }
    // Little-endian in memory, whatever the machine.
    uint8_t *bytes = (uint8_t *)b.samples;
    for (size_t i = 0; i < b.count; i++) {
        uint16_t v = (uint16_t)b.samples[i];
        bytes[2 * i] = (uint8_t)v;
        bytes[2 * i + 1] = (uint8_t)(v >> 8);
    }
    sample->data = bytes;
    sample->length = (uint32_t)(b.count * 2);
    sample->loaded = 1;
    return 1;
}

int open_audio_device(SDL_AudioSpec *want, const char *const *fallbacks)
{
    if (SDL_OpenAudio(want, NULL) == 0) return 1;
    char failed[32] = "none";
    SDL_AudioDriverName(failed, sizeof failed);
    char error[256];
    snprintf(error, sizeof error, "%s", SDL_GetError());
    if (!fallbacks || !fallbacks[0]) return 0;

    const char *chosen = getenv("SDL_AUDIODRIVER");
    char saved[64];
    int had = chosen != NULL;
    if (had) snprintf(saved, sizeof saved, "%s", chosen);
    for (const char *const *d = fallbacks; *d; d++) {
        if (!strcmp(*d, failed)) continue;
        fprintf(stderr, "quambrel: no sound through %s (%s), trying %s\n", failed, error, *d);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        platform_setenv("SDL_AUDIODRIVER", *d);
        int open = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && SDL_OpenAudio(want, NULL) == 0;
        platform_setenv("SDL_AUDIODRIVER", had ? saved : NULL);
        if (open) return 1;
        snprintf(failed, sizeof failed, "%s", *d);
        snprintf(error, sizeof error, "%s", SDL_GetError());
    }
    fprintf(stderr, "quambrel: no sound through %s either (%s): the game stays silent\n", failed,
            error);
    return 0;
}

void game_audio_spec(SDL_AudioSpec *want)
{
    memset(want, 0, sizeof *want);
    want->freq = AUDIO_RATE;
    want->format = AUDIO_S16LSB;
    want->channels = 1;
    want->samples = AUDIO_SAMPLES;
    want->callback = mix_audio;
}

void init_sound()
{
    SDL_AudioSpec want;
    game_audio_spec(&want);
    // Asking for no obtained format makes SDL convert to ours, so the
    // callback always sees 16-bit mono at AUDIO_RATE.
    // A driver the player named is the only one tried.
    if (!open_audio_device(&want, getenv("SDL_AUDIODRIVER") ? NULL : platform_audio_fallbacks()))
        return;
    char path[PATH_CAPACITY];
    for (int id = 0; id < SOUND_COUNT; id++)
        load_sound(&g_sounds[id], run_file_path(g_sound_files[id], path, sizeof path));
    SDL_PauseAudio(0);
    g_audio_open = 1;
}

void play_sound(int32_t id, float volume)
{
    if (!g_hwconfig.sound || !g_audio_open) return;
    if (id < 0 || id >= SOUND_COUNT || !g_sounds[id].loaded) return;
    SDL_LockAudio();
    int found = -1, same = 0;
    for (int c = 0; c < CHANNEL_COUNT; c++) {
        const Channel &ch = g_channels[c];
        if (id == SND_POINTS) {
            if (!ch.active || ch.sound == SND_POINTS) {
                found = c;
                break;
            }
        } else {
            if (!ch.active) {
                found = c;
                break;
            }
            if (ch.sound == id) same++;
        }
    }
    if (!(id == SND_COLLIDE && same >= MAX_COLLIDE_CHANNELS) && found >= 0) {
        Channel &ch = g_channels[found];
        ch.active = 1;
        ch.sound = id;
        ch.position = 0;
        ch.volume = volume > 1.0f ? 1.0f : volume;
    }
    SDL_UnlockAudio();
}

void mix_audio(void *userdata, Uint8 *stream, int len)
{
    (void)userdata;
    if (len <= 0) return;
    memset(stream, 0, (size_t)len);
    for (int c = 0; c < CHANNEL_COUNT; c++) {
        Channel &ch = g_channels[c];
        if (!ch.active) continue;
        if (ch.sound < 0 || ch.sound >= SOUND_COUNT || !g_sounds[ch.sound].loaded) {
            ch.active = 0;
            continue;
        }
        const SoundSample &s = g_sounds[ch.sound];
        uint32_t n = (uint32_t)len;
        if (ch.position + n > s.length) n = s.length - ch.position;
        if (n > 0)
            platform_mix_audio(stream, s.data + ch.position, n,
                               (int)(MIX_VOLUME_SCALE * ch.volume) * s_mix_volume /
                                   SOUND_VOLUME_FULL);
        ch.position += (uint32_t)len;
        if (ch.position >= s.length) ch.active = 0;
    }
}

void set_sound_volume(int32_t percent)
{
    if (percent < 0) percent = 0;
    if (percent > SOUND_VOLUME_FULL) percent = SOUND_VOLUME_FULL;
    if (g_audio_open) SDL_LockAudio();
    s_mix_volume = percent;
    if (g_audio_open) SDL_UnlockAudio();
}
