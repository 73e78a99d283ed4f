// Bitmap text and the mouse pointer, both drawn from the one font picture,
// and the seven-segment digits used by the game's counters.
#pragma once

#define FONT_SLOT 511
#define FONT_FILE "font.bmp"
#define TEXT_BUFFER_SIZE 1024 // expanded texts are cut at 1023 characters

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

// Draws message at logical pixel (x, y), the top-left of its first character,
// in squares of size logical pixels. Escapes take the arguments in order:
// "/i" int, "/u" unsigned, "/j" int with thousands separators, "/c" int as one
// character (nothing for 0), "/f" double, "/s" string, "//" a slash.
// The opacity is a double because the arguments follow it: va_start needs a
// last named parameter that is not promoted.
void draw_text(const char *message, int x, int y, int size, float r, float g, float b, double a,
               ...);

// The pointer picture centred on the mouse position; none while the player
// points by touch.
void draw_pointer(float r, float g, float b, float a);

// Expands message with its arguments into out (at most TEXT_BUFFER_SIZE - 1
// characters and a terminator); returns the length.
int expand_text(char out[TEXT_BUFFER_SIZE], const char *message, ...);
