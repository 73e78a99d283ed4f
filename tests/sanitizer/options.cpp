// Report settings built into every program of the sanitized build, so that
// the unit tests, the tools and the game itself end with a failing exit code
// on any report, however they are started. ASAN_OPTIONS and the like are
// read after these and win.

extern "C" __attribute__((visibility("default"), used)) const char *__asan_default_options()
{
    return "exitcode=86:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:"
           "check_initialization_order=1";
}

extern "C" __attribute__((visibility("default"), used)) const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

extern "C" __attribute__((visibility("default"), used)) const char *__tsan_default_options()
{
    return "exitcode=86:halt_on_error=1:second_deadlock_stack=1";
}

// SDL 2 under the 1.2 layer keeps a few allocations of a video mode set again
// until the process ends; they are the library's, not the game's.
extern "C" __attribute__((visibility("default"), used)) const char *__lsan_default_suppressions()
{
    return "leak:libSDL2\n";
}
