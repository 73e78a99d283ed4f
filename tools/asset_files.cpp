// The list of generated run-time files and the writing of them into the run
// folder, where the game opens them by plain relative names.
#include "tools/assets.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <dirent.h>
#endif
#ifdef _WIN32
#include <direct.h>
#endif

#ifndef QUAMBREL_FONT_FILE
// The build can point at a different font by defining this macro; the path is only read when the
// font and glyph pictures are rendered.
#define QUAMBREL_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

#ifndef QUAMBREL_CJK_FONT_FILE
#define QUAMBREL_CJK_FONT_FILE "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
#endif

// These are plain pointers rather than constants, so a caller can point them at other fonts before
// any font picture is made.
const char *g_font_file = QUAMBREL_FONT_FILE;
const char *g_cjk_font_file = QUAMBREL_CJK_FONT_FILE;

// Entries must stay in asset id order, since make_asset and write_assets index this table by id;
// the names under "texture/" depend on write_assets creating that subfolder first.
const char *const g_asset_names[ASSET_COUNT] = {
    "font.bmp",     "texture/1.tga", "texture/2.tga", "texture/3.tga", "bgtitle.bmp", "bg.bmp",
    "quambrel.bmp", "lightnin.wav",  "points.wav",    "levelup.wav",   "warning.wav", "collide.wav",
};

// Returns 1 with the file's bytes in out, or 0 for an unknown id or when make_font fails; out is
// cleared first, so it is empty after a font failure.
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

static int write_bytes(const std::string &path, const void *bytes, size_t size)
{
    FILE *f = fopen(path.c_str(), "wb");
    // A short write counts as failure, and so does a failing fclose, since buffered bytes may only
    // reach the file when it is closed.
    int ok = f && fwrite(bytes, 1, size, f) == size;
    if (f && fclose(f) != 0) ok = 0;
    if (!ok) fprintf(stderr, "gen_assets: cannot write %s\n", path.c_str());
    return ok;
}

// Collects every code point from 0xA0 up found in the .po files of po_dir, lets finish_glyph_codes
// add the language names, sort, deduplicate and cap the list, then writes glyphs.bmp and
// glyphs.txt into dir, which must already exist.
int write_glyphs(const char *dir, const char *po_dir)
{
    std::vector<uint32_t> codes;
    DIR *d = opendir(po_dir);
    if (!d) {
        fprintf(stderr, "gen_assets: cannot read the folder %s\n", po_dir);
        return 0;
    }
    std::vector<std::string> names;
    while (struct dirent *e = readdir(d)) {
        size_t n = strlen(e->d_name);
        // The length check keeps a bare ".po" name out; names are gathered first and the files
        // read only after the folder is closed.
        if (n > 3 && !strcmp(e->d_name + n - 3, ".po")) names.push_back(e->d_name);
    }
    closedir(d);
    for (const std::string &name : names) {
        std::string path = std::string(po_dir) + "/" + name, text;
        FILE *f = fopen(path.c_str(), "rb");
        // A .po file that cannot be opened is skipped, so its characters are simply left out.
        if (!f) continue;
        char buf[65536];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            text.append(buf, n);
        fclose(f);
        add_glyph_codes(text.data(), text.size(), &codes);
    }
    finish_glyph_codes(&codes);
    std::vector<uint8_t> picture;
    std::string table;
    if (!make_glyphs(codes, &picture, &table)) return 0;
    // The && means glyphs.txt is only written once glyphs.bmp succeeded.
    return write_bytes(std::string(dir) + "/glyphs.bmp", picture.data(), picture.size()) &&
           write_bytes(std::string(dir) + "/glyphs.txt", table.data(), table.size());
}

static int make_folder(const char *path)
{
#ifdef _WIN32
    int made = _mkdir(path); // built for Windows for the unit tests
#else
    int made = mkdir(path, 0777);
#endif
    // errno is only read when the call failed; an existing folder is accepted, so the tool can run
    // again into the same place.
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
    // fclose runs before the length check, so the file is closed even after a short write.
    if (fclose(f) != 0 || written != bytes.size()) {
        fprintf(stderr, "gen_assets: cannot write %s\n", path);
        return 0;
    }
    return 1;
}

int write_assets(const char *dir)
{
    char path[4096];
    // Both folders are made up front; the first asset that cannot be made or written stops the
    // run, and the files after it are not written.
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
    // Each level is made separately, since make_folder creates only one; for size 48 the file
    // lands in DIR/hicolor/48x48/apps/quambrel.png.
    for (int32_t size : ICON_PNG_SIZES) {
        snprintf(path, sizeof path, "%s/hicolor/%dx%d", dir, (int)size, (int)size);
        if (!make_folder(path)) return 0;
        snprintf(path, sizeof path, "%s/hicolor/%dx%d/apps", dir, (int)size, (int)size);
        if (!make_folder(path)) return 0;
        make_icon_png(size, &bytes);
        snprintf(path, sizeof path, "%s/hicolor/%dx%d/apps/quambrel.png", dir, (int)size,
                 (int)size);
        // An empty encoding is treated as a failure rather than written as an empty file.
        if (bytes.empty() || !write_bytes(path, bytes)) return 0;
    }
    snprintf(path, sizeof path, "%s/web", dir);
    if (!make_folder(path)) return 0;
    for (int32_t size : WEB_ICON_SIZES) {
        // The web icons use the palette PNG encoder, unlike the theme icons above.
        make_web_icon_png(size, &bytes);
        snprintf(path, sizeof path, "%s/web/quambrel-%d.png", dir, (int)size);
        if (bytes.empty() || !write_bytes(path, bytes)) return 0;
    }
    return 1;
}
