// Small file and environment helpers shared by the unit tests, the same on
// Linux and Windows: temporary folders and their removal, whole-file reads,
// environment variables and the test program's own folder.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#ifdef _WIN32
#include <direct.h>
#include <process.h>
#include <stdlib.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <ftw.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>
#endif

namespace test_support
{

// A new empty folder whose name starts with `name`, in the system's folder
// for temporary files; empty when none could be made.
inline std::string make_temp_dir(const char *name)
{
#ifdef _WIN32
    char base[MAX_PATH + 1];
    DWORD len = GetTempPathA(sizeof base, base);
    if (len == 0 || len >= sizeof base) return "";
    static unsigned serial;
    for (int attempt = 0; attempt < 100; attempt++) {
        std::string dir = std::string(base) + name + "_" + std::to_string(_getpid()) + "_" +
                          std::to_string(GetTickCount()) + "_" + std::to_string(serial++);
        if (CreateDirectoryA(dir.c_str(), NULL)) return dir;
    }
    return "";
#else
    std::string dir = std::string("/tmp/") + name + "_XXXXXX";
    return mkdtemp(&dir[0]) ? dir : "";
#endif
}

// Creates one folder; returns 0 on success.
inline int make_dir(const char *path)
{
#ifdef _WIN32
    return _mkdir(path);
#else
    return mkdir(path, 0755);
#endif
}

#ifdef _WIN32
inline void remove_tree(const char *dir)
{
    std::string pattern = std::string(dir) + "\\*";
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(pattern.c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            std::string path = std::string(dir) + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
                SetFileAttributesA(path.c_str(), found.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                remove_tree(path.c_str());
            else
                DeleteFileA(path.c_str());
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }
    RemoveDirectoryA(dir);
}
#else
inline int remove_entry(const char *path, const struct stat *, int, struct FTW *)
{
    return remove(path);
}

// Removes a folder and everything in it.
inline void remove_tree(const char *dir)
{
    nftw(dir, remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}
#endif

inline bool exists(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0;
}

// Sets an environment variable for this process, replacing any value.
inline void set_env(const char *name, const char *value)
{
#ifdef _WIN32
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
}

// The folder holding the running test program, with a trailing separator;
// empty when it cannot be found.
inline std::string exe_dir()
{
    char path[4096];
#ifdef _WIN32
    DWORD n = GetModuleFileNameA(NULL, path, sizeof path);
    if (n == 0 || n >= sizeof path) return "";
    path[n] = 0;
    std::string p(path);
    return p.substr(0, p.find_last_of("\\/") + 1);
#else
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    path[n] = 0;
    std::string p(path);
    return p.substr(0, p.rfind('/') + 1);
#endif
}

// The whole file, or nothing when it does not open.
inline std::vector<uint8_t> read_bytes(const char *path)
{
    std::vector<uint8_t> b;
    FILE *f = fopen(path, "rb");
    if (!f) return b;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        b.insert(b.end(), buf, buf + n);
    fclose(f);
    return b;
}

// Copies run-time files (names relative to the run folder, such as
// "texture/1.tga") from the run folder the build generated beside the tests
// into dir, making subfolders; true when every one was copied.
inline bool copy_run_files(const std::string &dir, const std::vector<const char *> &names)
{
    std::string run = exe_dir() + "../run/";
    for (const char *name : names) {
        std::vector<uint8_t> b = read_bytes((run + name).c_str());
        if (b.empty()) return false;
        std::string to = dir + "/" + name;
        size_t cut = to.rfind('/');
        if (cut > dir.size() && !exists(to.substr(0, cut).c_str()) &&
            make_dir(to.substr(0, cut).c_str()) != 0)
            return false;
        FILE *f = fopen(to.c_str(), "wb");
        if (!f) return false;
        bool ok = fwrite(b.data(), 1, b.size(), f) == b.size();
        if (fclose(f) != 0) ok = false;
        if (!ok) return false;
    }
    return true;
}

} // namespace test_support
