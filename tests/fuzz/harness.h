// What every fuzz target shares: a private working folder for the files the
// game reads by fixed names, the writer of the seed corpus, and the check
// that stops the fuzzer with a report.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <vector>

// Each target defines this beside LLVMFuzzerTestOneInput: it writes a few
// valid files into the working folder, with fuzz_write_file or by renaming
// what the game's own savers wrote. It runs instead of fuzzing when
// QUAMBREL_FUZZ_SEEDS names a folder, which is then the working folder.
void fuzz_write_seeds();

// The full path of a file in the target's folder: a private temporary
// folder while fuzzing, the seed folder while writing seeds.
const char *fuzz_path(const char *name);
// Replaces that file with the bytes.
void fuzz_write_file(const char *name, const uint8_t *data, size_t size);
// Renames a file in the seed folder; aborts when that fails.
void fuzz_rename(const char *from, const char *to);
// Runs a reader of fixed names with the target's folder as the working
// folder, and moves back (the fuzzer's own paths may be relative).
void fuzz_load_in_folder(void (*load)());

// The whole of a file, empty when it cannot be opened.
std::vector<uint8_t> fuzz_read_all(const char *name);

// Reads a little-endian int32 at offset, or gives fallback when the input
// does not hold all four bytes.
int32_t fuzz_i32(const uint8_t *data, size_t size, size_t offset, int32_t fallback);

[[noreturn]] void fuzz_fail(const char *what, const char *file, int line);

// A broken expectation aborts, which the fuzzer reports as a crash.
#define FUZZ_CHECK(cond) ((cond) ? (void)0 : fuzz_fail(#cond, __FILE__, __LINE__))
