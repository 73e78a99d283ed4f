// The lookup of every file the game reads or writes, for a game run from a
// folder of its run-time files and for an installed one.
#include "app/paths.h"
#include "app/platform.h"

#include <stdio.h>
#include <string.h>

FilePlaces g_places;

// Joins a folder and a relative name; returns 0 when it does not fit.
static int join_path(char *out, size_t size, const char *dir, const char *name)
{
    // The separator is left out when dir already ends in one, so "C:\\" and "font.bmp" give
    // "C:\\font.bmp".
    size_t len = strlen(dir);
    char system_separator = platform_path_separator();
    char separator[2] = {system_separator, 0};
    if (len > 0 && (dir[len - 1] == '/' || dir[len - 1] == system_separator))
        separator[0] = 0; // a drive's root such as "C:\\"
    // snprintf returns the length it wanted, so n >= size means out was cut; the caller gets 0 and
    // must not use out.
    int n = snprintf(out, size, "%s%s%s", dir, separator, name);
    return n >= 0 && (size_t)n < size;
}

int decide_file_places(const char *exe_dir, const char *user_base, int folder_writable)
{
    // Cleared first, so every early return below leaves working-directory mode.
    memset(&g_places, 0, sizeof g_places);
    char data[PATH_CAPACITY], marker[PATH_CAPACITY];
    if (!exe_dir || !exe_dir[0]) return 0;
    int installer_copy =
        join_path(marker, sizeof marker, exe_dir, INSTALLED_FILE) && platform_file_exists(marker);
    // A writable working directory holding the marker is used for everything, unless an
    // installer's file sits beside the executable.
    if (platform_file_exists(MARKER_FILE) && folder_writable && !installer_copy) return 0;
    const char *data_from_exe = platform_data_dir_from_exe();
    // An empty name from the platform means the data folder is the executable's own folder.
    int fits = data_from_exe[0] ? join_path(data, sizeof data, exe_dir, data_from_exe)
                                : snprintf(data, sizeof data, "%s", exe_dir) < (int)sizeof data;
    // Installed mode needs a data folder that holds the marker; otherwise the working directory is
    // used, even without the files.
    if (!fits || !platform_is_dir(data) || !join_path(marker, sizeof marker, data, MARKER_FILE) ||
        !platform_file_exists(marker))
        return 0;
    g_places.installed = 1;
    memcpy(g_places.data_dir, data, sizeof data);

    // From here the result is 1 either way; a failure only leaves can_save at 0, so user_file_path
    // gives null.
    if (!user_base || !user_base[0]) {
        fprintf(stderr, "quambrel: no home folder to keep saves in; nothing will be saved\n");
        return 1;
    }
    if (!join_path(g_places.user_dir, sizeof g_places.user_dir, user_base,
                   platform_user_dir_name())) {
        fprintf(stderr, "quambrel: the save folder's path is too long; nothing will be saved\n");
        // Emptied so that run_file_path's user_dir[0] test skips a cut path. When the folder
        // cannot be made, user_dir stays filled and run_file_path still looks there.
        g_places.user_dir[0] = 0;
        return 1;
    }
    char reason[256];
    if (platform_make_dirs(g_places.user_dir, reason, sizeof reason) != 0) {
        fprintf(stderr, "quambrel: cannot create %s (%s); nothing will be saved\n",
                g_places.user_dir, reason);
        return 1;
    }
    g_places.can_save = 1;
    return 1;
}

void find_file_places()
{
    char exe_dir[PATH_CAPACITY], user_base[PATH_CAPACITY];
    if (platform_exe_dir(exe_dir, sizeof exe_dir) != 0) exe_dir[0] = 0;
    int have_base = platform_user_base_dir(user_base, sizeof user_base) == 0;
    decide_file_places(exe_dir, have_base ? user_base : nullptr, platform_dir_writable("."));
    if (g_places.can_save) platform_load_user_dir(g_places.user_dir);
}

const char *run_file_path(const char *name, char *out, size_t size)
{
    if (g_places.installed) {
        // The player's copy wins only when it exists. The data folder's path is returned without
        // checking that the file exists.
        if (g_places.user_dir[0] && join_path(out, size, g_places.user_dir, name) &&
            platform_file_exists(out))
            return out;
        if (join_path(out, size, g_places.data_dir, name)) return out;
    }
    // Also reached when a joined path does not fit: the bare name, cut to size.
    snprintf(out, size, "%s", name);
    return out;
}

const char *user_file_path(const char *name, char *out, size_t size)
{
    if (!g_places.installed) {
        int n = snprintf(out, size, "%s", name);
        return n >= 0 && (size_t)n < size ? out : nullptr;
    }
    if (!g_places.can_save || !join_path(out, size, g_places.user_dir, name)) return nullptr;
    return out;
}

static int is_separator(char c)
{
    return c == '/' || c == '\\';
}

// The offset just past the name that starts at `from` and past one separator
// after it, if there is one.
static size_t skip_name(const char *path, size_t from)
{
    while (path[from] && !is_separator(path[from]))
        from++;
    // For "srv\sh" from 0, the name ends at 3 and 4 is returned.
    return path[from] ? from + 1 : from;
}

// A drive letter and its colon at `at`, with the separator after them.
static size_t skip_drive(const char *path, size_t at)
{
    char c = path[at];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) || path[at + 1] != ':') return at;
    // "C:x" gives at + 2; "C:\x" gives at + 3.
    return is_separator(path[at + 2]) ? at + 3 : at + 2;
}

size_t dir_walk_start(const char *path)
{
    if (!is_separator(path[0])) return skip_drive(path, 0);
    if (!is_separator(path[1])) return 1; // the current drive's root
    if ((path[2] == '?' || path[2] == '.') && is_separator(path[3])) {
        size_t drive = skip_drive(path, 4);
        if (drive != 4) return drive;
        // OR with 0x20 folds ASCII capitals, so "UNC" and "unc" both match. For "\\?\UNC\srv\sh\x"
        // this returns 15, the offset of x.
        if ((path[4] | 0x20) == 'u' && (path[5] | 0x20) == 'n' && (path[6] | 0x20) == 'c' &&
            is_separator(path[7]))
            return skip_name(path, skip_name(path, 8));
        return skip_name(path, 4);
    }
    // For "\\srv\sh\x", skip_name(2) gives 6 and skip_name(6) gives 9.
    return skip_name(path, skip_name(path, 2)); // \\server\share
}
