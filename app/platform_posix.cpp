// The calls Linux and the browser share, through POSIX: the clock and sleep of
// the frame pacing, the environment, the working directory, files and
// folders, and the per-user base folder from XDG_DATA_HOME or HOME.
#include "app/platform.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

uint64_t platform_microseconds()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint64_t)t.tv_sec * 1000000u + (uint64_t)t.tv_nsec / 1000u;
}

void platform_sleep_microseconds(uint64_t microseconds)
{
    struct timespec t;
    t.tv_sec = (time_t)(microseconds / 1000000u);
    t.tv_nsec = (long)(microseconds % 1000000u) * 1000;
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

int platform_chdir(const char *path)
{
    return chdir(path);
}

int platform_absolute_path(const char *path, char *out, size_t size)
{
    char folder[4096] = "";
    if (path[0] != '/' && !getcwd(folder, sizeof folder)) return -1;
    int n = snprintf(out, size, "%s%s%s", folder, folder[0] ? "/" : "", path);
    return n >= 0 && (size_t)n < size ? 0 : -1;
}

int platform_setenv(const char *name, const char *value)
{
    return value ? setenv(name, value, 1) : unsetenv(name);
}

// SDL picks among the drivers itself.
const char *const *platform_audio_fallbacks()
{
    static const char *const none[] = {NULL};
    return none;
}

int platform_file_exists(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0;
}

int platform_is_dir(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

int platform_is_absolute(const char *path)
{
    return path && path[0] == '/';
}

int platform_make_dirs(const char *path, char *reason, size_t reason_size)
{
    char part[4096];
    size_t len = strlen(path);
    if (len == 0 || len >= sizeof part) {
        snprintf(reason, reason_size, "%s", strerror(ENAMETOOLONG));
        return -1;
    }
    memcpy(part, path, len + 1);
    for (size_t i = 1; i <= len; i++) {
        if (i < len && part[i] != '/') continue;
        part[i] = 0;
        if (mkdir(part, 0700) != 0 && errno != EEXIST) {
            snprintf(reason, reason_size, "%s", strerror(errno));
            return -1;
        }
        part[i] = i < len ? '/' : 0;
    }
    if (!platform_is_dir(path)) {
        snprintf(reason, reason_size, "%s", strerror(ENOTDIR));
        return -1;
    }
    return 0;
}

int platform_dir_writable(const char *path)
{
    return access(path, W_OK) == 0;
}

// Debian's layout for games: the executable in games/, its files in
// share/games/quambrel/ (the browser lays out its packed files the same way).
const char *platform_data_dir_from_exe()
{
    return "../share/games/quambrel";
}

int platform_user_base_dir(char *out, size_t size)
{
    const char *xdg = getenv("XDG_DATA_HOME");
    const char *home = getenv("HOME");
    int n;
    if (xdg && platform_is_absolute(xdg)) {
        n = snprintf(out, size, "%s", xdg);
    } else if (home && home[0]) {
        size_t len = strlen(home);
        n = snprintf(out, size, "%s%s.local/share", home, home[len - 1] == '/' ? "" : "/");
    } else {
        return -1;
    }
    return n >= 0 && (size_t)n < size ? 0 : -1;
}

const char *platform_user_dir_name()
{
    return "quambrel";
}

char platform_path_separator()
{
    return '/';
}
