// Shared pieces of the asset generator: maths built from IEEE basic operations,
// the generator's own random numbers and noise, and the BMP, TGA and WAV writers.
#include "tools/assets.h"

#include <math.h>

// ---------------------------------------------------------------- [maths]

static const double TWO_PI = 2.0 * ASSET_PI;
// Half and full turns feed det_sin's range folding and det_cos's phase shift.
static const double HALF_PI = 0.5 * ASSET_PI;
static const double LN2 = 0.69314718055994530942;
// LN2 and LOG2E are ln 2 and log2 e; det_exp uses both to split x into a power of two and a small
// remainder.
static const double LOG2E = 1.44269504088896340736;

// Gives the same bits on every platform because it uses only floor and basic arithmetic, not the C
// library's sin.
double det_sin(double x)
{
    double r = x - floor(x / TWO_PI + 0.5) * TWO_PI; // -pi..pi
    // sin(pi - r) equals sin r, so angles past a quarter turn fold back into -pi/2..pi/2, where
    // the series converges fastest. For x = 2.5: r = 2.5 becomes 0.6416, and the series gives
    // about 0.598.
    if (r > HALF_PI)
        r = ASSET_PI - r;
    else if (r < -HALF_PI)
        r = -ASSET_PI - r;
    // Taylor series; the 19th power term is below 1e-13 at pi/2.
    double r2 = r * r, term = r, sum = r;
    for (int n = 1; n <= 9; n++) {
        // Each term comes from the previous one by multiplying by -r^2/((2n)(2n+1)), so no
        // factorials or powers are formed.
        term *= -r2 / (double)((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

double det_cos(double x)
{
    // Relies on cos x = sin(x + pi/2), so it shares det_sin's reduction and accuracy.
    return det_sin(x + HALF_PI);
}

double det_exp(double x)
{
    // Results below e^-700 are treated as zero, and inputs above 700 are capped, which keeps k
    // within ldexp's exponent range.
    if (x < -700.0) return 0.0;
    if (x > 700.0) x = 700.0;
    // k is x / ln 2 rounded, so x = k ln 2 + r. For x = 1: k = 1, r = 0.307, the series gives
    // 1.359, and ldexp doubles it to 2.718.
    double k = floor(x * LOG2E + 0.5);
    double r = x - k * LN2; // |r| <= 0.35
    double term = 1.0, sum = 1.0;
    for (int n = 1; n <= 16; n++) {
        term *= r / (double)n;
        sum += term;
    }
    // Multiplies by 2^k exactly, with no rounding error.
    return ldexp(sum, (int)k);
}

double det_log(double x)
{
    // Zero, negative and NaN inputs all return -1e300 instead of failing.
    if (!(x > 0.0)) return -1e300;
    int e = 0;
    double m = frexp(x, &e); // 0.5 <= m < 1
    // Doubling a small mantissa keeps m between about 0.707 and 1.414, so s stays small. For x =
    // 10: frexp gives 0.625 and 4, which becomes 1.25 and 3, so s = 0.111 and the result is 0.223
    // + 3 ln 2 = 2.303.
    if (m < 0.70710678118654752440) {
        m *= 2.0;
        e--;
    }
    // log m = 2 atanh(s) with |s| <= 0.172.
    double s = (m - 1.0) / (m + 1.0), s2 = s * s, power = s, sum = 0.0;
    // Sums s^(2n+1)/(2n+1), the series for atanh s.
    for (int n = 0; n < 16; n++) {
        sum += power / (double)(2 * n + 1);
        power *= s2;
    }
    return 2.0 * sum + (double)e * LN2;
}

double det_pow(double x, double y)
{
    // Any x that is not positive gives 0, including when y is 0.
    if (!(x > 0.0)) return 0.0;
    return det_exp(y * det_log(x));
}

double clamp01(double x)
{
    return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
}

double smoothstep(double e0, double e1, double x)
{
    double t = clamp01((x - e0) / (e1 - e0));
    // A cubic ease whose slope is zero at both ends. For t = 0.5 it returns 0.5.
    return t * t * (3.0 - 2.0 * t);
}

double mix(double a, double b, double t)
{
    return a + (b - a) * t;
}

// ---------------------------------------------------------------- [random numbers]

void rng_seed(Rng *r, uint64_t seed)
{
    // Stepping from a zero state before and after adding the seed spreads even small seeds, such
    // as 1 and 2, into unrelated starting states.
    r->state = 0;
    rng_next(r);
    r->state += seed;
    rng_next(r);
}

uint32_t rng_next(Rng *r)
{
    uint64_t old = r->state;
    // The state advances as a 64-bit linear congruential step, wrapping modulo 2^64. The output is
    // mixed from the old state.
    r->state = old * 6364136223846793005ull + 1442695040888963407ull;
    // The high bits are xor-shifted down to 32 bits and then rotated by the state's top five bits.
    uint32_t shifted = (uint32_t)(((old >> 18) ^ old) >> 27);
    uint32_t rot = (uint32_t)(old >> 59);
    // Masking with 31 keeps a rotation of 0 from shifting by 32, which C leaves undefined.
    return (shifted >> rot) | (shifted << ((32 - rot) & 31));
}

double rng_unit(Rng *r)
{
    // Dividing by 2^32 gives values in [0, 1); 1.0 itself is never returned.
    return (double)rng_next(r) / 4294967296.0;
}

double rng_range(Rng *r, double a, double b)
{
    // Uniform in [a, b), following rng_unit's half-open range.
    return a + (b - a) * rng_unit(r);
}

// ---------------------------------------------------------------- [noise]

#define GRADIENTS 256

// There are 256 unit vectors, evenly spaced around the circle. They are filled on noise2's first
// call and shared by every later call and seed.
static double g_gradient_x[GRADIENTS], g_gradient_y[GRADIENTS];
static int g_gradients_made;

static uint32_t hash3(int32_t x, int32_t y, uint32_t seed)
{
    // Mixes the seed and both lattice coordinates into 32 bits. Equal inputs always give equal
    // outputs, so each lattice corner keeps its gradient.
    uint32_t h = seed * 0x9E3779B9u ^ (uint32_t)x * 0x85EBCA6Bu ^ (uint32_t)y * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

static double fade(double t)
{
    // 6t^5 - 15t^4 + 10t^3 has zero first and second derivatives at t = 0 and t = 1, so the cells
    // join without visible creases.
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

double noise2(double x, double y, uint32_t seed)
{
    if (!g_gradients_made) {
        for (int i = 0; i < GRADIENTS; i++) {
            double a = TWO_PI * (double)i / GRADIENTS;
            g_gradient_x[i] = det_cos(a);
            g_gradient_y[i] = det_sin(a);
        }
        g_gradients_made = 1;
    }
    double fx = floor(x), fy = floor(y);
    // x and y must lie within the int32 range for this conversion.
    int32_t ix = (int32_t)fx, iy = (int32_t)fy;
    double tx = x - fx, ty = y - fy;
    double corner[4];
    for (int c = 0; c < 4; c++) {
        int32_t cx = c & 1, cy = c >> 1;
        // The mask works only because GRADIENTS is a power of two.
        uint32_t g = hash3(ix + cx, iy + cy, seed) & (GRADIENTS - 1);
        // Each corner's gradient is dotted with the offset from that corner, so at an integer
        // point the result is exactly 0.
        corner[c] = g_gradient_x[g] * (tx - cx) + g_gradient_y[g] * (ty - cy);
    }
    double u = fade(tx), v = fade(ty);
    // Scaled so that the result spans about -1..1.
    return 1.41 * mix(mix(corner[0], corner[1], u), mix(corner[2], corner[3], u), v);
}

double fbm2(double x, double y, int octaves, double gain, uint32_t seed)
{
    double sum = 0.0, amplitude = 1.0, norm = 0.0;
    for (int i = 0; i < octaves; i++) {
        // Each octave gets its own seed, so the octaves do not repeat the same pattern.
        sum += amplitude * noise2(x, y, seed + (uint32_t)i * 1013u);
        norm += amplitude;
        amplitude *= gain;
        // Each octave turned a little so the lattices do not line up.
        double nx = 1.6 * x - 1.2 * y + 17.3, ny = 1.2 * x + 1.6 * y - 9.1;
        x = nx;
        y = ny;
    }
    // Dividing by the total amplitude makes the result a weighted average; octaves must be at
    // least 1 for norm to be nonzero.
    return 1.8 * sum / norm; // about -0.7..0.7 for 98 out of 100 points
}

double value_noise1(double x, uint32_t seed)
{
    double fx = floor(x);
    int32_t ix = (int32_t)fx;
    // Dividing by 2^31 and subtracting 1 maps each hash onto [-1, 1) as that integer's lattice
    // value.
    double a = (double)hash3(ix, 0, seed) / 2147483648.0 - 1.0;
    double b = (double)hash3(ix + 1, 0, seed) / 2147483648.0 - 1.0;
    return mix(a, b, fade(x - fx));
}

double fbm1(double x, int octaves, double gain, uint32_t seed)
{
    double sum = 0.0, amplitude = 1.0, norm = 0.0;
    for (int i = 0; i < octaves; i++) {
        sum += amplitude * value_noise1(x, seed + (uint32_t)i * 7919u);
        norm += amplitude;
        amplitude *= gain;
        x = x * 2.03 + 3.7; // not quite doubling, so lattice points do not line up
    }
    return sum / norm;
}

// ---------------------------------------------------------------- [pictures]

void picture_init(Picture *p, int32_t width, int32_t height)
{
    p->width = width;
    p->height = height;
    // Four doubles per pixel, all starting at zero. Pixel (x, y) begins at (y*width + x)*4,
    // holding red, green, blue and alpha in that order, as the TGA writer reads them.
    p->px.assign((size_t)width * (size_t)height * 4, 0.0);
}

void add_glow(Picture *p, double cx, double cy, double r, const double c[3], double s)
{
    // The Gaussian has standard deviation r and weight s at its centre; three deviations out, the
    // weight has fallen to about 1 % of s.
    int32_t reach = (int32_t)(3.0 * r) + 1;
    int32_t x0 = (int32_t)floor(cx) - reach, x1 = (int32_t)floor(cx) + reach;
    int32_t y0 = (int32_t)floor(cy) - reach, y1 = (int32_t)floor(cy) + reach;
    for (int32_t y = y0; y <= y1; y++) {
        if (y < 0 || y >= p->height) continue;
        for (int32_t x = x0; x <= x1; x++) {
            if (x < 0 || x >= p->width) continue;
            // Distances are measured to pixel centres, hence the 0.5. Only colour is added, and
            // alpha is left unchanged.
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            double w = s * det_exp(-(dx * dx + dy * dy) / (2.0 * r * r));
            double *q = pixel_at(p, x, y);
            for (int k = 0; k < 3; k++)
                q[k] += c[k] * w;
        }
    }
}

uint8_t to_byte(double v, double dither)
{
    // Rounds to the nearest of 256 steps after the dither shift, then clamps. For v = 0.5 with no
    // dither it gives 128.
    double b = floor(v * 255.0 + 0.5 + dither);
    if (b < 0.0) return 0;
    if (b > 255.0) return 255;
    return (uint8_t)b;
}

// ---------------------------------------------------------------- [file writers]

static void put16(std::vector<uint8_t> *out, uint32_t v)
{
    // Writes little-endian, low byte first, as BMP, TGA, ICO and WAV all need.
    out->push_back((uint8_t)v);
    out->push_back((uint8_t)(v >> 8));
}

static void put32(std::vector<uint8_t> *out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

static void put_tag(std::vector<uint8_t> *out, const char *tag)
{
    for (int i = 0; i < 4; i++)
        out->push_back((uint8_t)tag[i]);
}

void encode_bmp24(const Picture &p, double dither, uint32_t seed, std::vector<uint8_t> *out)
{
    // Each row is padded to a multiple of four bytes: width 5 needs 15 bytes, padded to 16.
    uint32_t row = ((uint32_t)p.width * 3 + 3) & ~3u;
    uint32_t image = row * (uint32_t)p.height;
    out->clear();
    out->push_back('B');
    out->push_back('M');
    // 54 is the 14-byte file header plus the 40-byte info header.
    put32(out, 54 + image);
    put32(out, 0); // two reserved words
    put32(out, 54);
    put32(out, 40);
    put32(out, (uint32_t)p.width);
    put32(out, (uint32_t)p.height); // positive: bottom row first
    put16(out, 1);
    put16(out, 24);
    put32(out, 0); // no compression
    put32(out, image);
    put32(out, 2835); // 72 dots per inch
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    Rng rng;
    rng_seed(&rng, seed);
    for (int32_t y = p.height - 1; y >= 0; y--) {
        const double *q = &p.px[(size_t)y * (size_t)p.width * 4];
        for (int32_t x = 0; x < p.width; x++, q += 4) {
            for (int k = 2; k >= 0; k--) { // blue, green, red
                double d = 0.0;
                // The sum of two uniforms minus 1 is triangular on (-1, 1). Seeding from seed
                // makes the same picture dither identically every time.
                if (dither > 0.0) d = (rng_unit(&rng) + rng_unit(&rng) - 1.0) * dither;
                out->push_back(to_byte(q[k], d));
            }
        }
        for (uint32_t pad = (uint32_t)p.width * 3; pad < row; pad++)
            out->push_back(0);
    }
}

void encode_tga32(const Picture &p, std::vector<uint8_t> *out)
{
    out->clear();
    out->push_back(0); // no image ID
    out->push_back(0); // no colour map
    // The 18 header bytes are three single bytes, five colour-map bytes, four 16-bit fields and
    // two final bytes.
    out->push_back(2); // uncompressed true colour
    for (int i = 0; i < 5; i++)
        out->push_back(0); // first entry, length and entry size of the colour map: none
    put16(out, 0);         // x origin
    put16(out, 0);         // y origin
    put16(out, (uint32_t)p.width);
    put16(out, (uint32_t)p.height);
    out->push_back(32);
    // Because of this bit, px can be written in its own top-first order, BGRA per pixel.
    out->push_back(0x28); // 8 alpha bits, first stored row at the top
    for (size_t i = 0; i < p.px.size(); i += 4) {
        out->push_back(to_byte(p.px[i + 2], 0.0));
        out->push_back(to_byte(p.px[i + 1], 0.0));
        out->push_back(to_byte(p.px[i + 0], 0.0));
        out->push_back(to_byte(p.px[i + 3], 0.0));
    }
}

void encode_ico(const Picture *pictures, int count, std::vector<uint8_t> *out)
{
    out->clear();
    put16(out, 0);
    put16(out, 1); // an icon, not a cursor
    put16(out, (uint32_t)count);
    // Image data starts after the 6-byte header and one 16-byte entry per picture; each entry's
    // offset is the sum of all earlier sizes.
    uint32_t offset = 6 + 16 * (uint32_t)count;
    for (int i = 0; i < count; i++) {
        const Picture &p = pictures[i];
        // Mask rows hold one bit per pixel, rounded up to whole 32-bit words: width 48 gives 8
        // bytes.
        uint32_t mask_row = (((uint32_t)p.width + 31) / 32) * 4;
        uint32_t bytes = 40 + (uint32_t)(p.width * p.height) * 4 + mask_row * (uint32_t)p.height;
        out->push_back((uint8_t)p.width); // 0 stands for 256
        out->push_back((uint8_t)p.height);
        out->push_back(0); // no palette
        out->push_back(0);
        put16(out, 1); // planes
        put16(out, 32);
        put32(out, bytes);
        put32(out, offset);
        offset += bytes;
    }
    for (int i = 0; i < count; i++) {
        const Picture &p = pictures[i];
        put32(out, 40);
        put32(out, (uint32_t)p.width);
        put32(out, (uint32_t)p.height * 2); // the colour rows, then the mask rows
        put16(out, 1);
        put16(out, 32);
        for (int k = 0; k < 6; k++)
            put32(out, 0); // no compression, sizes and palette left to the reader
        for (int32_t y = p.height - 1; y >= 0; y--) {
            for (int32_t x = 0; x < p.width; x++) {
                const double *q = &p.px[((size_t)y * (size_t)p.width + (size_t)x) * 4];
                out->push_back(to_byte(q[2], 0.0));
                out->push_back(to_byte(q[1], 0.0));
                out->push_back(to_byte(q[0], 0.0));
                out->push_back(to_byte(q[3], 0.0));
            }
        }
        // The mask for readers without alpha: a set bit is transparent.
        uint32_t mask_row = (((uint32_t)p.width + 31) / 32) * 4;
        for (int32_t y = p.height - 1; y >= 0; y--) {
            size_t start = out->size();
            out->resize(start + mask_row, 0);
            for (int32_t x = 0; x < p.width; x++)
                if (p.px[((size_t)y * (size_t)p.width + (size_t)x) * 4 + 3] < 0.5)
                    (*out)[start + (size_t)x / 8] |= (uint8_t)(0x80 >> (x % 8));
        }
    }
}

void encode_wav(const std::vector<int16_t> &samples, std::vector<uint8_t> *out)
{
    uint32_t data = (uint32_t)samples.size() * 2;
    out->clear();
    put_tag(out, "RIFF");
    // The RIFF size excludes its first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data chunk header, then the samples.
    put32(out, 36 + data);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, SAMPLE_RATE);
    put32(out, SAMPLE_RATE * 2); // bytes per second
    put16(out, 2);               // bytes per sample frame
    put16(out, 16);
    put_tag(out, "data");
    put32(out, data);
    for (int16_t s : samples)
        put16(out, (uint16_t)s);
}
