// Bitmap text and the mouse pointer, both drawn from the one font picture,
// and the seven-segment digits used by the game's counters.
#pragma once

#include <stddef.h>
#include <stdint.h>

#define FONT_SLOT 511
#define FONT_FILE "font.bmp"
#define GLYPH_SLOT 510
#define GLYPH_PICTURE_FILE "glyphs.bmp" // 512 texels wide, 16 x 16 cells, 32 a row
#define GLYPH_TABLE_FILE "glyphs.txt"   // UTF-8: the character of each cell, in cell order
#define GLYPH_CAPACITY 2048             // cells of the glyph picture read
#define BLOCK_CHAR 127                  // the font's solid square
#define TEXT_BUFFER_SIZE 1024           // expanded texts are cut at 1023 characters
#define TEXT_MIN_SIZE                                                                              \
    10 // logical pixels: the smallest text of the game's own screens, and the
       // least a translation fitted to its place is drawn at

// Placement flags packed into draw_text's coordinates above the low 16 bits.
#define TEXT_SCREEN_CENTRE 10000 // x equal to this: centred on the screen
#define TEXT_CENTRE_X 0x10000    // x: centred on the low 16 bits
#define TEXT_RIGHT 0x20000       // x: the text ends at the low 16 bits
#define TEXT_DIGITS 0x40000      // x: '0'..'9' from the digit strip
#define TEXT_CENTRE_Y 0x10000    // y: centred vertically on the low 16 bits

// Fills FONT_SLOT (256 x 256, white texels whose alpha is the glyph) from
// "font.bmp", a 24-bit uncompressed bitmap of 256 x 128 pixels stored in
// either row order; a missing or short file, or one whose header says
// otherwise, leaves the font transparent.
void load_font();
// The characters beyond ASCII: "glyphs.txt" names each cell of "glyphs.bmp"
// (a 24-bit bitmap GLYPH_SIDE texels wide); without either every such
// character draws as a box. load_font calls it.
void load_glyphs();
// Reads a glyph table's bytes (for tests and the loader); returns the
// characters kept.
int load_glyph_table(const char *text, size_t length);
// The cell of a character in the glyph picture, -1 for none.
int32_t glyph_cell(uint32_t code);

// Where each draw_text call put its text, logical pixels, while g_text_log is
// set (the layout tests set it; the game never does).
#define TEXT_LOG_CAPACITY 512
struct TextBox {
    int32_t left, top, right, bottom; // right and bottom exclusive
    char text[96];                    // the start of the expanded text
    int32_t line;                     // a wrapped text's line under its first, 0 for the first
};
struct TextLog {
    int32_t count; // entries kept; later calls are counted in dropped
    int32_t dropped;
    TextBox boxes[TEXT_LOG_CAPACITY];
};
extern TextLog *g_text_log;

// Draws message at logical pixel (x, y), the top-left of its first character,
// in squares of size logical pixels. Escapes take the arguments in order:
// "/i" int, "/u" unsigned, "/j" int with thousands separators, "/c" int as one
// character (nothing for 0), "/f" double, "/s" string, "//" a slash.
// The opacity is a double because the arguments follow it: va_start needs a
// last named parameter that is not promoted.
void draw_text(const char *message, int x, int y, int size, float r, float g, float b, double a,
               ...);

// The largest size from size down to TEXT_MIN_SIZE at which columns cells
// take at most width logical pixels; TEXT_MIN_SIZE when even that is wider.
int fitted_text_size(int32_t columns, int size, int32_t width);
// Draws message as draw_text does, at the largest size up to size at which it
// takes at most width logical pixels (never below TEXT_MIN_SIZE); a text
// drawn smaller keeps to the middle of its line of size pixels. Returns the
// size drawn.
int draw_fitted_text(const char *message, int x, int y, int size, int32_t width, float r, float g,
                     float b, double a, ...);

// The pointer picture centred on the mouse position; none while the player
// points by touch.
void draw_pointer(float r, float g, float b, float a);

#define TEXT_MAX_LINES 16 // a wrapped text keeps at most these lines
#define NO_GLYPH_LINE 1   // logical pixels: the frame of a character without a glyph, per 16

// One line of a wrapped text: bytes start..start + length of it, columns cells wide.
struct TextLine {
    int32_t start, length;
    int32_t columns;
};

// The next character of UTF-8 text at *p, advancing *p; a malformed byte
// reads as U+FFFD and moves one byte on, 0 at the end.
uint32_t next_code_point(const char **p);
// The cells text takes: one a character, whatever its script.
int32_t text_columns(const char *text);
// Lines of text broken at its newlines and, where box_columns > 0, wherever a
// line would grow wider than box_columns cells: between words, or between any
// two characters when cjk is 1 (never before closing punctuation). Returns the
// line count, at most max_lines.
int32_t wrap_text(const char *text, int32_t box_columns, int cjk, TextLine *lines,
                  int32_t max_lines);
// Wraps a translation into a box of box_lines lines, line_height pixels
// apart, of box_columns cells of size pixels: at the largest size down to
// TEXT_MIN_SIZE at which its lines fit the box, each line as wide as the box
// in cells of that size. Returns that size (TEXT_MIN_SIZE when even that
// takes more lines), the lines in lines and their count in *count.
int wrap_text_in_box(const char *text, int size, int line_height, int32_t box_columns,
                     int32_t box_lines, int cjk, TextLine lines[TEXT_MAX_LINES], int32_t *count);
// Draws english in the player's language: expanded with the arguments, one
// line under another line_height apart from (x, y) as draw_text places one
// line. English keeps its own line breaks; a translation is wrapped into the
// box of box_lines lines of box_columns cells of size pixels (between
// characters in Chinese and Japanese), drawn smaller where it needs more
// lines (wrap_text_in_box).
void draw_wrapped_text(const char *english, int x, int y, int size, int line_height,
                       int32_t box_columns, int32_t box_lines, float r, float g, float b, double a,
                       ...);

// Expands message with its arguments into out (at most TEXT_BUFFER_SIZE - 1
// characters and a terminator); returns the length.
int expand_text(char out[TEXT_BUFFER_SIZE], const char *message, ...);
