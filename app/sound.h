// Sound effects: the bank of five WAV effects loaded at start-up and the
// sixteen mixing channels shared with SDL's audio thread.
#pragma once

#include <SDL/SDL.h>
#include <stdint.h>

#define SND_LIGHTNING 0 // blocks becoming energized
#define SND_POINTS 1    // score count-up step, title chime
#define SND_LEVELUP 2   // level-up, secret mode unlocked
#define SND_WARNING 3   // drop timer running low
#define SND_COLLIDE 4   // hard impacts, volume from the impulse
#define SOUND_COUNT 5

#define CHANNEL_COUNT 16
#define MAX_COLLIDE_CHANNELS 5 // collision sounds counted as playing at once

// Device format; every loaded WAV is converted to it.
#define AUDIO_RATE 22050
#define AUDIO_SAMPLES 1024 // per device buffer: 2048 bytes, about 46 ms

#define SOUND_MAX_CHANNELS 8         // channels a WAV file may have; all are mixed to one
#define SOUND_MAX_SAMPLES (1u << 28) // device samples in one sound: about 3 hours

struct SoundSample {
    int32_t loaded;  // 1 when the file was read (and converted)
    uint8_t *data;   // 16-bit signed little-endian mono samples at AUDIO_RATE; from malloc,
                     // kept until the process ends
    uint32_t length; // bytes, a whole number of samples
};

struct Channel {
    int32_t active;    // 0/1
    int32_t sound;     // SND_ identifier
    uint32_t position; // byte offset of the next byte to play
    float volume;      // 0..1 (larger requests are stored as 1)
};

// The bank is written only before the callback starts; the channels only
// under SDL's audio lock (which SDL also holds around every callback).
extern SoundSample g_sounds[SOUND_COUNT];
extern Channel g_channels[CHANNEL_COUNT];
extern int32_t g_audio_open; // 1 once the device is open and the bank loaded

extern const char *const g_sound_files[SOUND_COUNT]; // "lightnin.wav" ... by identifier

// Opens the audio device and loads the bank; a failed device leaves the game silent.
void init_sound();
// Opens the audio device in the format of `want`. When SDL's driver cannot,
// tries each driver of the NULL-ended list `fallbacks` in turn (skipping the
// one that failed) with a line on stderr, and leaves SDL_AUDIODRIVER as it
// found it. Returns 1 when the device is open.
int open_audio_device(SDL_AudioSpec *want, const char *const *fallbacks);
// The device format the game asks for: 16-bit mono at AUDIO_RATE, mixed by
// mix_audio.
void game_audio_spec(SDL_AudioSpec *want);
// Loads one WAV file into a bank entry, converted to the device format:
// 8-, 16-, 24- or 32-bit PCM, 32- or 64-bit float, mu-law, A-law, IMA or MS
// ADPCM or GSM, at any rate libsamplerate converts (AUDIO_RATE / 256 up to
// AUDIO_RATE x 256), with up to SOUND_MAX_CHANNELS channels averaged to one.
// A file in the device format loads sample for sample. Returns 1 on success;
// on failure the entry is left not loaded and one line on stderr names the
// file and the reason.
int load_sound(SoundSample *sample, const char *path);
// Starts (or, for SND_POINTS, restarts) a sound on a channel; a request that
// finds no channel is dropped. Safe whenever sound is off or unavailable.
void play_sound(int32_t id, float volume);
// SDL's callback: fills len bytes of stream with every active channel mixed,
// each at its own volume times the sound volume.
void mix_audio(void *userdata, Uint8 *stream, int len);
// The sound volume the mix is scaled by from its next buffer on, the
// sounds already playing included: percent 0..SOUND_VOLUME_FULL ("Sound
// Volume", g_sound_volume), clamped. Safe whenever sound is off.
void set_sound_volume(int32_t percent);
