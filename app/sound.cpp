// Sound: opening the audio device, loading and converting the five effects,
// claiming channels for requests, and the mixing callback on the audio thread.
#include "app/sound.h"
#include "app/app.h"
#include "app/platform.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

SoundSample g_sounds[SOUND_COUNT];
Channel g_channels[CHANNEL_COUNT];
int32_t g_audio_open;

const char *const g_sound_files[SOUND_COUNT] = {"lightnin.wav", "points.wav", "levelup.wav",
                                                "warning.wav", "collide.wav"};

// Half of SDL's mixing maximum (128) at volume 1, leaving headroom for
// several sounds at once.
#define MIX_VOLUME_SCALE 64

int load_sound(SoundSample *sample, const char *path)
{
    sample->loaded = 0;
    sample->data = NULL;
    sample->length = 0;
    SDL_AudioSpec wav_format;
    Uint8 *buf = NULL;
    Uint32 len = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromFile(path, "rb"), 1, &wav_format, &buf, &len)) return 0;

    // Our own copy in every case, so every bank entry is freed the same way.
    SDL_AudioCVT cvt;
    int need = SDL_BuildAudioCVT(&cvt, wav_format.format, wav_format.channels, wav_format.freq,
                                 AUDIO_S16LSB, 1, AUDIO_RATE);
    if (need < 0) {
        SDL_FreeWAV(buf);
        return 0;
    }
    // The converter works in place and may need len * len_mult bytes.
    size_t room = (size_t)len * (size_t)(need > 0 && cvt.len_mult > 1 ? cvt.len_mult : 1);
    Uint8 *data = (Uint8 *)malloc(room > 0 ? room : 1);
    if (!data) {
        SDL_FreeWAV(buf);
        return 0;
    }
    // A file whose data chunk is empty comes back without a buffer.
    if (len > 0) memcpy(data, buf, len);
    SDL_FreeWAV(buf);
    uint32_t length = len;
    if (need > 0) {
        cvt.buf = data;
        cvt.len = (int)len;
        if (SDL_ConvertAudio(&cvt) != 0 || cvt.len_cvt < 0) {
            free(data);
            return 0;
        }
        length = (uint32_t)cvt.len_cvt;
    }
    sample->data = data;
    sample->length = length & ~1u; // whole 16-bit samples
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

void init_sound()
{
    SDL_AudioSpec want;
    memset(&want, 0, sizeof want);
    want.freq = AUDIO_RATE;
    want.format = AUDIO_S16LSB;
    want.channels = 1;
    want.samples = AUDIO_SAMPLES;
    want.callback = mix_audio;
    want.userdata = NULL;
    // Asking for no obtained format makes SDL convert to ours, so the
    // callback always sees 16-bit mono at AUDIO_RATE.
    // A driver the player named is the only one tried.
    if (!open_audio_device(&want, getenv("SDL_AUDIODRIVER") ? NULL : platform_audio_fallbacks()))
        return;
    for (int id = 0; id < SOUND_COUNT; id++)
        load_sound(&g_sounds[id], g_sound_files[id]);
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
            SDL_MixAudio(stream, s.data + ch.position, n, (int)(MIX_VOLUME_SCALE * ch.volume));
        ch.position += (uint32_t)len;
        if (ch.position >= s.length) ch.active = 0;
    }
}
