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

// Pushes a flushed stream's data through to the disk; returns 0 on success,
// or -1 with errno set to the reason.
int platform_sync_file(FILE *f);
// Renames from over to, replacing any file of that name in one step, and
// makes the rename itself durable; returns 0 on success, or -1 with errno
// set to the reason.
int platform_replace_file(const char *from, const char *to);

// ---------------------------------------------------------------- [command line]

#define DEFAULT_MAX_FPS 60 // frames per second when the command line names no cap
#define MAX_FPS_LIMIT 10000

enum {
    COMMAND_LINE_OK = 0,
    COMMAND_LINE_ERROR = 2, // the process exit code of a usage error
};

// What the player asked for on the command line.
struct CommandLine {
    int max_fps; // frames per second at most; 0 = as fast as the machine allows
};

extern CommandLine g_command_line; // filled once by the entry point

// Reads argv[1..] over the defaults into out. Returns COMMAND_LINE_OK, or
// COMMAND_LINE_ERROR with a one-line reason (no newline) in message.
int parse_command_line(int argc, const char *const *argv, CommandLine *out, char *message,
                       int message_size);
