// Operating-system calls: the browser launcher and the working directory.
#include "app/platform.h"

#ifdef _WIN32
#include <direct.h>
#include <windows.h>
#include <shellapi.h>

int open_link(const char *address)
{
    return (INT_PTR)ShellExecuteA(NULL, "open", address, NULL, NULL, SW_SHOWNORMAL) > 32;
}

int platform_chdir(const char *path) { return _chdir(path); }

#else
#include <spawn.h>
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

int platform_chdir(const char *path) { return chdir(path); }
#endif
