// The two full-screen backdrops cut into 128 x 128 tiles, the software
// path's static background cache, and numbered screenshots.
#pragma once

#include <stdint.h>
#include <stdio.h>

#define TITLE_BACKDROP_SLOT 80 // twenty slots: "bgtitle.bmp"
#define GAME_BACKDROP_SLOT 100 // twenty slots: "bg.bmp"
#define BACKDROP_TILES 20      // 15 tiles over picture rows 0..383, 5 from row 352
#define BACKDROP_TILE_SIZE 128
#define BACKDROP_STRIP_ROW 352 // first picture row of the five bottom tiles

#define BMP_HEADER_SIZE 54    // file header and the smallest information header
#define BMP_TILE_MAX 4096     // largest tile side load_bmp_tile fills
#define BMP_PICTURE_MAX 16384 // largest picture side accepted from a file
// Largest pixel-data offset accepted: with the largest picture every file
// position still fits in a 32-bit long.
#define BMP_OFFSET_MAX 0x40000000u

#define SCREENSHOT_NAME_SIZE 4096 // the path of "scsht000.bmp" and its terminator
#define SCREENSHOT_COUNT 1000   // numbers 000..999

// What the readers take from a bitmap header.
struct BmpInfo {
    int32_t width;    // pixels, 1..BMP_PICTURE_MAX
    int32_t height;   // rows, 1..BMP_PICTURE_MAX, whatever the row order
    int top_down;     // 1 when the first stored row is the top one (negative height)
    long data_offset; // byte where the pixel rows start: BMP_HEADER_SIZE or more
    long file_size;   // bytes
};

// Reads and checks the header of a 24-bit uncompressed bitmap from the start
// of f: "BM", a width and a height within BMP_PICTURE_MAX, and a pixel-data
// offset past the 54 header bytes that lies within the file (information
// headers of 40, 108 or 124 bytes are all taken alike). Returns 1 with info
// filled when the header passes.
int read_bmp_header(FILE *f, BmpInfo *info);

// Fills slot with a tile_w x tile_h rectangle of a 24-bit uncompressed
// bitmap, from picture pixel (src_x, src_y) counted from the top-left, as
// opaque texels. A file that does not open leaves the slot unchanged; one
// whose header fails the checks gives an opaque black tile, and any part of
// the rectangle outside the picture or past the end of the file stays black.
void load_bmp_tile(int slot, const char *file, int tile_w, int tile_h, int src_x, int src_y);
void load_title_backdrop(int first_slot); // "bgtitle.bmp"
void load_game_backdrop(int first_slot);  // "bg.bmp"

// The whole picture over the logical 640 x 480 screen, as twenty quads.
void draw_title_backdrop();
void draw_game_backdrop();

// Software path only (each does nothing on the OpenGL path or without a
// frame store). A screen with a static background calls begin (full view,
// black frame store), draws what never changes, calls store, and then starts
// every frame with restore instead of clearing.
void begin_background_cache();
void store_background_cache();
void restore_background_cache();

// OpenGL path only: reads back the finished frame and writes it under the
// first free screenshot name. Does nothing on the software path.
void save_screenshot();

// The first "scsht000.bmp" .. "scsht999.bmp" that cannot be opened for
// reading, into name; returns 0 when all thousand exist.
int find_screenshot_name(char name[SCREENSHOT_NAME_SIZE]);
// Writes a 24-bit bitmap of w x h pixels from RGBA bytes given bottom row
// first (the read-back order). The pixels are rearranged in place. Returns 1
// when the whole file was written.
int write_screenshot_bmp(const char *name, uint8_t *rgba, int32_t w, int32_t h);
