// Every call of the Windows build: the shell's link handler, the performance
// counter, files and folders through the Win32 API, the Roaming AppData known
// folder as the base of the player's folder, the game run again for the
// OpenGL check, and winmm asked whether the open pad is still plugged in.
//
// Paths are UTF-8 everywhere in the game, as SDL takes them. The program's
// manifest sets its ANSI code page to UTF-8 (Windows 10 1903 and later), so
// every narrow call takes UTF-8: these calls, and just as much the C
// library's fopen and remove in the rest of the game and SDL's own files
// (stdout.txt, the command line). Converting to UTF-16 here instead would
// leave those outside the platform layer in the old code page. The known
// folder exists only as a wide call: its answer is converted to the ANSI code
// page, which older Windows keeps as it was, so names within that page still
// work there.
#include "app/language.h"
#include "app/paths.h"
#include "app/platform.h"

#include <direct.h>
#include <errno.h>
#include <io.h>
#include <windows.h>
#include <SDL/SDL_syswm.h>
#include <knownfolders.h>
#include <mmsystem.h>
#include <shellapi.h>
#include <shlobj.h>
#include <ctype.h>
#include <limits.h>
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
    // A share's server and the share itself are never made, only what is below.
    for (size_t i = dir_walk_start(path) + 1; i <= len; i++) {
        if (i < len && part[i] != '/' && part[i] != '\\') continue;
        char keep = part[i];
        part[i] = 0;
        // A folder that is there is not made again: on a share the parents
        // may be there for the player to use but not to make.
        if (!platform_is_dir(part) && !CreateDirectoryA(part, NULL)) {
            DWORD error = GetLastError();
            if (error != ERROR_ALREADY_EXISTS) {
                snprintf(reason, reason_size, "Windows error %lu", (unsigned long)error);
                return -1;
            }
            if (!platform_is_dir(part)) {
                if (i == len)
                    snprintf(reason, reason_size, "a file stands in its place");
                else
                    snprintf(reason, reason_size, "a file stands in the place of %s", part);
                return -1;
            }
        }
        part[i] = keep;
    }
    if (!platform_is_dir(path)) {
        snprintf(reason, reason_size, "no such folder");
        return -1;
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
    char name[MAX_PATH * 4]; // UTF-8 takes up to four bytes a letter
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
    // Its stdout and stderr come through a pipe: the first line names the
    // renderer, or says why it failed.
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, NULL, TRUE};
    HANDLE from_child = NULL, to_parent = NULL;
    if (!CreatePipe(&from_child, &to_parent, &inherited, 0)) {
        snprintf(why, why_size, "no pipe: Windows error %lu", (unsigned long)GetLastError());
        return -1;
    }
    SetHandleInformation(from_child, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA start;
    memset(&start, 0, sizeof start);
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = to_parent;
    start.hStdError = to_parent;
    PROCESS_INFORMATION child;
    // SDL starts a program by emptying stdout.txt and stderr.txt beside it
    // and sending its output there: the copy must leave the game's own alone.
    char redirect[16];
    DWORD had = GetEnvironmentVariableA("SDL_STDIO_REDIRECT", redirect, sizeof redirect);
    SetEnvironmentVariableA("SDL_STDIO_REDIRECT", "0");
    BOOL started = CreateProcessA(exe, command, NULL, NULL, TRUE, 0, NULL, NULL, &start, &child);
    DWORD error = GetLastError();
    CloseHandle(to_parent);
    SetEnvironmentVariableA("SDL_STDIO_REDIRECT",
                            had > 0 && had < sizeof redirect ? redirect : NULL);
    if (!started) {
        CloseHandle(from_child);
        snprintf(why, why_size, "Windows error %lu", (unsigned long)error);
        return -1;
    }
    CloseHandle(child.hThread);
    char text[1024];
    DWORD have = 0;
    int result = 0, finished = 0;
    for (int waited = 0;; waited += 10) {
        // Reading as it comes keeps a talkative run from filling the pipe.
        DWORD ready = 0;
        while (PeekNamedPipe(from_child, NULL, 0, NULL, &ready, NULL) && ready > 0) {
            char chunk[512];
            DWORD got = 0;
            if (!ReadFile(from_child, chunk, sizeof chunk, &got, NULL) || got == 0) break;
            DWORD take = got < sizeof text - 1 - have ? got : (DWORD)(sizeof text - 1 - have);
            memcpy(text + have, chunk, take);
            have += take;
        }
        if (finished) break;
        if (WaitForSingleObject(child.hProcess, 10) == WAIT_OBJECT_0) {
            finished = 1; // one more read for what it wrote last
            continue;
        }
        if (waited >= timeout_ms) {
            TerminateProcess(child.hProcess, 1);
            WaitForSingleObject(child.hProcess, INFINITE);
            CloseHandle(child.hProcess);
            CloseHandle(from_child);
            snprintf(why, why_size, "no answer within %d ms", timeout_ms);
            return 0;
        }
    }
    text[have] = 0;
    // The first non-empty line, without its end.
    const char *line = text + strspn(text, "\r\n ");
    int line_length = (int)strcspn(line, "\r\n");
    DWORD code = 1;
    GetExitCodeProcess(child.hProcess, &code);
    if (code == 0) {
        result = 1;
        snprintf(why, why_size, "%.*s", line_length, line);
    } else {
        snprintf(why, why_size, "it ended with exit code 0x%lx%s%.*s", (unsigned long)code,
                 line_length ? ": " : "", line_length, line);
    }
    CloseHandle(child.hProcess);
    CloseHandle(from_child);
    return result;
}

// The run-time files lie beside the executable, as the zip unpacks them.
const char *platform_data_dir_from_exe()
{
    return "";
}

