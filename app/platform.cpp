// Operating-system calls: the browser launcher, the working directory and
// the durable replacement of a saved file.
#include "app/platform.h"

#ifdef _WIN32
#include <direct.h>
#include <errno.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

int open_link(const char *address)
{
    return (INT_PTR)ShellExecuteA(NULL, "open", address, "", "c:\\", SW_SHOWNORMAL) > 32;
}

int platform_chdir(const char *path)
{
    return _chdir(path);
}

int platform_setenv(const char *name, const char *value)
{
    return _putenv_s(name, value ? value : "");
}

const char *const *platform_audio_fallbacks()
{
    static const char *const drivers[] = {"dsound", "waveout", NULL};
    return drivers;
}

int platform_sync_file(FILE *f)
{
    return _commit(_fileno(f));
}

// A plain rename fails on Windows when the target exists; MoveFileEx replaces
// it without a moment in which neither file is there.
int platform_replace_file(const char *from, const char *to)
{
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    // The C library's nearest reason, for the caller's message.
    DWORD e = GetLastError();
    if (e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION)
        errno = EACCES;
    else if (e == ERROR_DISK_FULL || e == ERROR_HANDLE_DISK_FULL)
        errno = ENOSPC;
    else if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND)
        errno = ENOENT;
    else
        errno = EIO;
    return -1;
}

#else
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#include <signal.h>

extern char **environ;

int open_link(const char *address)
{
    if (!address || !address[0]) return 0;
    // The address is one argument of xdg-open; no shell ever sees it.
    char prog[] = "xdg-open";
    char *argv[] = {prog, const_cast<char *>(address), nullptr};
    // Do not leave zombies behind: the child is not waited for.
    signal(SIGCHLD, SIG_IGN);
    pid_t pid;
    return posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ) == 0;
}

int platform_chdir(const char *path)
{
    return chdir(path);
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

int platform_sync_file(FILE *f)
{
    return fsync(fileno(f));
}

int platform_replace_file(const char *from, const char *to)
{
    if (rename(from, to) != 0) return -1;
    // The new directory entry reaches the disk only with the folder synced.
    char folder[4096] = ".";
    const char *slash = strrchr(to, '/');
    if (slash) {
        size_t len = (size_t)(slash - to);
        if (len == 0) len = 1; // a file in the root folder
        if (len >= sizeof folder) return 0;
        memcpy(folder, to, len);
        folder[len] = 0;
    }
    int fd = open(folder, O_RDONLY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
    return 0;
}
#endif
