// The fuzz targets' shared start-up: either write the seed corpus and stop,
// or make a private temporary folder where each input becomes the file the
// reader under test opens by name.
#include "harness.h"
#include "app/app.h"

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

// This holds the absolute path of the target's folder: the seed folder in seed mode, the mkdtemp
// folder otherwise.
static char private_dir[4096];
static char home_dir[4096]; // the working folder the fuzzer started in
// fuzz_path returns this one buffer, so each call overwrites the last result. fuzz_write_file also
// calls fuzz_path, so a path that must outlive it has to be copied.
static char path_buffer[8192];

static int remove_entry(const char *path, const struct stat *, int, struct FTW *)
{
    // A nonzero return from remove ends the walk early.
    return remove(path);
}

static void remove_private_dir()
{
    // FTW_DEPTH visits a folder's contents before the folder itself, so each folder is empty when
    // removed. FTW_PHYS walks links rather than their targets.
    if (private_dir[0]) nftw(private_dir, remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

void fuzz_fail(const char *what, const char *file, int line)
{
    fprintf(stderr, "fuzz check failed at %s:%d: %s\n", file, line, what);
    abort();
}

const char *fuzz_path(const char *name)
{
    snprintf(path_buffer, sizeof path_buffer, "%s/%s", private_dir, name);
    return path_buffer;
}

void fuzz_write_file(const char *name, const uint8_t *bytes, size_t size)
{
    // The full path is what perror reports below.
    name = fuzz_path(name);
    FILE *f = fopen(name, "wb");
    if (!f) {
        perror(name);
        abort();
    }
    // A size of 0 skips fwrite and leaves an empty file.
    if (size && fwrite(bytes, 1, size, f) != size) {
        perror(name);
        abort();
    }
    if (fclose(f) != 0) {
        perror(name);
        abort();
    }
}

void fuzz_rename(const char *from, const char *to)
{
    // Both names are relative to the working folder, which is the seed folder while seeds are
    // written.
    if (rename(from, to) != 0) {
        perror(from);
        abort();
    }
}

void fuzz_load_in_folder(void (*load)())
{
    // The readers open fixed relative names, so they must run inside the folder. Going back
    // afterwards keeps the fuzzer's own relative paths valid.
    if (chdir(private_dir) != 0) fuzz_fail("cannot enter the private folder", __FILE__, __LINE__);
    load();
    if (chdir(home_dir) != 0) fuzz_fail("cannot go back to the start folder", __FILE__, __LINE__);
}

std::vector<uint8_t> fuzz_read_all(const char *name)
{
    std::vector<uint8_t> b;
    FILE *f = fopen(name, "rb");
    if (!f) return b;
    int c;
    while ((c = fgetc(f)) != EOF)
        b.push_back((uint8_t)c);
    fclose(f);
    return b;
}

int32_t fuzz_i32(const uint8_t *data, size_t size, size_t offset, int32_t fallback)
{
    // Checking offset > size first keeps size - offset from wrapping. For example, size 6 with
    // offset 3 leaves 3 bytes and gives the fallback.
    if (offset > size || size - offset < 4) return fallback;
    const uint8_t *p = data + offset;
    // The bytes are joined as unsigned before the cast, so no shift reaches a signed sign bit.
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 |
                     (uint32_t)p[3] << 24);
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // No window and no OpenGL context: textures take the software path.
    g_video.use_opengl = 0;

    const char *seeds = getenv("QUAMBREL_FUZZ_SEEDS");
    if (seeds && seeds[0]) {
        // The result is ignored so that an existing folder is also accepted; the chdir below
        // catches a real failure.
        mkdir(seeds, 0755);
        if (chdir(seeds) != 0 || !getcwd(private_dir, sizeof private_dir)) {
            perror(seeds);
            exit(1);
        }
        // The process exits before any fuzzing, and no cleanup is registered, so the seed folder
        // stays.
        fuzz_write_seeds();
        exit(0);
    }

    const char *tmp = getenv("TMPDIR");
    // The XXXXXX is the part mkdtemp replaces.
    snprintf(private_dir, sizeof private_dir, "%s/quambrel-fuzz-XXXXXX",
             tmp && tmp[0] ? tmp : "/tmp");
    char made[4096];
    // mkdtemp rewrites its argument in place. realpath then turns the result into an absolute path
    // without links in private_dir.
    snprintf(made, sizeof made, "%s", private_dir);
    if (!getcwd(home_dir, sizeof home_dir) || !mkdtemp(made) || !realpath(made, private_dir)) {
        perror(made);
        exit(1);
    }
    // Only this temporary folder is removed at exit.
    atexit(remove_private_dir);
    return 0;
}
