// The PNG writer of the icons, on libpng: the desktop's in full colour, the
// browser page's with a palette of 256 colours, a quarter of the download.
#include "tools/assets.h"

#include <algorithm>
#include <map>
#include <png.h>

static void append_bytes(png_structp png, png_bytep data, png_size_t length)
{
    std::vector<uint8_t> *out = (std::vector<uint8_t> *)png_get_io_ptr(png);
    out->insert(out->end(), data, data + length);
}

static void no_flush(png_structp) {}

// pixels holds bytes_per_pixel bytes a pixel, row after row; a palette
// picture gives its colours and their opacities.
static void write_png(int32_t width, int32_t height, int colour_type, uint8_t *pixels,
                      int bytes_per_pixel, const std::vector<png_color> *palette,
                      const std::vector<uint8_t> *opacity, std::vector<uint8_t> *out)
{
    out->clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return;
    }
    std::vector<png_bytep> rows((size_t)height);
    for (int32_t y = 0; y < height; y++)
        rows[(size_t)y] = pixels + (size_t)y * (size_t)width * (size_t)bytes_per_pixel;
    // libpng reports errors by longjmp; nothing here is left to clean up but
    // the write structure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out->clear();
        return;
    }
    png_set_write_fn(png, out, append_bytes, no_flush);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, colour_type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette) {
        png_set_PLTE(png, info, palette->data(), (int)palette->size());
        png_set_tRNS(png, info, opacity->data(), (int)opacity->size(), nullptr);
    }
    png_set_compression_level(png, 9);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
}

void encode_png(const Picture &p, std::vector<uint8_t> *out)
{
    std::vector<uint8_t> rgba((size_t)p.width * (size_t)p.height * 4);
    for (size_t i = 0; i < rgba.size(); i++)
        rgba[i] = to_byte(p.px[i], 0.0);
    write_png(p.width, p.height, PNG_COLOR_TYPE_RGBA, rgba.data(), 4, nullptr, nullptr, out);
}

// ---------------------------------------------------------------- [palette]

struct ColourCount {
    uint8_t c[4]; // red, green, blue, opacity
    uint32_t count;
};

// One box of the median cut: a run of the distinct colours.
struct ColourBox {
    size_t first, last; // last excluded
    int channel;        // the widest
    int spread;
};

static void measure_box(const std::vector<ColourCount> &colours, ColourBox *box)
{
    box->spread = -1;
    for (int k = 0; k < 4; k++) {
        int lo = 255, hi = 0;
        for (size_t i = box->first; i < box->last; i++) {
            lo = std::min(lo, (int)colours[i].c[k]);
            hi = std::max(hi, (int)colours[i].c[k]);
        }
        if (hi - lo > box->spread) {
            box->spread = hi - lo;
            box->channel = k;
        }
    }
}

// The picture's colours cut into 256 boxes, each split at the median of its
// pixels along its widest channel; each box's colour is its pixels' mean,
// and every pixel takes the nearest. Smooth shading keeps smooth: no dither.
void encode_png_palette(const Picture &p, std::vector<uint8_t> *out)
{
    const size_t n = (size_t)p.width * (size_t)p.height;
    std::vector<uint32_t> packed(n);
    std::map<uint32_t, uint32_t> counts;
    for (size_t i = 0; i < n; i++) {
        uint32_t v = 0;
        for (int k = 0; k < 4; k++)
            v = v << 8 | to_byte(p.px[i * 4 + (size_t)k], 0.0);
        // Every fully transparent pixel is the same colour.
        if ((v & 0xFF) == 0) v = 0;
        packed[i] = v;
        counts[v]++;
    }
    std::vector<ColourCount> colours;
    for (const auto &entry : counts) {
        ColourCount c;
        for (int k = 0; k < 4; k++)
            c.c[k] = (uint8_t)(entry.first >> (24 - 8 * k));
        c.count = entry.second;
        colours.push_back(c);
    }
    std::vector<ColourBox> boxes = {{0, colours.size(), 0, 0}};
    measure_box(colours, &boxes[0]);
    while (boxes.size() < 256) {
        ColourBox *widest = nullptr;
        for (ColourBox &b : boxes)
            if (b.last - b.first > 1 && (!widest || b.spread > widest->spread)) widest = &b;
        if (!widest || widest->spread <= 0) break;
        const int k = widest->channel;
        std::sort(colours.begin() + (long)widest->first, colours.begin() + (long)widest->last,
                  [k](const ColourCount &a, const ColourCount &b) { return a.c[k] < b.c[k]; });
        uint64_t total = 0, below = 0;
        for (size_t i = widest->first; i < widest->last; i++)
            total += colours[i].count;
        size_t cut = widest->first + 1;
        for (size_t i = widest->first; i + 1 < widest->last; i++) {
            below += colours[i].count;
            cut = i + 1;
            if (2 * below >= total) break;
        }
        ColourBox upper = {cut, widest->last, 0, 0};
        widest->last = cut;
        measure_box(colours, widest);
        measure_box(colours, &upper);
        boxes.push_back(upper);
    }

    std::vector<png_color> palette;
    std::vector<uint8_t> opacity;
    for (const ColourBox &b : boxes) {
        double sum[4] = {0, 0, 0, 0}, weight = 0;
        for (size_t i = b.first; i < b.last; i++) {
            for (int k = 0; k < 4; k++)
                sum[k] += (double)colours[i].c[k] * colours[i].count;
            weight += colours[i].count;
        }
        uint8_t mean[4];
        for (int k = 0; k < 4; k++)
            mean[k] = (uint8_t)(sum[k] / weight + 0.5);
        palette.push_back({mean[0], mean[1], mean[2]});
        opacity.push_back(mean[3]);
    }
    std::map<uint32_t, uint8_t> nearest;
    for (const auto &entry : counts) {
        int best = 0;
        long best_distance = -1;
        for (size_t j = 0; j < palette.size(); j++) {
            const int c[4] = {palette[j].red, palette[j].green, palette[j].blue, opacity[j]};
            long d = 0;
            for (int k = 0; k < 4; k++) {
                const long e = (long)((entry.first >> (24 - 8 * k)) & 0xFF) - c[k];
                d += e * e;
            }
            if (best_distance < 0 || d < best_distance) {
                best_distance = d;
                best = (int)j;
            }
        }
        nearest[entry.first] = (uint8_t)best;
    }
    std::vector<uint8_t> indices(n);
    for (size_t i = 0; i < n; i++)
        indices[i] = nearest[packed[i]];
    write_png(p.width, p.height, PNG_COLOR_TYPE_PALETTE, indices.data(), 1, &palette, &opacity, out);
}
