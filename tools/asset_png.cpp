// The PNG writer of the desktop icons, on libpng.
#include "tools/assets.h"

#include <png.h>

static void append_bytes(png_structp png, png_bytep data, png_size_t length)
{
    std::vector<uint8_t> *out = (std::vector<uint8_t> *)png_get_io_ptr(png);
    out->insert(out->end(), data, data + length);
}

static void no_flush(png_structp) {}

void encode_png(const Picture &p, std::vector<uint8_t> *out)
{
    out->clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return;
    }
    std::vector<uint8_t> rgba((size_t)p.width * (size_t)p.height * 4);
    for (size_t i = 0; i < rgba.size(); i++)
        rgba[i] = to_byte(p.px[i], 0.0);
    std::vector<png_bytep> rows((size_t)p.height);
    for (int32_t y = 0; y < p.height; y++)
        rows[(size_t)y] = rgba.data() + (size_t)y * (size_t)p.width * 4;
    // libpng reports errors by longjmp; nothing here is left to clean up but
    // the write structure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out->clear();
        return;
    }
    png_set_write_fn(png, out, append_bytes, no_flush);
    png_set_IHDR(png, info, (png_uint_32)p.width, (png_uint_32)p.height, 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
}
