// The five sound effects, synthesised from oscillators, noise, envelopes and
// filters: the lightning crackle, the points tick, the level-up fanfare, the
// drop warning beep and the soft knock of colliding blocks. Each is scaled to a
// fixed peak well below full scale, because several play at once.
#include "tools/assets.h"

#include <math.h>

typedef std::vector<double> Signal;

static const double FS = SAMPLE_RATE;

static double seconds(size_t i)
{
    return (double)i / FS;
}

// One-pole low-pass coefficient for a cut-off in hertz.
static double lowpass_coefficient(double hz)
{
    return 1.0 - det_exp(-2.0 * ASSET_PI * hz / FS);
}

// State-variable filter (topology-preserving form): band-pass and low-pass
// outputs for a cut-off and a damping (1/Q).
struct Svf {
    double ic1, ic2;
};

static void svf_step(Svf *f, double in, double hz, double damping, double *low, double *band)
{
    double w = ASSET_PI * hz / FS;
    double g = det_sin(w) / det_cos(w);
    double a1 = 1.0 / (1.0 + g * (g + damping));
    double a2 = g * a1, a3 = g * a2;
    double v3 = in - f->ic2;
    double v1 = a1 * f->ic1 + a2 * v3;
    double v2 = f->ic2 + a2 * f->ic1 + a3 * v3;
    f->ic1 = 2.0 * v1 - f->ic1;
    f->ic2 = 2.0 * v2 - f->ic2;
    *low = v2;
    *band = v1;
}

// A sum of harmonics of a phase, those at or above `limit` hertz left out so
// nothing folds back; amplitude 1/n rolled off by `dark` per harmonic.
static double harmonics(double phase, double hz, double dark, int odd_only, double limit)
{
    double sum = 0.0, roll = 1.0, fall = det_exp(-dark);
    for (int n = 1; n * hz < limit && n < 60; n++, roll *= fall) {
        if (odd_only && !(n & 1)) continue;
        sum += det_sin(n * phase) * roll / n;
    }
    return sum;
}

// Scales to the given peak (dBFS), fades the last `fade_ms`, and converts.
static void finish(const Signal &s, double peak_db, double fade_ms, std::vector<uint8_t> *out)
{
    double peak = 0.0;
    for (double v : s)
        if (fabs(v) > peak) peak = fabs(v);
    double gain = peak > 0.0 ? det_pow(10.0, peak_db / 20.0) / peak : 0.0;
    size_t fade = (size_t)(fade_ms * FS / 1000.0);
    std::vector<int16_t> samples(s.size());
    for (size_t i = 0; i < s.size(); i++) {
        double v = s[i] * gain;
        size_t left = s.size() - 1 - i;
        if (left < fade) v *= (double)left / fade;
        double q = floor(v * 32767.0 + 0.5);
        if (q > 32767.0) q = 32767.0;
        if (q < -32767.0) q = -32767.0;
        samples[i] = (int16_t)q;
    }
    if (!samples.empty()) samples[0] = 0; // every sound starts from silence
    encode_wav(samples, out);
}

static double attack(double t, double length)
{
    return t < length ? t / length : 1.0;
}

// A smooth limiter: about x for small x, approaching +-1.
static double soft_clip(double x)
{
    return x / (1.0 + fabs(x));
}

// ---------------------------------------------------------------- [lightning]

