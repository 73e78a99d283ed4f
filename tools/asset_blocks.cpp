// The three block pictures (fresh, landed, energized) and the window icon made
// of four blocks. Blocks are shaded from a height field: a rounded bevel, dents
// and cracks, lit from the top left. The pictures are grey so that the game's
// tint by the block colour gives saturated colours.
#include "tools/assets.h"

#include <math.h>

static const double CORNER_RADIUS = 7.0; // texels of the 64 x 64 picture
static const double BEVEL = 7.0;         // width of the bevel, texels
static const double SLOPE = 3.2;         // height units to texels for the normals
static const double RIM = 1.4;           // dark outline just inside the edge, texels

#define CRACKS 64 // crack segments of the landed look

struct CrackSegment {
    double ax, ay, bx, by;   // texels
    double width_a, width_b; // half widths at the two ends, texels
};

struct BlockLook {
    int look;
    CrackSegment cracks[CRACKS];
    int crack_count;
};

// Signed distance to the rounded square's edge, texels; negative inside.
static double edge_distance(double x, double y)
{
    double half = 0.5 * BLOCK_TEXTURE, inner = half - CORNER_RADIUS;
    double qx = fabs(x - half) - inner, qy = fabs(y - half) - inner;
    double ox = qx > 0.0 ? qx : 0.0, oy = qy > 0.0 ? qy : 0.0;
    double inside = qx > qy ? qx : qy;
    if (inside > 0.0) inside = 0.0;
    return sqrt(ox * ox + oy * oy) + inside - CORNER_RADIUS;
}

// Distance to a segment and where along it the nearest point lies (0..1).
static double segment_distance(double px, double py, const CrackSegment &s, double *along)
{
    double dx = s.bx - s.ax, dy = s.by - s.ay;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0.0 ? ((px - s.ax) * dx + (py - s.ay) * dy) / len2 : 0.0;
    t = clamp01(t);
    double cx = s.ax + t * dx - px, cy = s.ay + t * dy - py;
    *along = t;
    return sqrt(cx * cx + cy * cy);
}

// The impact point of the landed look: a dent with cracks running out of it.
static const double IMPACT_X = 38.0, IMPACT_Y = 25.0;

// Crack width along its length (0..1): full for the first half, then narrowing.
static double taper(double t)
{
    return t < 0.5 ? 1.0 : 1.0 - (t - 0.5) * 2.0 * 0.9;
}

// One crack from (x, y): a jagged line that narrows to nothing, with at most
// one side branch of its own.
static void add_crack(BlockLook *b, Rng *rng, double x, double y, double angle, double length,
                      double width, int may_branch)
{
    const int steps = may_branch ? 6 : 3;
    double step = length / steps;
    int branch_at = may_branch ? 1 + (int)(rng_unit(rng) * 3.0) : -1;
    for (int i = 0; i < steps && b->crack_count < CRACKS; i++) {
        angle += rng_range(rng, -0.45, 0.45);
        double nx = x + step * det_cos(angle), ny = y + step * det_sin(angle);
        CrackSegment &s = b->cracks[b->crack_count++];
        s.ax = x;
        s.ay = y;
        s.bx = nx;
        s.by = ny;
        s.width_a = width * taper((double)i / steps);
        s.width_b = width * taper((double)(i + 1) / steps);
        if (i == branch_at)
            add_crack(b, rng, nx, ny, angle + (rng_unit(rng) < 0.5 ? -0.8 : 0.8),
                      length * rng_range(rng, 0.3, 0.45), s.width_b * 0.8, 0);
        x = nx;
        y = ny;
    }
}

static void init_look(BlockLook *b, int look)
{
    b->look = look;
    b->crack_count = 0;
    if (look != 1) return;
    Rng rng;
    rng_seed(&rng, 0x6C616E646564ull); // "landed"
    // A few long cracks run from the impact towards the edges, at uneven
    // angles like broken glaze.
    static const double angles[4] = {0.25, 1.85, 3.35, 4.55};
    static const double lengths[4] = {30.0, 24.0, 30.0, 19.0};
    for (int i = 0; i < 4; i++)
        add_crack(b, &rng, IMPACT_X, IMPACT_Y, angles[i], lengths[i], 1.0, i != 3);
}

static double gauss(double dx, double dy, double sigma)
{
    return det_exp(-(dx * dx + dy * dy) / (2.0 * sigma * sigma));
}

