// The two 640 x 480 backdrops: the title picture (a night sky with aurora over
// mountains and a still lake) and the game picture (a calm nebula with stars
// and a faint floor grid). Both stay dark so that white text, the well and the
// blocks read clearly over them.
#include "tools/assets.h"

#include <math.h>

// Amplitude of the grain added before rounding to bytes: it also hides the
// banding of smooth gradients in the software renderer's 5-6-5 colours.
static const double BACKDROP_DITHER = 2.5;

static void add_colour(double *q, const double c[3], double s)
{
    for (int k = 0; k < 3; k++)
        q[k] += c[k] * s;
}

// Scattered stars; `dim` (may be null) gives 0..1 per pixel by which a star
// there is weakened (1 = hidden).
static void add_stars(Picture *p, uint64_t seed, int count, int32_t bottom, const Picture *dim)
{
    Rng rng;
    rng_seed(&rng, seed);
    for (int i = 0; i < count; i++) {
        double x = rng_range(&rng, 0.0, p->width), y = rng_range(&rng, 0.0, bottom);
        double u = rng_unit(&rng);
        double bright = 0.10 + 0.75 * u * u * u * u;
        double warm = rng_unit(&rng);
        double c[3] = {mix(0.78, 1.00, warm), mix(0.86, 0.92, warm), mix(1.00, 0.78, warm)};
        // Faint twinkles twice out of three draws keep the field sparse.
        if (rng_unit(&rng) < 0.35) bright *= 0.5;
        if (dim) {
            int32_t ix = (int32_t)x, iy = (int32_t)y;
            bright *= 1.0 - clamp01(pixel_at(const_cast<Picture *>(dim), ix, iy)[0]);
        }
        if (bright < 0.02) continue;
        add_glow(p, x, y, 0.55, c, bright);
        if (bright > 0.35) add_glow(p, x, y, 2.2, c, 0.10 * bright);
        if (bright > 0.6) {
            // A small cross flare on the brightest few.
            for (int d = -7; d <= 7; d++) {
                double w = 0.22 * bright * det_exp(-(double)(d * d) / 9.0);
                int32_t ix = (int32_t)x + d, iy = (int32_t)y + d;
                if (ix >= 0 && ix < p->width) add_colour(pixel_at(p, ix, (int32_t)y), c, w);
                if (iy >= 0 && iy < p->height) add_colour(pixel_at(p, (int32_t)x, iy), c, w);
            }
        }
    }
}

static void vignette(Picture *p, double strength)
{
    for (int32_t y = 0; y < p->height; y++) {
        for (int32_t x = 0; x < p->width; x++) {
            double dx = (x + 0.5) / p->width - 0.5, dy = (y + 0.5) / p->height - 0.5;
            double r2 = (dx * dx + dy * dy) * 2.0; // 1 at the corners
            double f = 1.0 - strength * r2 * r2;
            double *q = pixel_at(p, x, y);
            for (int k = 0; k < 3; k++)
                q[k] *= f;
        }
    }
}

// ---------------------------------------------------------------- [title]

static const int32_t HORIZON = 356; // title picture row where the lake begins

// Top of the far and the near mountain range at column x, picture rows.
static double far_ridge(double x)
{
    double peaks = 1.0 - fabs(fbm1(x / 120.0, 3, 0.4, 901u));
    return HORIZON - 20.0 - 36.0 * (0.5 + 0.5 * fbm1(x / 240.0, 2, 0.5, 902u)) -
           34.0 * peaks * peaks;
}

static double near_ridge(double x)
{
    return HORIZON - 6.0 - 30.0 * (0.5 + 0.5 * fbm1(x / 95.0, 4, 0.45, 905u));
}