// Crackling discharge: noise bursts fired at random, thick at first and
// thinning out, over a flickering arc buzz, opened by a falling zap.
static void make_lightning(std::vector<uint8_t> *out)
{
    const double LENGTH = 0.78;
    Signal s((size_t)(LENGTH * FS), 0.0);
    Rng rng;
    rng_seed(&rng, 0x7A6170ull);

    // Crackle: each burst is a few milliseconds of decaying noise.
    Signal crackle(s.size(), 0.0);
    for (size_t i = 0; i < s.size(); i++) {
        double t = seconds(i);
        double rate = 40.0 + 900.0 * det_exp(-t / 0.16);
        if (rng_unit(&rng) >= rate / FS) continue;
        double level = rng_unit(&rng);
        level = (0.25 + 0.75 * level * level) * det_exp(-t / 0.30);
        size_t length = 20 + (size_t)(rng_unit(&rng) * 140.0);
        double decay = length / 3.0;
        for (size_t k = 0; k < length && i + k < s.size(); k++)
            crackle[i + k] += level * (2.0 * rng_unit(&rng) - 1.0) * det_exp(-(double)k / decay);
    }
    // Brightened: the low part of the crackle removed.
    double low = 0.0, a = lowpass_coefficient(900.0);
    for (size_t i = 0; i < s.size(); i++) {
        low += a * (crackle[i] - low);
        s[i] += 1.0 * (crackle[i] - low);
    }

    // Arc buzz around 95 Hz whose pitch wanders and whose level flickers.
    double phase = 0.0, hz = 95.0, flicker = 0.0, target = 1.0;
    Svf svf = {0.0, 0.0};
    double fl = lowpass_coefficient(160.0);
    for (size_t i = 0; i < s.size(); i++) {
        double t = seconds(i);
        if (i % 110 == 0) {
            target = rng_unit(&rng);
            target = target * target;
            hz = 95.0 * (0.9 + 0.2 * rng_unit(&rng));
        }
        flicker += fl * (target - flicker);
        phase += 2.0 * ASSET_PI * hz / FS;
        if (phase > 2.0 * ASSET_PI) phase -= 2.0 * ASSET_PI;
        double raw = harmonics(phase, hz, 0.02, 0, 6000.0);
        double lp, bp;
        svf_step(&svf, raw, 2600.0 * det_exp(-t / 0.5) + 700.0, 0.6, &lp, &bp);
        double env = attack(t, 0.004) * det_exp(-t / 0.28);
        s[i] += 0.55 * bp * flicker * env;
    }

    // Zap: a sine that falls from 3 kHz to 150 Hz in the first tenth of a second.
    phase = 0.0;
    for (size_t i = 0; i < s.size(); i++) {
        double t = seconds(i);
        if (t > 0.25) break;
        double f = 150.0 + 2850.0 * det_exp(-t / 0.035);
        phase += 2.0 * ASSET_PI * f / FS;
        s[i] += 0.45 * det_sin(phase) * attack(t, 0.002) * det_exp(-t / 0.05);
    }

    // A low rumble under it, from smoothed noise.
    double rumble = 0.0, ra = lowpass_coefficient(180.0);
    for (size_t i = 0; i < s.size(); i++) {
        double t = seconds(i);
        rumble += ra * ((2.0 * rng_unit(&rng) - 1.0) - rumble);
        s[i] += 1.6 * rumble * attack(t, 0.01) * det_exp(-t / 0.22);
    }
    // Saturated a little, like an overdriven arc: the crackles' spikes are
    // rounded off so the whole burst sounds fuller at the same peak.
    double peak = 0.0;
    for (double v : s)
        if (fabs(v) > peak) peak = fabs(v);
    for (double &v : s)
        v = soft_clip(3.0 * v / peak);
    finish(s, -6.0, 60.0, out);
}

// ---------------------------------------------------------------- [points]

// A short, bright glassy tick: a struck tone at A6 with a bell overtone.
static void make_points(std::vector<uint8_t> *out)
{
    const double LENGTH = 0.11, HZ = 1760.0;
    Signal s((size_t)(LENGTH * FS), 0.0);
    Rng rng;
    rng_seed(&rng, 0x7469636Bull);
    for (size_t i = 0; i < s.size(); i++) {
        double t = seconds(i);
        double env = attack(t, 0.0015);
        double v = det_sin(2.0 * ASSET_PI * HZ * t) * det_exp(-t / 0.032);
        v += 0.30 * det_sin(2.0 * ASSET_PI * 2.0 * HZ * t) * det_exp(-t / 0.020);
        v += 0.18 * det_sin(2.0 * ASSET_PI * 2.76 * HZ * t) * det_exp(-t / 0.010);
        v += 0.25 * (2.0 * rng_unit(&rng) - 1.0) * det_exp(-t / 0.0008);
        s[i] = v * env;
    }
    finish(s, -8.0, 15.0, out);
}

// ---------------------------------------------------------------- [level up]

// Brass-like voice: harmonics that open up after the attack.
static double brass(double phase, double hz, double t)
{
    double dark = 0.55 - 0.30 * (1.0 - det_exp(-t / 0.03));
    return harmonics(phase, hz, dark, 0, 8000.0);
}

