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

// Pushes a flushed stream's data through to the disk; returns 0 on success.
int platform_sync_file(FILE *f);
// Renames from over to, replacing any file of that name in one step, and
// makes the rename itself durable; returns 0 on success.
int platform_replace_file(const char *from, const char *to);

// 1 when a file (or folder) of that name exists.
int platform_file_exists(const char *path);
// 1 when path names a folder.
int platform_is_dir(const char *path);
// 1 for a path that does not depend on the working directory.
int platform_is_absolute(const char *path);
// Creates a folder and any missing parents (private to the user where the
// system has such a thing). Returns 0 when it exists afterwards, else -1 with
// the system's reason in reason.
int platform_make_dirs(const char *path, char *reason, size_t reason_size);
// The folder that holds the running executable. Returns 0, or -1 when it
// cannot be told.
int platform_exe_dir(char *out, size_t size);