// Height of the surface at (x, y), texels; the bevel rises from 0 at the edge
// to 1 on the face.
static double surface_height(const BlockLook &b, double x, double y)
{
    double e = -edge_distance(x, y);
    if (e < 0.0) e = 0.0;
    double t = e < BEVEL ? e / BEVEL : 1.0;
    double h = 1.0 - (1.0 - t) * (1.0 - t);
    if (b.look == 1) {
        h -= 1.1 * gauss(x - IMPACT_X, y - IMPACT_Y, 4.5);
        h -= 0.7 * gauss(x - 17.0, y - 44.0, 5.0);
        h -= 0.45 * gauss(x - 47.0, y - 48.0, 3.5);
        for (int i = 0; i < b.crack_count; i++) {
            double along;
            double d = segment_distance(x, y, b.cracks[i], &along);
            double w = mix(b.cracks[i].width_a, b.cracks[i].width_b, along);
            if (w > 0.05) h -= 0.55 * w * gauss(d, 0.0, w);
        }
    }
    return h;
}

// Brightness 0..1 of the picture at texel centre (x, y).
static double block_brightness(const BlockLook &b, double x, double y)
{
    double half = 0.5 * BLOCK_TEXTURE;
    double e = -edge_distance(x, y);
    if (e < 0.0) e = 0.0; // outside: the edge colour, so filtering shows no dark fringe

    // Surface normal from the height field.
    double hx = surface_height(b, x + 0.5, y) - surface_height(b, x - 0.5, y);
    double hy = surface_height(b, x, y + 0.5) - surface_height(b, x, y - 0.5);
    double nx = -hx * SLOPE, ny = -hy * SLOPE, nz = 1.0;
    double nl = sqrt(nx * nx + ny * ny + nz * nz);
    nx /= nl;
    ny /= nl;
    nz /= nl;
    // Light from the top left and in front (picture y grows downwards).
    const double lx = -0.48, ly = -0.62, lz = 0.62;
    double ll = sqrt(lx * lx + ly * ly + lz * lz);
    double diffuse = (nx * lx + ny * ly + nz * lz) / ll - lz / ll; // 0 on the flat face
    // Half vector of the light and a viewer straight in front.
    double hvx = lx / ll, hvy = ly / ll, hvz = lz / ll + 1.0;
    double hl = sqrt(hvx * hvx + hvy * hvy + hvz * hvz);
    double nh = (nx * hvx + ny * hvy + nz * hvz) / hl;
    double flat_nh = hvz / hl;

    double dx = x - half, dy = y - half;
    double v;
    if (b.look == 0) {
        // Glossy: a soft top-to-bottom ramp, a lit bevel and a broad sheen in
        // the upper half like light on a rounded glassy face.
        v = mix(0.86, 0.70, clamp01(y / BLOCK_TEXTURE));
        v += 0.62 * diffuse;
        double specular = det_pow(nh > 0.0 ? nh : 0.0, 40.0) - det_pow(flat_nh, 40.0);
        if (specular > 0.0) v += 0.55 * specular;
        double sx = dx / 25.0, sy = (y - 17.0) / 10.0;
        double sheen = 1.0 - smoothstep(0.45, 1.0, sqrt(sx * sx + sy * sy));
        sheen *= mix(1.0, 0.35, clamp01((y - 9.0) / 16.0));
        v = mix(v, 1.0, 0.85 * sheen);
        v += 0.10 * gauss(dx + 12.0, dy + 12.0, 4.0);
    } else if (b.look == 1) {
        // Matte and battered: dents, cracks from the impact, scuffed face.
        v = mix(0.86, 0.76, clamp01(y / BLOCK_TEXTURE));
        v += 0.06 * fbm2(x / 9.0, y / 9.0, 3, 0.5, 77u);
        v += 0.70 * diffuse;
        double crack_dark = 0.0;
        for (int i = 0; i < b.crack_count; i++) {
            double along;
            double d = segment_distance(x, y, b.cracks[i], &along);
            double w = mix(b.cracks[i].width_a, b.cracks[i].width_b, along);
            if (w <= 0.05) continue;
            double c = gauss(d, 0.0, 0.55 + 0.6 * w);
            if (c > crack_dark) crack_dark = c;
        }
        v *= 1.0 - 0.62 * crack_dark;
        v *= 1.0 - 0.15 * gauss(x - IMPACT_X, y - IMPACT_Y, 2.5);
    } else {
        // Lit from inside: a bright core with a four-pointed flare, a glowing
        // seam where bevel meets face, and a darker rim for contrast.
        double r = sqrt(dx * dx + dy * dy) / half;
        v = 0.66 + 0.34 * det_exp(-r * r / 0.30);
        double ax = fabs(dx), ay = fabs(dy);
        double flare = det_exp(-ax * ay / 14.0) * det_exp(-r * r / 0.55);
        double diag = det_exp(-fabs(ax - ay) * (ax + ay) / 40.0) * det_exp(-r * r / 0.25);
        v += 0.30 * flare + 0.12 * diag;
        v += 0.25 * diffuse;
        v += 0.24 * det_exp(-(e - BEVEL) * (e - BEVEL) / 3.0);
        v = mix(v, 1.0, smoothstep(0.22, 0.0, r));
    }
    if (e < RIM) v *= mix(0.42, 1.0, e / RIM);
    return clamp01(v);
}

