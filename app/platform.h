// The few calls that differ between operating systems, kept in one place so
// that the rest of the game builds unchanged on Linux and Windows.
#pragma once

#include <stdio.h>

// Shows a web address in the user's browser. On Linux this starts xdg-open
// with the address as its single argument (never through a shell). Returns 1
// when the browser could be started.
int open_link(const char *address);

// Changes the working directory; returns 0 on success.
int platform_chdir(const char *path);

// Pushes a flushed stream's data through to the disk; returns 0 on success,
// or -1 with errno set to the reason.
int platform_sync_file(FILE *f);
// Renames from over to, replacing any file of that name in one step, and
// makes the rename itself durable; returns 0 on success, or -1 with errno
// set to the reason.
int platform_replace_file(const char *from, const char *to);
