// Writes the game's run-time files (font, block pictures, backdrops, icon and
// sounds) into a run folder. The build runs it; the output is the same on
// every run.
//
//   gen_assets [--font FILE.ttf] RUN_FOLDER
//   gen_assets --glyphs RUN_FOLDER PO_FOLDER [--font F.ttf] [--cjk-font F.ttc]
//                                    glyphs.bmp and glyphs.txt: every character
//                                    beyond ASCII the catalogues PO_FOLDER/*.po use
//   gen_assets --ico FILE.ico        the Windows program's icon
//   gen_assets --icons FOLDER        the desktop icons, FOLDER/hicolor/NxN/apps/quambrel.png,
//                                    and the browser page's, FOLDER/web/quambrel-N.png
//   gen_assets --pack FROM TO NAME...  each bitmap FROM/NAME packed for the
//                                    browser's download into TO/NAME.packed
#include "tools/assets.h"

#include <stdio.h>
#include <string.h>

int main(int argc, char **argv)
{
    const char *dir = nullptr;
    if (argc == 3 && !strcmp(argv[1], "--ico")) {
        std::vector<uint8_t> ico;
        make_icon_ico(&ico);
        FILE *f = fopen(argv[2], "wb");
        int ok = f && fwrite(ico.data(), 1, ico.size(), f) == ico.size();
        if (f && fclose(f) != 0) ok = 0;
        if (!ok) fprintf(stderr, "gen_assets: cannot write %s\n", argv[2]);
        return ok ? 0 : 1;
    }
    if (argc == 3 && !strcmp(argv[1], "--icons")) return write_icons(argv[2]) ? 0 : 1;
    if (argc >= 5 && !strcmp(argv[1], "--pack"))
        return write_packed_bitmaps(argv[2], argv[3], argv + 4, argc - 4) ? 0 : 1;
    if (argc >= 4 && !strcmp(argv[1], "--glyphs")) {
        // --glyphs RUN_FOLDER PO_FOLDER [--font FILE] [--cjk-font FILE]
        for (int i = 4; i + 1 < argc; i += 2) {
            if (!strcmp(argv[i], "--font")) g_font_file = argv[i + 1];
            if (!strcmp(argv[i], "--cjk-font")) g_cjk_font_file = argv[i + 1];
        }
        return write_glyphs(argv[2], argv[3]) ? 0 : 1;
    }
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--font") && i + 1 < argc)
            g_font_file = argv[++i];
        else if (argv[i][0] != '-' && !dir)
            dir = argv[i];
        else {
            dir = nullptr;
            break;
        }
    }
    if (!dir) {
        fprintf(stderr, "usage: gen_assets [--font FILE.ttf] RUN_FOLDER | --ico FILE.ico"
                        " | --icons FOLDER | --pack FROM TO NAME...\n");
        return 2;
    }
    return write_assets(dir) ? 0 : 1;
}
