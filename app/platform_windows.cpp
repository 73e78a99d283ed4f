// Every call of the Windows build: the shell's link handler, the performance
// counter, files and folders through the Win32 API, %APPDATA% as the base of
// the player's folder, and the game run again for the OpenGL check.
#include "app/platform.h"

#include <direct.h>
#include <errno.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

int platform_open_link(const char *address)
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

int platform_remove_file(const char *path)
{
    if (DeleteFileA(path)) return 0;
    const DWORD e = GetLastError();
    return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? 0 : -1;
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

// The run-time files lie beside the executable, as the zip unpacks them.
const char *platform_data_dir_from_exe()
{
    return "";
}

int platform_user_base_dir(char *out, size_t size)
{
    const char *appdata = getenv("APPDATA");
    if (!appdata || !platform_is_absolute(appdata)) return -1;
    int n = snprintf(out, size, "%s", appdata);
    return n >= 0 && (size_t)n < size ? 0 : -1;
}

const char *platform_user_dir_name()
{
    return "Quambrel";
}

char platform_path_separator()
{
    return '\\';
}
