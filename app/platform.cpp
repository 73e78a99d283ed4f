// Operating-system calls: the browser launcher, the clock and sleep of the
// frame pacing, the working directory and the durable replacement of a saved file.
#include "app/platform.h"

#ifdef _WIN32
#include <direct.h>
#include <errno.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#include <ctype.h>
#include <string.h>

int open_link(const char *address)
{
    return (INT_PTR)ShellExecuteA(NULL, "open", address, "", "c:\\", SW_SHOWNORMAL) > 32;
}

uint64_t platform_microseconds()
{
    static LARGE_INTEGER frequency;
    if (!frequency.QuadPart) QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (uint64_t)(now.QuadPart / frequency.QuadPart * 1000000 +
                      now.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart);
}

void platform_sleep_microseconds(uint64_t microseconds)
{
    Sleep((DWORD)(microseconds / 1000));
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

int platform_file_exists(const char *path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

int platform_is_dir(const char *path)
{
    DWORD a = GetFileAttributesA(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

int platform_is_absolute(const char *path)
{
    if (!path || !path[0]) return 0;
    if (path[0] == '\\' || path[0] == '/') return 1;
    return isalpha((unsigned char)path[0]) && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

int platform_make_dirs(const char *path, char *reason, size_t reason_size)
{
    char part[4096];
    size_t len = strlen(path);
    if (len == 0 || len >= sizeof part) {
        snprintf(reason, reason_size, "path too long");
        return -1;
    }
    memcpy(part, path, len + 1);
    for (size_t i = 1; i <= len; i++) {
        if (i < len && part[i] != '/' && part[i] != '\\') continue;
        char keep = part[i];
        part[i] = 0;
        if (!(i == 2 && part[1] == ':') && !platform_is_dir(part) &&
            !CreateDirectoryA(part, NULL) && GetLastError() != ERROR_ALREADY_EXISTS) {
            snprintf(reason, reason_size, "Windows error %lu", (unsigned long)GetLastError());
            return -1;
        }
        part[i] = keep;
    }
    return 0;
}

int platform_exe_dir(char *out, size_t size)
{
    char path[4096];
    DWORD n = GetModuleFileNameA(NULL, path, sizeof path);
    if (n == 0 || n >= sizeof path) return -1;
    char *cut = strrchr(path, '\\');
    char *cut2 = strrchr(path, '/');
    if (cut2 > cut) cut = cut2;
    if (!cut) return -1;
    // A program in a drive's root keeps its backslash: "C:" alone would mean
    // that drive's current folder.
    cut[cut == path + 2 && path[1] == ':' ? 1 : 0] = 0;
    if (strlen(path) >= size) return -1;
    memcpy(out, path, strlen(path) + 1);
    return 0;
}

// Asked of the file system by making a file: a folder's read-only flag means
// nothing on Windows, and its permissions are too many to read.
int platform_dir_writable(const char *path)
{
    char name[MAX_PATH];
    if (!GetTempFileNameA(path, "qmb", 0, name)) return 0;
    DeleteFileA(name);
    return 1;
}

int platform_run_self(const char *option, int timeout_ms, char *why, size_t why_size)
{
    if (why_size > 0) why[0] = 0;
    char exe[4096];
    DWORD n = GetModuleFileNameA(NULL, exe, sizeof exe);
    char command[4200];
    if (n == 0 || n >= sizeof exe ||
        snprintf(command, sizeof command, "\"%s\" %s", exe, option) >= (int)sizeof command) {
        snprintf(why, why_size, "the game's own path is unknown");
        return -1;
    }
    STARTUPINFOA start;
    memset(&start, 0, sizeof start);
    start.cb = sizeof start;
    PROCESS_INFORMATION child;
    // SDL starts a program by emptying stdout.txt and stderr.txt beside it
    // and sending its output there: the copy must leave the game's own alone.
    char redirect[16];
    DWORD had = GetEnvironmentVariableA("SDL_STDIO_REDIRECT", redirect, sizeof redirect);
    SetEnvironmentVariableA("SDL_STDIO_REDIRECT", "0");
    BOOL started = CreateProcessA(exe, command, NULL, NULL, FALSE, 0, NULL, NULL, &start, &child);
    DWORD error = GetLastError();
    SetEnvironmentVariableA("SDL_STDIO_REDIRECT",
                            had > 0 && had < sizeof redirect ? redirect : NULL);
    if (!started) {
        snprintf(why, why_size, "Windows error %lu", (unsigned long)error);
        return -1;
    }
    CloseHandle(child.hThread);
    int result = 0;
    if (WaitForSingleObject(child.hProcess, (DWORD)timeout_ms) != WAIT_OBJECT_0) {
        TerminateProcess(child.hProcess, 1);
        WaitForSingleObject(child.hProcess, INFINITE);
        snprintf(why, why_size, "no answer within %d ms", timeout_ms);
    } else {
        DWORD code = 1;
        GetExitCodeProcess(child.hProcess, &code);
        if (code == 0)
            result = 1;
        else
            snprintf(why, why_size, "it ended with exit code 0x%lx", (unsigned long)code);
    }
    CloseHandle(child.hProcess);
    return result;
}

#else
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <signal.h>

extern char **environ;

#ifndef __EMSCRIPTEN__ // the browser build's own are in platform_web.cpp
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
#endif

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

#ifndef __EMSCRIPTEN__ // the browser build's own are in platform_web.cpp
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

#ifndef __EMSCRIPTEN__ // the browser build's own are in platform_web.cpp
int platform_exe_dir(char *out, size_t size)
{
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return -1;
    path[n] = 0;
    char *cut = strrchr(path, '/');
    if (!cut) return -1;
    // An executable in the root folder keeps its slash.
    cut[cut == path ? 1 : 0] = 0;
    if (strlen(path) >= size) return -1;
    memcpy(out, path, strlen(path) + 1);
    return 0;
}

// The first non-empty line of text, without its end, into line.
static void first_line(const char *text, char *line, size_t size)
{
    while (*text == '\n' || *text == '\r' || *text == ' ')
        text++;
    size_t len = strcspn(text, "\r\n");
    if (len >= size) len = size - 1;
    memcpy(line, text, len);
    line[len] = 0;
}

int platform_run_self(const char *option, int timeout_ms, char *why, size_t why_size)
{
    if (why_size > 0) why[0] = 0;
    // Its stdout and stderr come through a pipe: the first line says why it failed.
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        snprintf(why, why_size, "no pipe: %s", strerror(errno));
        return -1;
    }
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    char name[] = "quambrel";
    char *argv[] = {name, const_cast<char *>(option), nullptr};
    // Its exit status is wanted: no automatic reaping while it runs.
    struct sigaction keep, wait_for_it;
    memset(&wait_for_it, 0, sizeof wait_for_it);
    wait_for_it.sa_handler = SIG_DFL;
    sigaction(SIGCHLD, &wait_for_it, &keep);
    fflush(stdout);
    fflush(stderr);
    pid_t pid;
    int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        sigaction(SIGCHLD, &keep, nullptr);
        snprintf(why, why_size, "cannot start it: %s", strerror(spawned));
        return -1;
    }
    char text[1024];
    size_t have = 0;
    int status = 0, finished = 0;
    for (int waited = 0;; waited += 10) {
        // Reading as it comes keeps a talkative run from filling the pipe.
        char chunk[512];
        ssize_t got;
        while ((got = read(out[0], chunk, sizeof chunk)) > 0) {
            size_t take =
                (size_t)got < sizeof text - 1 - have ? (size_t)got : sizeof text - 1 - have;
            memcpy(text + have, chunk, take);
            have += take;
        }
        if (finished) break;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            finished = 1; // one more read for what it wrote last
            continue;
        }
        if (waited >= timeout_ms) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            close(out[0]);
            sigaction(SIGCHLD, &keep, nullptr);
            snprintf(why, why_size, "no answer within %d ms", timeout_ms);
            return 0;
        }
        platform_sleep_microseconds(10000);
    }
    close(out[0]);
    sigaction(SIGCHLD, &keep, nullptr);
    text[have] = 0;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return 1;
    char line[256];
    first_line(text, line, sizeof line);
    if (WIFSIGNALED(status))
        snprintf(why, why_size, "it ended with signal %d%s%s", WTERMSIG(status),
                 line[0] ? ": " : "", line);
    else
        snprintf(why, why_size, "it ended with exit code %d%s%s", WEXITSTATUS(status),
                 line[0] ? ": " : "", line);
    return 0;
}
#endif
#endif