static void draw_title_sky(Picture *sky, Picture *aurora_mask)
{
    static const double zenith[3] = {0.010, 0.016, 0.060};
    static const double middle[3] = {0.045, 0.040, 0.150};
    static const double low[3] = {0.200, 0.075, 0.240};
    static const double green[3] = {0.18, 1.00, 0.58};
    static const double teal[3] = {0.10, 0.62, 0.80};
    static const double violet[3] = {0.48, 0.22, 0.86};
    for (int32_t y = 0; y <= HORIZON; y++) {
        for (int32_t x = 0; x < sky->width; x++) {
            double *q = pixel_at(sky, x, y);
            double v = (double)y / HORIZON;
            for (int k = 0; k < 3; k++)
                q[k] = v < 0.55 ? mix(zenith[k], middle[k], v / 0.55)
                                : mix(middle[k], low[k], det_pow((v - 0.55) / 0.45, 1.8));
            // Two aurora curtains: a bright lower hem that waves across the
            // sky, with rays rising from it and fading out upwards.
            double total = 0.0;
            for (int band = 0; band < 2; band++) {
                double base = band == 0 ? 165.0 : 100.0;
                double hem = base + 34.0 * det_sin(x / 140.0 + band * 2.1) +
                             26.0 * fbm1(x / 90.0, 3, 0.5, 310u + band);
                double above = hem - (y + 0.5); // pixels above the hem
                if (above < -20.0) continue;
                double height = band == 0 ? 110.0 : 75.0;
                double rise = above < 0.0
                                  ? det_exp(-above * above / 40.0)
                                  : det_exp(-above / height) * (0.6 + 0.4 * det_exp(-above / 10.0));
                // Rays lean a little with height.
                double rx = x + 0.12 * above;
                double rays = 0.5 + 0.5 * fbm1(rx / 5.0, 4, 0.6, 320u + band);
                rays = 0.15 + 0.85 * rays * rays;
                double fade =
                    0.3 + 0.7 * smoothstep(-0.45, 0.35, fbm1(x / 170.0, 3, 0.5, 330u + band));
                double s = rise * rays * fade * (band == 0 ? 0.70 : 0.45);
                double t = clamp01(above / height);
                double c[3];
                for (int k = 0; k < 3; k++)
                    c[k] = t < 0.35 ? mix(green[k], teal[k], t / 0.35)
                                    : mix(teal[k], violet[k], clamp01((t - 0.35) / 0.65));
                add_colour(q, c, s);
                total += s;
            }
            pixel_at(aurora_mask, x, y)[0] = total * 2.5;
        }
    }
    add_stars(sky, 0x7469746C65ull, 480, HORIZON - 20, aurora_mask);
    // Haze glowing over the horizon behind the mountains.
    static const double haze[3] = {0.36, 0.12, 0.40};
    for (int32_t y = 180; y <= HORIZON; y++) {
        for (int32_t x = 0; x < sky->width; x++) {
            double d = (HORIZON - y) / 70.0;
            double across = 0.7 + 0.3 * det_cos((x - 320.0) / 640.0 * ASSET_PI);
            add_colour(pixel_at(sky, x, y), haze, 0.35 * det_exp(-d * d) * across);
        }
    }
    // Mountains: a far violet range fading into the haze and a dark near one,
    // both with a faint rim of light along the crest.
    for (int32_t x = 0; x < sky->width; x++) {
        double far_top = far_ridge(x + 0.5), near_top = near_ridge(x + 0.5);
        for (int32_t y = 200; y <= HORIZON; y++) {
            double *q = pixel_at(sky, x, y);
            double cy = y + 0.5;
            double cover = clamp01(cy - far_top + 0.5);
            if (cover > 0.0) {
                double below = cy - far_top;
                double rim = 0.10 * det_exp(-below / 1.8);
                double mist = smoothstep(HORIZON - 40.0, HORIZON, cy);
                double c[3] = {0.070 + rim + 0.05 * mist, 0.045 + 0.6 * rim + 0.02 * mist,
                               0.130 + 1.2 * rim + 0.05 * mist};
                for (int k = 0; k < 3; k++)
                    q[k] = mix(q[k], c[k], cover);
            }
            cover = clamp01(cy - near_top + 0.5);
            if (cover > 0.0) {
                double rim = 0.06 * det_exp(-(cy - near_top) / 1.5);
                double c[3] = {0.020 + rim, 0.016 + 0.7 * rim, 0.045 + 1.3 * rim};
                for (int k = 0; k < 3; k++)
                    q[k] = mix(q[k], c[k], cover);
            }
        }
    }
}

void make_title_backdrop(std::vector<uint8_t> *out)
{
    Picture p, mask;
    picture_init(&p, BACKDROP_WIDTH, BACKDROP_HEIGHT);
    picture_init(&mask, BACKDROP_WIDTH, BACKDROP_HEIGHT);
    draw_title_sky(&p, &mask);
    // The lake mirrors the sky, broken by slow horizontal ripples and darker
    // towards the viewer.
    static const double water[3] = {0.008, 0.012, 0.035};
    for (int32_t y = HORIZON + 1; y < p.height; y++) {
        double depth = (double)(y - HORIZON) / (p.height - HORIZON);
        for (int32_t x = 0; x < p.width; x++) {
            double ripple = fbm2(x / 80.0, (y - HORIZON) * (y - HORIZON) / 700.0, 3, 0.5, 940u);
            double sx = x + 5.0 * ripple * depth;
            double sy = 2.0 * HORIZON - y + 2.5 * (1.0 + 3.0 * depth) * ripple;
            int32_t ix = (int32_t)floor(sx), iy = (int32_t)floor(sy);
            if (ix < 0) ix = 0;
            if (ix >= p.width) ix = p.width - 1;
            if (iy > HORIZON) iy = HORIZON;
            if (iy < 0) iy = 0;
            const double *s = pixel_at(&p, ix, iy);
            double keep = 0.62 * (1.0 - 0.5 * depth);
            keep *= 0.85 + 0.3 * (0.5 + 0.5 * noise2(x / 45.0, (y - HORIZON) / 1.7, 950u));
            double *q = pixel_at(&p, x, y);
            for (int k = 0; k < 3; k++)
                q[k] = water[k] + s[k] * keep;
        }
    }
    vignette(&p, 0.40);
    encode_bmp24(p, BACKDROP_DITHER, 0x62677469u, out);
}

