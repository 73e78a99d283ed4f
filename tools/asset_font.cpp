// The font picture: printable ASCII rendered with FreeType from a TrueType
// font into 16 x 16 cells, the solid block of code 127, and the mouse pointer
// in the top-left 32 x 32 texels. Only opacity matters; the file stores it grey.
#include "tools/assets.h"
#include "app/language.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>

static const int GLYPH_PIXELS = 14;    // em size of the rendered font, texels
static const int BASELINE = 12;        // cell row just below the baseline
static const int MAX_GLYPH_WIDTH = 15; // wider glyphs are narrowed to fit a cell
// Glyphs are drawn in square cells, so the letters are widened to fill them
// better than the font's own proportions would.
static const double WIDEN = 1.38;
static const int SOLID_CODE = 127;

// Copies a rendered glyph into cell (cell_x, cell_y) of a picture width texels wide: its advance
// centred across, standing on baseline (the cell row just below it).
static void place_in_cell(double *opacity, int width, int cell_x, int cell_y, const FT_GlyphSlot g,
                          int baseline)
{
    const FT_Bitmap &bm = g->bitmap;
    int advance = (int)((g->advance.x + 32) >> 6);
    if (advance < (int)bm.width) advance = (int)bm.width;
    int left = (FONT_CELL - advance) / 2 + g->bitmap_left;
    if (left < 0) left = 0;
    if (left + (int)bm.width > FONT_CELL) left = FONT_CELL - (int)bm.width;
    int top = baseline - g->bitmap_top;
    // Glyphs reaching below the cell (the underscore) are lifted into it.
    if (top + (int)bm.rows > FONT_CELL) top = FONT_CELL - (int)bm.rows;
    if (top < 0) top = 0;
    for (unsigned r = 0; r < bm.rows; r++) {
        int y = top + (int)r;
        if (y < 0 || y >= FONT_CELL) continue;
        for (unsigned c = 0; c < bm.width; c++) {
            int x = left + (int)c;
            if (x < 0 || x >= FONT_CELL) continue;
            opacity[(cell_y + y) * width + cell_x + x] =
                bm.buffer[r * (unsigned)bm.pitch + c] / 255.0;
        }
    }
}

static int render_glyphs(double *opacity)
{
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) return 0;
    FT_Face face;
    if (FT_New_Face(lib, g_font_file, 0, &face)) {
        fprintf(stderr, "gen_assets: cannot read the font %s\n", g_font_file);
        FT_Done_FreeType(lib);
        return 0;
    }
    int ok = FT_Set_Pixel_Sizes(face, 0, GLYPH_PIXELS) == 0;
    const FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT;
    for (int code = 33; ok && code < 127; code++) {
        double widen = WIDEN;
        for (int attempt = 0; attempt < 2; attempt++) {
            FT_Matrix m;
            m.xx = (FT_Fixed)(widen * 65536.0);
            m.xy = 0;
            m.yx = 0;
            m.yy = 0x10000;
            FT_Set_Transform(face, &m, nullptr);
            if (FT_Load_Char(face, (FT_ULong)code, flags)) {
                ok = 0;
                break;
            }
            int width = (int)face->glyph->bitmap.width;
            if (width <= MAX_GLYPH_WIDTH) break;
            // Too wide for its cell even so: narrowed to fit.
            widen *= (MAX_GLYPH_WIDTH - 0.6) / width;
        }
        if (!ok) break;
        if (face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
            ok = 0;
            break;
        }
        place_in_cell(opacity, FONT_WIDTH, FONT_CELL * (code % 16), FONT_CELL * (code / 16),
                      face->glyph, BASELINE);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return ok;
}

// ---------------------------------------------------------------- [pointer]

#define ARROW_POINTS 7

// An arrow whose tip is the centre of the pointer square, texels from the tip.
static const double ARROW[ARROW_POINTS][2] = {
    {0.0, 0.0}, {0.0, 13.6}, {3.4, 10.4}, {5.9, 15.7}, {8.1, 14.7}, {5.6, 9.5}, {9.8, 9.5},
};