static double block_alpha(double x, double y)
{
    return clamp01(0.5 - edge_distance(x, y));
}

void make_block_picture(int look, std::vector<uint8_t> *out)
{
    BlockLook b;
    init_look(&b, look);
    Picture p;
    picture_init(&p, BLOCK_TEXTURE, BLOCK_TEXTURE);
    for (int32_t y = 0; y < BLOCK_TEXTURE; y++) {
        for (int32_t x = 0; x < BLOCK_TEXTURE; x++) {
            double cx = x + 0.5, cy = y + 0.5;
            double v = block_brightness(b, cx, cy);
            double *q = pixel_at(&p, x, y);
            q[0] = q[1] = q[2] = v;
            q[3] = block_alpha(cx, cy);
        }
    }
    encode_tga32(p, out);
}

// ---------------------------------------------------------------- [window icon]

// Four fresh blocks in a 2 x 2 square: red, yellow / blue, green. Colour is
// premultiplied by the cover (the share of the pixel inside a block's rounded
// outline), which goes into the opacity.
void draw_icon(Picture *p, int32_t size)
{
    static const double colours[4][3] = {
        {0.95, 0.16, 0.12}, {1.00, 0.84, 0.10}, {0.16, 0.36, 1.00}, {0.15, 0.85, 0.22}};
    const int SUB = 4; // samples per pixel side
    const int32_t half = size / 2;
    const double scale = (double)BLOCK_TEXTURE / (double)half;
    BlockLook b;
    init_look(&b, 0);
    picture_init(p, size, size);
    for (int32_t y = 0; y < size; y++) {
        for (int32_t x = 0; x < size; x++) {
            int block = (y / half) * 2 + x / half;
            double v = 0.0, cover = 0.0;
            for (int sy = 0; sy < SUB; sy++) {
                for (int sx = 0; sx < SUB; sx++) {
                    double tx = ((x % half) + (sx + 0.5) / SUB) * scale;
                    double ty = ((y % half) + (sy + 0.5) / SUB) * scale;
                    double a = block_alpha(tx, ty);
                    v += a * block_brightness(b, tx, ty);
                    cover += a;
                }
            }
            v /= SUB * SUB;
            double *q = pixel_at(p, x, y);
            for (int k = 0; k < 3; k++)
                q[k] = v * colours[block][k];
            q[3] = cover / (SUB * SUB);
        }
    }
}

// The window icon, 32 x 32: pixels outside the rounded corners are hidden by
// the window's icon mask.
void make_icon(std::vector<uint8_t> *out)
{
    Picture p;
    draw_icon(&p, ICON_SIZE);
    encode_bmp24(p, 0.0, 0, out);
}

void make_icon_ico(std::vector<uint8_t> *out)
{
    const int32_t sizes[3] = {16, 32, 48};
    Picture pictures[3];
    for (int i = 0; i < 3; i++) {
        draw_icon(&pictures[i], sizes[i]);
        // An icon's colour is not weighted by its opacity: undo it at the edges.
        for (size_t k = 0; k < pictures[i].px.size(); k += 4) {
            double *q = &pictures[i].px[k];
            if (q[3] > 0.0)
                for (int c = 0; c < 3; c++)
                    q[c] /= q[3];
        }
    }
    encode_ico(pictures, 3, out);
}

// The icon at any even size, with real transparency.
static void draw_straight_icon(Picture *p, int32_t size)
{
    draw_icon(p, size);
    for (size_t i = 0; i < p->px.size(); i += 4) {
        double cover = p->px[i + 3];
        for (int k = 0; k < 3; k++)
            p->px[i + k] = cover > 0.0 ? clamp01(p->px[i + k] / cover) : 0.0;
    }
}

void make_icon_png(int32_t size, std::vector<uint8_t> *out)
{
    Picture p;
    draw_straight_icon(&p, size);
    encode_png(p, out);
}

void make_web_icon_png(int32_t size, std::vector<uint8_t> *out)
{
    Picture p;
    draw_straight_icon(&p, size);
    encode_png_palette(p, out);
}