// ---------------------------------------------------------------- [game]

static const int32_t FLOOR_HORIZON = 336; // game picture row where the floor grid vanishes

void make_game_backdrop(std::vector<uint8_t> *out)
{
    Picture p;
    picture_init(&p, BACKDROP_WIDTH, BACKDROP_HEIGHT);
    static const double top[3] = {0.018, 0.026, 0.090};
    static const double bottom[3] = {0.075, 0.030, 0.135};
    static const double violet[3] = {0.36, 0.12, 0.50};
    static const double teal[3] = {0.06, 0.28, 0.42};
    static const double rose[3] = {0.46, 0.12, 0.28};
    for (int32_t y = 0; y < p.height; y++) {
        for (int32_t x = 0; x < p.width; x++) {
            double *q = pixel_at(&p, x, y);
            double v = (double)y / p.height;
            for (int k = 0; k < 3; k++)
                q[k] = mix(top[k], bottom[k], v);
            // Nebula: warped noise, thin wisps over broad clouds.
            double wx = x / 200.0 + 0.8 * fbm2(x / 320.0, y / 320.0, 3, 0.5, 11u);
            double wy = y / 200.0 + 0.8 * fbm2(x / 320.0 + 5.2, y / 320.0 + 1.3, 3, 0.5, 12u);
            double n = fbm2(wx, wy, 6, 0.55, 13u);
            double cloud = smoothstep(-0.30, 0.65, n);
            cloud *= cloud;
            cloud *= 0.55 + 0.45 * smoothstep(-0.4, 0.5, fbm2(wx * 3.0, wy * 3.0, 3, 0.5, 14u));
            double hue = smoothstep(-0.4, 0.4, fbm2(x / 420.0, y / 420.0, 2, 0.5, 15u));
            double warm = smoothstep(0.0, 0.6, fbm2(x / 260.0 + 9.0, y / 260.0, 2, 0.5, 16u));
            double c[3];
            for (int k = 0; k < 3; k++)
                c[k] = mix(mix(teal[k], violet[k], hue), rose[k], 0.6 * warm);
            // Thinner over the floor.
            add_colour(q, c,
                       0.42 * cloud *
                           (1.0 - 0.5 * smoothstep(FLOOR_HORIZON - 30.0, FLOOR_HORIZON + 60.0, y)));
        }
    }
    add_stars(&p, 0x67616D65ull, 300, FLOOR_HORIZON - 6, nullptr);
    // A faint floor grid running to a glowing horizon near the bottom.
    static const double grid[3] = {0.40, 0.28, 0.85};
    static const double glow[3] = {0.30, 0.10, 0.40};
    for (int32_t y = FLOOR_HORIZON - 90; y < p.height; y++) {
        for (int32_t x = 0; x < p.width; x++) {
            double *q = pixel_at(&p, x, y);
            double d = (y + 0.5 - FLOOR_HORIZON) / 34.0;
            double across = 0.6 + 0.4 * det_cos((x - 320.0) / 640.0 * ASSET_PI);
            add_colour(q, glow, 0.26 * det_exp(-d * d) * across);
            double below = y + 0.5 - FLOOR_HORIZON;
            if (below <= 1.0) continue;
            // Floor coordinates in cells: columns spread out towards the
            // viewer, rows crowd together towards the horizon.
            double gx = (x + 0.5 - 320.0) * 2.4 / below;
            double gz = 900.0 / below;
            double fx = fabs(gx - floor(gx + 0.5)), fz = fabs(gz - floor(gz + 0.5));
            double wx = 2.4 / below, wz = 900.0 / (below * below); // one pixel, in cells
            double line_x = 1.0 - smoothstep(0.3 * wx, 1.1 * wx, fx);
            double line_z = 1.0 - smoothstep(0.3 * wz, 1.1 * wz, fz);
            // Lines closer than a few pixels blend into a haze instead of aliasing.
            line_x = mix(line_x, 0.25, smoothstep(0.08, 0.3, wx));
            line_z = mix(line_z, 0.25, smoothstep(0.08, 0.3, wz));
            double line = line_x > line_z ? line_x : line_z;
            double fade = smoothstep(0.0, 110.0, below);
            add_colour(q, grid, 0.22 * line * fade);
        }
    }
    vignette(&p, 0.50);
    encode_bmp24(p, BACKDROP_DITHER, 0x62676761u, out);
}