static int inside_arrow(double x, double y)
{
    int in = 0;
    for (int i = 0, j = ARROW_POINTS - 1; i < ARROW_POINTS; j = i++) {
        double xi = ARROW[i][0], yi = ARROW[i][1], xj = ARROW[j][0], yj = ARROW[j][1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

static void draw_pointer_picture(double *opacity)
{
    const int SUB = 8;
    const double tip = 0.5 * POINTER_SIZE;
    for (int y = 0; y < POINTER_SIZE; y++) {
        for (int x = 0; x < POINTER_SIZE; x++) {
            int hits = 0;
            for (int sy = 0; sy < SUB; sy++)
                for (int sx = 0; sx < SUB; sx++)
                    hits += inside_arrow(x + (sx + 0.5) / SUB - tip, y + (sy + 0.5) / SUB - tip);
            opacity[y * FONT_WIDTH + x] = (double)hits / (SUB * SUB);
        }
    }
}

int make_font(std::vector<uint8_t> *out)
{
    std::vector<double> opacity((size_t)FONT_WIDTH * FONT_HEIGHT, 0.0);
    if (!render_glyphs(opacity.data())) return 0;
    int sx = FONT_CELL * (SOLID_CODE % 16), sy = FONT_CELL * (SOLID_CODE / 16);
    for (int y = 0; y < FONT_CELL; y++)
        for (int x = 0; x < FONT_CELL; x++)
            opacity[(sy + y) * FONT_WIDTH + sx + x] = 1.0;
    draw_pointer_picture(opacity.data());

    Picture p;
    picture_init(&p, FONT_WIDTH, FONT_HEIGHT);
    for (int y = 0; y < FONT_HEIGHT; y++) {
        for (int x = 0; x < FONT_WIDTH; x++) {
            double *q = pixel_at(&p, x, y);
            q[0] = q[1] = q[2] = opacity[y * FONT_WIDTH + x];
            q[3] = 1.0;
        }
    }
    encode_bmp24(p, 0.0, 0, out);
    return 1;
}

// ---------------------------------------------------------------- [glyphs beyond ASCII]

// Em size of Chinese and Japanese: their strokes taller than the Latin
// capitals, with a gap left between lines set a cell apart.
static const int CJK_GLYPH_PIXELS = 13;
// The faces of the CJK font collection drawn from: the Simplified Chinese one for Han characters
// and the punctuation (the Chinese and Japanese texts share one glyph per character), the
// Japanese one for kana. A font file of a single face serves both.
static const char CJK_HAN_FAMILY[] = "Noto Sans CJK SC";
static const char CJK_KANA_FAMILY[] = "Noto Sans CJK JP";

static int is_kana(uint32_t code)
{
    return (code >= 0x3040 && code <= 0x30FF) || (code >= 0x31F0 && code <= 0x31FF) ||
           (code >= 0xFF65 && code <= 0xFF9F);
}

static int face_index_in(FT_Library lib, const char *file, const char *family)
{
    FT_Face face;
    if (FT_New_Face(lib, file, -1, &face)) return -1;
    const long faces = face->num_faces;
    FT_Done_Face(face);
    for (long i = 0; i < faces; i++) {
        if (FT_New_Face(lib, file, i, &face)) continue;
        const int match = face->family_name && !strcmp(face->family_name, family);
        FT_Done_Face(face);
        if (match) return (int)i;
    }
    return -1;
}

int font_face_index(const char *file, const char *family)
{
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) return -1;
    const int index = face_index_in(lib, file, family);
    FT_Done_FreeType(lib);
    return index;
}

// The face of the family in file, or its first face when none has that name; nullptr when the
// file cannot be read.
static FT_Face open_cjk_face(FT_Library lib, const char *file, const char *family)
{
    int index = face_index_in(lib, file, family);
    if (index < 0) index = 0;
    FT_Face face;
    if (FT_New_Face(lib, file, index, &face)) {
        fprintf(stderr, "gen_assets: cannot read the font %s\n", file);
        return nullptr;
    }
    return face;
}

// The next code point of UTF-8 bytes, advancing *p; 0 at the end or for a malformed sequence's
// byte.
static uint32_t next_utf8(const unsigned char **p, const unsigned char *end)
{
    const unsigned char *s = *p;
    if (s >= end) return 0;
    uint32_t c = *s;
    int more = c < 0x80             ? 0
               : (c & 0xE0) == 0xC0 ? 1
               : (c & 0xF0) == 0xE0 ? 2
               : (c & 0xF8) == 0xF0 ? 3
                                    : -1;
    *p = s + 1;
    if (more < 0 || end - s <= more) return 0;
    uint32_t code = more == 0 ? c : c & (0x3Fu >> more);
    for (int k = 1; k <= more; k++) {
        if ((s[k] & 0xC0) != 0x80) return 0;
        code = code << 6 | (s[k] & 0x3F);
    }
    *p = s + 1 + more;
    return code;
}

void add_glyph_codes(const char *text, size_t length, std::vector<uint32_t> *codes)
{
    const unsigned char *p = (const unsigned char *)text, *end = p + length;
    while (p < end) {
        uint32_t c = next_utf8(&p, end);
        if (c >= 0xA0 && c != 0xFFFD && c <= 0x10FFFF) codes->push_back(c);
    }
}

void finish_glyph_codes(std::vector<uint32_t> *codes)
{
    for (const Language &l : LANGUAGES)
        add_glyph_codes(l.name, strlen(l.name), codes);
    std::sort(codes->begin(), codes->end());
    codes->erase(std::unique(codes->begin(), codes->end()), codes->end());
    if (codes->size() > (size_t)GLYPH_PICTURE_CELLS) codes->resize((size_t)GLYPH_PICTURE_CELLS);
}

// The cell row just below the baseline of a CJK face, such that its ideographic em box (the
// OS/2 typographic ascender and descender) lies centred down the cell: the punctuation then keeps
// its place in the box, low for a full stop and a comma.
static int cjk_baseline(FT_Face face)
{
    const TT_OS2 *os2 = (const TT_OS2 *)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    const double ascender = os2 ? os2->sTypoAscender : face->ascender;
    const double descender = os2 ? os2->sTypoDescender : face->descender;
    const double em = ascender - descender > 0 ? ascender - descender : face->units_per_EM;
    return (int)floor((FONT_CELL - CJK_GLYPH_PIXELS) / 2.0 + ascender / em * CJK_GLYPH_PIXELS +
                      0.5);
}

int make_glyphs(const std::vector<uint32_t> &codes, std::vector<uint8_t> *picture,
                std::string *table)
{
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) return 0;
    FT_Face latin = nullptr;
    if (FT_New_Face(lib, g_font_file, 0, &latin)) {
        fprintf(stderr, "gen_assets: cannot read the font %s\n", g_font_file);
        FT_Done_FreeType(lib);
        return 0;
    }
    FT_Face han = open_cjk_face(lib, g_cjk_font_file, CJK_HAN_FAMILY);
    FT_Face kana = han ? open_cjk_face(lib, g_cjk_font_file, CJK_KANA_FAMILY) : nullptr;
    int rows = ((int)codes.size() + GLYPH_PICTURE_COLUMNS - 1) / GLYPH_PICTURE_COLUMNS;
    if (rows < 1) rows = 1;
    const int width = GLYPH_PICTURE_COLUMNS * FONT_CELL, height = rows * FONT_CELL;
    std::vector<double> opacity((size_t)width * height, 0.0);
    int ok = FT_Set_Pixel_Sizes(latin, 0, GLYPH_PIXELS) == 0 &&
             (!han || FT_Set_Pixel_Sizes(han, 0, CJK_GLYPH_PIXELS) == 0) &&
             (!kana || FT_Set_Pixel_Sizes(kana, 0, CJK_GLYPH_PIXELS) == 0);
    table->clear();
    for (size_t i = 0; ok && i < codes.size(); i++) {
        const uint32_t code = codes[i];
        const int cell_x = FONT_CELL * (int)(i % GLYPH_PICTURE_COLUMNS);
        const int cell_y = FONT_CELL * (int)(i / GLYPH_PICTURE_COLUMNS);
        // The table names the cell even when no font has the character: it stays empty.
        char utf8[5] = {0};
        if (code < 0x800) {
            utf8[0] = (char)(0xC0 | code >> 6), utf8[1] = (char)(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            utf8[0] = (char)(0xE0 | code >> 12), utf8[1] = (char)(0x80 | (code >> 6 & 0x3F));
            utf8[2] = (char)(0x80 | (code & 0x3F));
        } else {
            utf8[0] = (char)(0xF0 | code >> 18), utf8[1] = (char)(0x80 | (code >> 12 & 0x3F));
            utf8[2] = (char)(0x80 | (code >> 6 & 0x3F)), utf8[3] = (char)(0x80 | (code & 0x3F));
        }
        *table += utf8;
        const int in_latin = FT_Get_Char_Index(latin, code) != 0;
        FT_Face face = in_latin ? latin : is_kana(code) ? kana : han;
        if (!face || FT_Get_Char_Index(face, code) == 0) {
            fprintf(stderr, "gen_assets: no font has U+%04X; it draws as a box\n", (unsigned)code);
            table->resize(table->size() - strlen(utf8));
            *table += "\xEF\xBF\xBD"; // a cell of its own that no text asks for
            continue;
        }
        double widen = in_latin ? WIDEN : 1.0;
        for (int attempt = 0; attempt < 2; attempt++) {
            FT_Matrix m = {(FT_Fixed)(widen * 65536.0), 0, 0, 0x10000};
            FT_Set_Transform(face, &m, nullptr);
            if (FT_Load_Char(face, code,
                             FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP)) {
                ok = 0;
                break;
            }
            if ((int)face->glyph->bitmap.width <= MAX_GLYPH_WIDTH) break;
            widen *= (MAX_GLYPH_WIDTH - 0.6) / face->glyph->bitmap.width;
        }
        if (!ok || face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
            ok = 0;
            break;
        }
        place_in_cell(opacity.data(), width, cell_x, cell_y, face->glyph,
                      in_latin ? BASELINE : cjk_baseline(face));
    }
    if (kana) FT_Done_Face(kana);
    if (han) FT_Done_Face(han);
    FT_Done_Face(latin);
    FT_Done_FreeType(lib);
    if (!ok) return 0;

    Picture p;
    picture_init(&p, width, height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            double *q = pixel_at(&p, x, y);
            q[0] = q[1] = q[2] = opacity[(size_t)y * width + x];
            q[3] = 1.0;
        }
    encode_bmp24(p, 0.0, 0, picture);
    return 1;
}
