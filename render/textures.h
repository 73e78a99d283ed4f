// The texture store: which slot holds which picture, the block pictures read
// from TGA files and tinted with the block colours, and the pictures the game
// computes texel by texel instead of loading.
#pragma once

#include <stdint.h>

// ---------------------------------------------------------------- [slot map]

// Block kind k (0..7) showing picture p (0..2) is drawn from slot
// k + BLOCK_PICTURE_STRIDE x p. The backdrop tiles (80..119) are declared
// with the backdrops, the font (511) with the text.
#define BLOCK_PICTURES 3
#define BLOCK_PICTURE_STRIDE 20
#define BLOCK_KINDS 8 // tinted with block colours 0..7
#define BOLT_SLOT 8   // four lightning streaks, slots 8..11, 256 x 32
#define BOLT_SLOTS 4
#define PANEL_SLOT 12       // bevelled grey panel, 128 x 128
#define GRADIENT_SLOT 13    // vertical grey ramp, 128 x 128
#define WHITE_SLOT 14       // opaque white, 32 x 32: flat coloured quads
#define BAR_SLOT 15         // grey bar with soft edges, 128 x 32
#define GREEN_SLOT 16       // opaque green, 32 x 32
#define DIGIT_SLOT 17       // seven-segment digits 0..9 in 16 x 16 cells, 256 x 16
#define ARROW_SLOT 18       // green arrow pointing right, 128 x 64
#define FRAME_KIND 32       // light grey square frame, 128 x 128, slot 32
#define CROSS_KIND 33       // brown square with a cross-shaped window, slot 33
#define GREY_KIND 34        // block pictures tinted half grey, slots 34, 54, 74
#define SYMBOL_SLOT 120     // symbol of block kind k in slot 120 + k: white, coverage in alpha
#define SYMBOL_RIM_SLOT 128 // the same symbol widened by its rim, slot 128 + k
#define SYMBOL_SIDE 64      // texels, both symbol textures of a kind

#define TGA_MAX_SIDE 4096 // larger pictures are refused
#define TGA_FOLDER "texture"

inline int block_slot(int kind, int picture)
{
    return kind + BLOCK_PICTURE_STRIDE * picture;
}

// ---------------------------------------------------------------- [building]

// Every block and procedural texture, in slot order of the makers: block kinds
// 0..7, bolts, panel, gradient, white, bar, green, digits, arrow, then kinds
// 32, 33, 34, and the block symbols. Run when the main menu starts and when
// the colour editor closes.
void build_textures();

// Kinds 0..7 and 34: the three pictures loaded and tinted; kinds 32 and 33:
// generated in slot kind only. Each filled slot is finished.
void make_block_textures(int kind);

// The symbol of block kind 0..7 and its rim, both centred and finished: a
// circle, a triangle, a square, a diamond, a cross, a star, a ring and a bar.
void make_symbol_textures(int kind);

// Each fills its slot and finishes it (upload or pack).
void make_bolt_texture(int slot);
void make_panel_texture(int slot);
void make_gradient_texture(int slot);
void make_white_texture(int slot);
void make_bar_texture(int slot);
void make_green_texture(int slot);
void make_digit_texture(int slot);
void make_arrow_texture(int slot);

// Reads an uncompressed 24-bit, or 32-bit with 8 alpha bits, true-colour TGA
// from the folder "texture" (or the current folder when there is none) into
// the slot as RGBA texels, top picture row first. The slot is not finished.
// A missing, truncated or unsupported file (sides zero, not powers of two or
// above TGA_MAX_SIDE) leaves the slot as it was. Returns 1 when it was filled.
int load_tga(int slot, const char *name);
