// The list of generated run-time files and the writing of them into the run
// folder, where the game opens them by plain relative names.
#include "tools/assets.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <direct.h>
#endif

#ifndef QUAMBREL_FONT_FILE
#define QUAMBREL_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

const char *g_font_file = QUAMBREL_FONT_FILE;

const char *const g_asset_names[ASSET_COUNT] = {
    "font.bmp",     "texture/1.tga", "texture/2.tga", "texture/3.tga", "bgtitle.bmp", "bg.bmp",
    "quambrel.bmp", "lightnin.wav",  "points.wav",    "levelup.wav",   "warning.wav", "collide.wav",
};

int make_asset(int id, std::vector<uint8_t> *out)
{
    out->clear();
    switch (id) {
    case ASSET_FONT:
        return make_font(out);
    case ASSET_BLOCK_FRESH:
        make_block_picture(0, out);
        return 1;
    case ASSET_BLOCK_LANDED:
        make_block_picture(1, out);
        return 1;
    case ASSET_BLOCK_ENERGIZED:
        make_block_picture(2, out);
        return 1;
    case ASSET_TITLE_BACKDROP:
        make_title_backdrop(out);
        return 1;
    case ASSET_GAME_BACKDROP:
        make_game_backdrop(out);
        return 1;
    case ASSET_ICON:
        make_icon(out);
        return 1;
    case ASSET_LIGHTNING:
    case ASSET_POINTS:
    case ASSET_LEVELUP:
    case ASSET_WARNING:
    case ASSET_COLLIDE:
        make_sound(id, out);
        return 1;
    default:
        return 0;
    }
}

static int make_folder(const char *path)
{
#ifdef _WIN32
    int made = _mkdir(path); // built for Windows for the unit tests
#else
    int made = mkdir(path, 0777);
#endif
    if (made == 0 || errno == EEXIST) return 1;
    fprintf(stderr, "gen_assets: cannot create %s: %s\n", path, strerror(errno));
    return 0;
}

static int write_bytes(const char *path, const std::vector<uint8_t> &bytes)
{
    FILE *f = fopen(path, "wb");
    if (!f) {
        fprintf(stderr, "gen_assets: cannot write %s: %s\n", path, strerror(errno));
        return 0;
    }
    size_t written = fwrite(bytes.data(), 1, bytes.size(), f);
    if (fclose(f) != 0 || written != bytes.size()) {
        fprintf(stderr, "gen_assets: cannot write %s\n", path);
        return 0;
    }
    return 1;
}

int write_assets(const char *dir)
{
    char path[4096];
    if (!make_folder(dir)) return 0;
    snprintf(path, sizeof path, "%s/texture", dir);
    if (!make_folder(path)) return 0;
    std::vector<uint8_t> bytes;
    for (int id = 0; id < ASSET_COUNT; id++) {
        if (!make_asset(id, &bytes)) {
            fprintf(stderr, "gen_assets: cannot make %s\n", g_asset_names[id]);
            return 0;
        }
        snprintf(path, sizeof path, "%s/%s", dir, g_asset_names[id]);
        if (!write_bytes(path, bytes)) return 0;
    }
    return 1;
}

// ICON_PNG_SIZES in the desktop's theme layout, DIR/hicolor/NxN/apps/quambrel.png,
// and WEB_ICON_SIZES as DIR/web/quambrel-N.png.
int write_icons(const char *dir)
{
    char path[4096];
    if (!make_folder(dir)) return 0;
    snprintf(path, sizeof path, "%s/hicolor", dir);
    if (!make_folder(path)) return 0;
    std::vector<uint8_t> bytes;
    for (int32_t size : ICON_PNG_SIZES) {
        snprintf(path, sizeof path, "%s/hicolor/%dx%d", dir, (int)size, (int)size);
        if (!make_folder(path)) return 0;
        snprintf(path, sizeof path, "%s/hicolor/%dx%d/apps", dir, (int)size, (int)size);
        if (!make_folder(path)) return 0;
        make_icon_png(size, &bytes);
        snprintf(path, sizeof path, "%s/hicolor/%dx%d/apps/quambrel.png", dir, (int)size,
                 (int)size);
        if (bytes.empty() || !write_bytes(path, bytes)) return 0;
    }
    snprintf(path, sizeof path, "%s/web", dir);
    if (!make_folder(path)) return 0;
    for (int32_t size : WEB_ICON_SIZES) {
        make_web_icon_png(size, &bytes);
        snprintf(path, sizeof path, "%s/web/quambrel-%d.png", dir, (int)size);
        if (bytes.empty() || !write_bytes(path, bytes)) return 0;
    }
    return 1;
}
