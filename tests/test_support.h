// Small file helpers shared by the unit tests: whole-file reads and the
// removal of a test's temporary folder (without a shell).
#pragma once

#include <ftw.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/stat.h>
#include <vector>

namespace test_support {

inline int remove_entry(const char *path, const struct stat *, int, struct FTW *)
{
    return remove(path);
}

// Removes a folder and everything in it.
inline void remove_tree(const char *dir) { nftw(dir, remove_entry, 16, FTW_DEPTH | FTW_PHYS); }

inline bool exists(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0;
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

} // namespace test_support
