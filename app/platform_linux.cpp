// The calls of the Linux desktop alone: links opened by xdg-open, the
// executable found through /proc/self/exe, the game run again for the OpenGL
// check, and saved files made durable with fsync.
#include "app/platform.h"
#include "app/language.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h> // also environ, the environment passed on to a started program

int platform_open_link(const char *address)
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

int platform_remove_file(const char *path)
{
    return remove(path) == 0 || errno == ENOENT ? 0 : -1;
}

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
    char line[256];
    first_line(text, line, sizeof line);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        snprintf(why, why_size, "%s", line);
        return 1;
    }
    if (WIFSIGNALED(status))
        snprintf(why, why_size, "it ended with signal %d%s%s", WTERMSIG(status),
                 line[0] ? ": " : "", line);
    else
        snprintf(why, why_size, "it ended with exit code %d%s%s", WEXITSTATUS(status),
                 line[0] ? ": " : "", line);
    return 0;
}

// The compatibility layer runs over SDL 2, whose count of pads follows them
// as they come and go; classic SDL 1.2 has no SDL 2 under it.
int platform_live_pad_count()
{
    typedef int (*CountCall)();
    static CountCall count;
    static int looked;
    if (!looked) {
        looked = 1;
        void *sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
        if (sdl2) count = (CountCall)dlsym(sdl2, "SDL_NumJoysticks");
    }
    return count ? count() : -1;
}

void platform_pads_counted() {}

// SDL 2 under the compatibility layer drops a pad pulled out from its live count.
int platform_pad_plugged(int index)
{
    int live = platform_live_pad_count();
    return live < 0 || index < live;
}

// ---------------------------------------------------------------- [the window's pixels]
// The compatibility layer presents its screen surface by converting it into a
// texture and that texture into SDL 2's window surface, two passes over every
// pixel on every flip. The software path writes into SDL 2's window surface
// itself instead, with the one conversion it makes anyway, and shows it.

// The start of SDL 2's surface and pixel format records, as far as they are
// read here (SDL 2 keeps them as they are across its versions).
struct Sdl2Format {
    uint32_t format;
    void *palette;
    uint8_t bits_per_pixel;
    uint8_t bytes_per_pixel;
    uint8_t padding[2];
    uint32_t rmask, gmask, bmask, amask;
};
struct Sdl2Surface {
    uint32_t flags;
    Sdl2Format *format;
    int w, h;
    int pitch;
    void *pixels;
};

typedef void *(*WindowFromIdCall)(uint32_t id);
typedef Sdl2Surface *(*WindowSurfaceCall)(void *window);
typedef int (*UpdateWindowSurfaceCall)(void *window);

static struct {
    int looked;
    WindowFromIdCall from_id;
    WindowSurfaceCall surface;
    UpdateWindowSurfaceCall update;
    void *window;       // the layer's window, as last found
    uint32_t window_id; // and its number
} sdl2_window;

#define SDL2_WINDOW_IDS 256 // window numbers looked through; each window made takes the next

// The layer's one window: the same as last time while it lives, else the
// newest (a mode change may make the window anew).
static void *layer_window()
{
    if (!sdl2_window.looked) {
        sdl2_window.looked = 1;
        // Only while the layer presents by copying into the window surface
        // (see platform_prepare_video): a player's setting that has it
        // present through OpenGL would fight with writes into that surface.
        static const char *const settings[][2] = {{"SDL12COMPAT_OPENGL_SCALING", "0"},
                                                  {"SDL_FRAMEBUFFER_ACCELERATION", "0"},
                                                  {"SDL_RENDER_DRIVER", "software"}};
        for (const auto &setting : settings) {
            const char *value = getenv(setting[0]);
            if (!value || strcmp(value, setting[1]) != 0) return nullptr;
        }
        void *sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
        if (sdl2) {
            sdl2_window.from_id = (WindowFromIdCall)dlsym(sdl2, "SDL_GetWindowFromID");
            sdl2_window.surface = (WindowSurfaceCall)dlsym(sdl2, "SDL_GetWindowSurface");
            sdl2_window.update = (UpdateWindowSurfaceCall)dlsym(sdl2, "SDL_UpdateWindowSurface");
        }
    }
    if (!sdl2_window.from_id || !sdl2_window.surface || !sdl2_window.update) return nullptr;
    if (sdl2_window.window && sdl2_window.from_id(sdl2_window.window_id) == sdl2_window.window)
        return sdl2_window.window;
    sdl2_window.window = nullptr;
    for (uint32_t id = 1; id <= SDL2_WINDOW_IDS; id++) {
        void *w = sdl2_window.from_id(id);
        if (w) {
            sdl2_window.window = w;
            sdl2_window.window_id = id;
        }
    }
    return sdl2_window.window;
}

int platform_window_pixels(SDL_Surface *screen, WindowPixels *out)
{
    if (!screen || screen != SDL_GetVideoSurface() || (screen->flags & SDL_OPENGL)) return 0;
    void *window = layer_window();
    if (!window) return 0;
    // Made anew by SDL 2 after the window's size changed.
    Sdl2Surface *s = sdl2_window.surface(window);
    if (!s || !s->pixels || !s->format || s->w <= 0 || s->h <= 0) return 0;
    const Sdl2Format *f = s->format;
    if (f->bytes_per_pixel < 2 || f->bytes_per_pixel > 4) return 0;
    // A 16-bit screen surface was widened by SDL; a deeper one took the
    // game's own colours as they are.
    *out = {(uint8_t *)s->pixels, s->w, s->h, s->pitch, f->bytes_per_pixel,
            f->rmask, f->gmask, f->bmask, f->amask, screen->format->BytesPerPixel == 2};
    return 1;
}

void platform_show_window_pixels()
{
    if (sdl2_window.window) sdl2_window.update(sdl2_window.window);
}

void platform_preferred_languages(char *out, size_t size)
{
    posix_language_list(getenv("LANGUAGE"), getenv("LC_ALL"), getenv("LC_MESSAGES"), getenv("LANG"),
                        out, size);
}

// SDL 2 under the compatibility layer owns the X11 selection and answers
// for it from the events the game pumps every frame.
int platform_share_link(const char *link, const char *code)
{
    (void)code;
    typedef int (*SetClipboardCall)(const char *text);
    void *sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    SetClipboardCall set = sdl2 ? (SetClipboardCall)dlsym(sdl2, "SDL_SetClipboardText") : nullptr;
    if (!set || set(link) != 0) return SHARE_FAILED;
    return SHARE_COPIED;
}
