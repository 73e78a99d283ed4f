// The few calls that differ between operating systems, kept in one place so
// that the rest of the game builds unchanged on Linux and Windows.
#pragma once

#include <stdio.h>

// Shows a web address in the user's browser. On Linux this starts xdg-open
// with the address as its single argument (never through a shell). Returns 1
// when the browser could be started.
int open_link(const char *address);

// Sets an environment variable of this process, or removes it when value is
// NULL; returns 0 on success.
int platform_setenv(const char *name, const char *value);

// SDL's audio drivers to try in turn when the one SDL chose cannot open the
// device, ending with NULL (on Windows SDL does not move on from DirectSound
// to waveOut by itself).
const char *const *platform_audio_fallbacks();

// Changes the working directory; returns 0 on success.
int platform_chdir(const char *path);

// Pushes a flushed stream's data through to the disk; returns 0 on success.
int platform_sync_file(FILE *f);
// Renames from over to, replacing any file of that name in one step, and
// makes the rename itself durable; returns 0 on success.
int platform_replace_file(const char *from, const char *to);