int platform_user_base_dir(char *out, size_t size)
{
    // Where the player's Roaming AppData really is, also when it was moved
    // (to a network share, a folder of another name); %APPDATA% may be stale.
    wchar_t *wide = NULL;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DONT_VERIFY, NULL, &wide))) {
        CoTaskMemFree(wide);
        return -1;
    }
    // Under a manifest's UTF-8 code page every name fits; under another code
    // page a name it cannot write, even by a look-alike letter, is no place
    // to keep files.
    BOOL lossy = FALSE;
    UINT page = GetACP();
    int utf8 = page == CP_UTF8;
    int n = WideCharToMultiByte(page, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, wide, -1, out,
                                size > INT_MAX ? INT_MAX : (int)size, NULL, utf8 ? NULL : &lossy);
    CoTaskMemFree(wide);
    return n > 0 && !lossy && platform_is_absolute(out) ? 0 : -1;
}

const char *platform_user_dir_name()
{
    return "Quambrel";
}

char platform_path_separator()
{
    return '\\';
}

int platform_absolute_path(const char *path, char *out, size_t size)
{
    DWORD n = GetFullPathNameA(path, (DWORD)size, out, NULL);
    return n > 0 && n < size ? 0 : -1;
}

// ---------------------------------------------------------------- [game pads]

// Classic SDL 1.2 counts pads only when its joystick subsystem starts, and
// goes on reading a pad pulled out as it last was. It reads them through
// winmm, numbering from 0 the joysticks that answered with their position
// and capabilities when it counted; winmm stops answering for one pulled out.

static unsigned winmm_count()
{
    return joyGetNumDevs();
}

static int winmm_position(unsigned joystick)
{
    JOYINFOEX info;
    memset(&info, 0, sizeof info);
    info.dwSize = sizeof info;
    info.dwFlags = JOY_RETURNALL;
    return joyGetPosEx(joystick, &info) == JOYERR_NOERROR;
}

static int winmm_capabilities(unsigned joystick)
{
    JOYCAPSA caps;
    return joyGetDevCapsA(joystick, &caps, sizeof caps) == JOYERR_NOERROR;
}

static const PlatformWinmmJoysticks winmm_joysticks = {winmm_count, winmm_position,
                                                       winmm_capabilities};
const PlatformWinmmJoysticks *g_winmm_joysticks = &winmm_joysticks;

#define SDL_PADS 16                       // SDL 1.2 numbers at most this many
static unsigned s_pad_joystick[SDL_PADS]; // winmm's joystick behind each of SDL's numbers
static int s_pads_counted;                // SDL's numbers 0 .. s_pads_counted - 1 are known

void platform_pads_counted()
{
    const PlatformWinmmJoysticks &j = *g_winmm_joysticks;
    s_pads_counted = 0;
    unsigned n = j.count();
    for (unsigned joystick = 0; joystick < n && s_pads_counted < SDL_PADS; joystick++)
        if (j.position(joystick) && j.capabilities(joystick))
            s_pad_joystick[s_pads_counted++] = joystick;
}

// What SDL would count now, asked of winmm as SDL asks: the same pads while
// the joysticks that answer are the ones it numbered, else -1 (count again).
int platform_live_pad_count()
{
    const PlatformWinmmJoysticks &j = *g_winmm_joysticks;
    int answering = 0;
    unsigned n = j.count();
    for (unsigned joystick = 0; joystick < n && answering < SDL_PADS; joystick++) {
        if (!j.position(joystick) || !j.capabilities(joystick)) continue;
        if (answering >= s_pads_counted || s_pad_joystick[answering] != joystick) return -1;
        answering++;
    }
    return answering == s_pads_counted ? answering : -1;
}

int platform_pad_plugged(int index)
{
    if (index < 0 || index >= s_pads_counted) return 1; // not one SDL counted: cannot tell
    return g_winmm_joysticks->position(s_pad_joystick[index]);
}

// Classic SDL 1.2 shows its screen surface as it is.
int platform_window_pixels(SDL_Surface *screen, WindowPixels *out)
{
    (void)screen;
    (void)out;
    return 0;
}

void platform_show_window_pixels() {}

void platform_preferred_languages(char *out, size_t size)
{
    if (size == 0) return;
    out[0] = 0;
    ULONG count = 0, length = 0;
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &length) || length == 0 ||
        length > 1024)
        return;
    WCHAR names[1024];
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names, &length)) return;
    static_assert(sizeof(WCHAR) == sizeof(uint16_t), "UTF-16 code units");
    windows_language_list((const uint16_t *)names, length, out, size);
}

// The link as UTF-16 text (CF_UNICODETEXT), which every program pastes.
int platform_share_link(const char *link, const char *code)
{
    (void)code;
    const int chars = MultiByteToWideChar(CP_UTF8, 0, link, -1, nullptr, 0);
    if (chars <= 0) return SHARE_FAILED;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)chars * sizeof(wchar_t));
    if (!memory) return SHARE_FAILED;
    wchar_t *text = (wchar_t *)GlobalLock(memory);
    if (!text) {
        GlobalFree(memory);
        return SHARE_FAILED;
    }
    MultiByteToWideChar(CP_UTF8, 0, link, -1, text, chars);
    GlobalUnlock(memory);
    // Opened for the game's window: a clipboard emptied with no owner takes no data.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    HWND window = SDL_GetWMInfo(&info) > 0 ? info.window : nullptr;
    if (!window || !OpenClipboard(window)) {
        GlobalFree(memory);
        return SHARE_FAILED;
    }
    EmptyClipboard();
    // Once set, the clipboard owns the memory.
    const int set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    if (!set) GlobalFree(memory);
    return set ? SHARE_COPIED : SHARE_FAILED;
}