// A rising arpeggio of C major into a held, shimmering chord, with a little
// room echo.
static void make_levelup(std::vector<uint8_t> *out)
{
    const double LENGTH = 1.15;
    Signal s((size_t)(LENGTH * FS), 0.0);
    struct Note {
        double start, end, hz, level;
    };
    static const Note notes[] = {
        {0.00, 0.13, 523.25, 0.8},  {0.09, 0.22, 659.26, 0.8},  {0.18, 0.31, 783.99, 0.8},
        {0.27, 1.05, 1046.50, 0.9}, {0.27, 1.05, 1318.51, 0.6}, {0.27, 1.05, 1567.98, 0.6},
        {0.27, 1.05, 523.25, 0.5},
    };
    for (const Note &n : notes) {
        double phase = 0.0;
        size_t first = (size_t)(n.start * FS), last = (size_t)(n.end * FS);
        for (size_t i = first; i < last && i < s.size(); i++) {
            double t = seconds(i - first), length = n.end - n.start;
            double vibrato =
                1.0 + 0.004 * det_sin(2.0 * ASSET_PI * 5.5 * t) * smoothstep(0.12, 0.3, t);
            phase += 2.0 * ASSET_PI * n.hz * vibrato / FS;
            if (phase > 2.0 * ASSET_PI) phase -= 2.0 * ASSET_PI;
            double env = smoothstep(0.0, 0.015, t) * (0.75 + 0.25 * det_exp(-t / 0.06));
            double release = smoothstep(length, length - 0.04, t);
            if (length > 0.5)
                env *= det_exp(-t / 0.9) * release;
            else
                env *= release;
            s[i] += n.level * env * brass(phase, n.hz, t);
        }
    }
    // Sparkles over the held chord.
    Rng rng;
    rng_seed(&rng, 0x737061726Bull);
    static const double bells[5] = {2093.0, 2349.3, 2637.0, 3136.0, 3520.0};
    for (int k = 0; k < 9; k++) {
        double start = 0.30 + 0.07 * k + rng_range(&rng, 0.0, 0.03);
        double hz = bells[rng_next(&rng) % 5];
        size_t first = (size_t)(start * FS);
        for (size_t i = first; i < s.size(); i++) {
            double t = seconds(i - first);
            s[i] += 0.10 * det_exp(-k * 0.12) * attack(t, 0.002) * det_exp(-t / 0.07) *
                    det_sin(2.0 * ASSET_PI * hz * t);
        }
    }
    // Room: three feedback echoes, a little of them mixed in.
    static const size_t ECHO_DELAYS[3] = {1117, 1491, 1811}; // samples, about 50 to 80 ms
    static const double ECHO_FEEDBACK = 0.45;
    Signal wet(s.size(), 0.0);
    for (size_t d = 0; d < 3; d++) {
        Signal line(s.size(), 0.0);
        for (size_t i = 0; i < s.size(); i++) {
            double back = i >= ECHO_DELAYS[d] ? line[i - ECHO_DELAYS[d]] : 0.0;
            line[i] = s[i] + ECHO_FEEDBACK * back;
            wet[i] += back;
        }
    }
    for (size_t i = 0; i < s.size(); i++)
        s[i] += 0.12 * wet[i];
    finish(s, -6.0, 40.0, out);
}

// ---------------------------------------------------------------- [warning]

// Two quick, clear beeps at E6 with a soft square-wave edge.
static void make_warning(std::vector<uint8_t> *out)
{
    const double LENGTH = 0.19, HZ = 1318.5;
    Signal s((size_t)(LENGTH * FS), 0.0);
    for (size_t i = 0; i < s.size(); i++) {
        double t = seconds(i);
        double env = 0.0;
        for (int b = 0; b < 2; b++) {
            double start = 0.10 * b, local = t - start;
            if (local >= 0.0 && local < 0.075)
                env += smoothstep(0.0, 0.004, local) * smoothstep(0.075, 0.062, local);
        }
        double phase = 2.0 * ASSET_PI * HZ * t;
        double v = det_sin(phase) + 0.22 * det_sin(3.0 * phase) + 0.08 * det_sin(5.0 * phase);
        s[i] = v * env;
    }
    finish(s, -7.0, 5.0, out);
}

// ---------------------------------------------------------------- [collide]

// A soft wooden knock: a low thump falling in pitch, a short woody overtone
// and a muffled click.
static void make_collide(std::vector<uint8_t> *out)
{
    const double LENGTH = 0.14;
    Signal s((size_t)(LENGTH * FS), 0.0);
    Rng rng;
    rng_seed(&rng, 0x6B6E6F636Bull);
    double phase = 0.0, click = 0.0, ca = lowpass_coefficient(1800.0);
    for (size_t i = 0; i < s.size(); i++) {
        double t = seconds(i);
        double hz = 150.0 + 140.0 * det_exp(-t / 0.012);
        phase += 2.0 * ASSET_PI * hz / FS;
        double v = det_sin(phase) * attack(t, 0.0012) * det_exp(-t / 0.030);
        v += 0.35 * det_sin(2.0 * ASSET_PI * 540.0 * t) * attack(t, 0.0008) * det_exp(-t / 0.011);
        click += ca * ((2.0 * rng_unit(&rng) - 1.0) - click);
        v += 0.9 * click * det_exp(-t / 0.0025);
        s[i] = v;
    }
    finish(s, -9.0, 20.0, out);
}

void make_sound(int id, std::vector<uint8_t> *out)
{
    switch (id) {
    case ASSET_LIGHTNING:
        make_lightning(out);
        break;
    case ASSET_POINTS:
        make_points(out);
        break;
    case ASSET_LEVELUP:
        make_levelup(out);
        break;
    case ASSET_WARNING:
        make_warning(out);
        break;
    case ASSET_COLLIDE:
        make_collide(out);
        break;
    default:
        out->clear();
        break;
    }
}
