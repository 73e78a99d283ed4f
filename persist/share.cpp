// Share codes: a replay as one line of text for a link. The runs of its
// control stream are coded as which controls changed and for how long by an
// adaptive binary range coder in integers only, so that every build packs
// and unpacks alike, then written in base64url after a version prefix. The
// periodic hashes are left out: playing the game makes them again.
#include "persist/replays.h"
#include "app/language.h"
#include "game/replay.h"
#include "persist/settings.h"

#include <stdio.h>
#include <string.h>

#ifndef QUAMBREL_PUBLIC_URL
#define QUAMBREL_PUBLIC_URL ""
#endif
#ifndef QUAMBREL_VERSION
#define QUAMBREL_VERSION "unknown"
#endif

// The coder: 11-bit probabilities that move a sixteenth of the way to each
// bit seen; bytes out when the range falls below 2^24.
#define RC_PROB_BITS 11
#define RC_PROB_ONE (1u << RC_PROB_BITS)
#define RC_MOVE_BITS 4
#define RC_TOP (1u << 24)

#define KIND_CONTEXTS 256 // a run's kind, 0..127 or REPLAY_PAUSE_RUN
#define CHANGE_NODES 256  // a tree over the 8 bits of a kind XOR the one before
#define CLASS_NODES 32    // a tree over the 5 bits of a count's bit length
#define COUNT_CLASSES 32  // bit lengths of counts, 1..29
#define COUNT_HIGH_BITS 2 // bits under a count's leading one that are modelled
#define NUMBER_NODES 64   // a tree over the 6 bits of a header number's bit length
#define MAX_RUNS (REPLAY_MAX_CONTROL_BYTES / 2)
#define SHARE_CHECK_BITS 16 // of an FNV-1a hash of the file's header and control stream

struct Probabilities {
    uint16_t change[KIND_CONTEXTS][CHANGE_NODES];
    uint16_t length_class[KIND_CONTEXTS][CLASS_NODES];
    uint16_t high[COUNT_CLASSES][1 << COUNT_HIGH_BITS];
    uint16_t number[NUMBER_NODES];
};

struct RangeCoder {
    // Writing.
    uint8_t *out;
    size_t out_size, used;
    int32_t full; // 1 once out had no room
    uint64_t low;
    uint32_t range;
    uint8_t cache;
    uint32_t cache_size;
    int32_t first; // 1 until the first byte, always 0, is left out
    // Reading.
    const uint8_t *in;
    size_t in_size, pos;
    uint32_t code;
    int32_t short_input; // 1 once a byte past the end was asked for
};

static Probabilities s_p;
static RangeCoder s_rc;
static uint8_t s_bytes[REPLAY_MAX_FILE_SIZE];
static uint8_t s_packed[REPLAY_MAX_FILE_SIZE];

static void reset_probabilities()
{
    uint16_t *p = &s_p.change[0][0];
    const size_t n = sizeof s_p / sizeof(uint16_t);
    for (size_t i = 0; i < n; i++)
        p[i] = RC_PROB_ONE / 2;
}

// ---------------------------------------------------------------- [writing]

static void put_out(uint8_t b)
{
    if (s_rc.first) {
        s_rc.first = 0;
        return;
    }
    if (s_rc.used >= s_rc.out_size) {
        s_rc.full = 1;
        return;
    }
    s_rc.out[s_rc.used++] = b;
}

static void shift_low()
{
    if ((uint32_t)s_rc.low < 0xff000000u || (s_rc.low >> 32) != 0) {
        const uint8_t carry = (uint8_t)(s_rc.low >> 32);
        uint8_t b = s_rc.cache;
        do {
            put_out((uint8_t)(b + carry));
            b = 0xff;
        } while (--s_rc.cache_size != 0);
        s_rc.cache = (uint8_t)(s_rc.low >> 24);
    }
    s_rc.cache_size++;
    s_rc.low = (s_rc.low & 0x00ffffffu) << 8;
}

static void start_writing(uint8_t *out, size_t size)
{
    s_rc = RangeCoder();
    s_rc.out = out;
    s_rc.out_size = size;
    s_rc.range = 0xffffffffu;
    s_rc.cache_size = 1;
    s_rc.first = 1;
    reset_probabilities();
}

static void put_bit(uint16_t *p, uint32_t bit)
{
    const uint32_t bound = (s_rc.range >> RC_PROB_BITS) * *p;
    if (!bit) {
        s_rc.range = bound;
        *p = (uint16_t)(*p + ((RC_PROB_ONE - *p) >> RC_MOVE_BITS));
    } else {
        s_rc.low += bound;
        s_rc.range -= bound;
        *p = (uint16_t)(*p - (*p >> RC_MOVE_BITS));
    }
    for (; s_rc.range < RC_TOP; s_rc.range <<= 8)
        shift_low();
}

// count bits of v, highest first, each as likely 0 as 1.
static void put_direct(uint64_t v, int count)
{
    for (int i = count - 1; i >= 0; i--) {
        s_rc.range >>= 1;
        if ((v >> i) & 1) s_rc.low += s_rc.range;
        for (; s_rc.range < RC_TOP; s_rc.range <<= 8)
            shift_low();
    }
}

// count bits of v, highest first, down a tree of probabilities (1 << count nodes).
static void put_tree(uint16_t *tree, uint32_t v, int count)
{
    uint32_t node = 1;
    for (int i = count - 1; i >= 0; i--) {
        const uint32_t bit = (v >> i) & 1;
        put_bit(&tree[node], bit);
        node = node << 1 | bit;
    }
}

static int bit_length(uint64_t v)
{
    int n = 0;
    for (; v; v >>= 1)
        n++;
    return n;
}

// A number of up to 32 bits: its bit length, then the bits under its leading one.
static void put_number(uint32_t v)
{
    const int n = bit_length(v);
    put_tree(s_p.number, (uint32_t)n, 6);
    if (n > 1) put_direct(v, n - 1);
}

static void put_text(const char *text, size_t size)
{
    size_t n = strnlen(text, size - 1);
    put_direct(n, 4);
    for (size_t i = 0; i < n; i++)
        put_direct((uint8_t)text[i], 8);
}

static void put_count(int32_t kind, uint32_t count)
{
    const int n = bit_length(count);
    put_tree(s_p.length_class[kind], (uint32_t)n, 5);
    // The bits just under the leading one, modelled; the rest as they come.
    uint32_t node = 1;
    int i = n - 2;
    for (int k = 0; k < COUNT_HIGH_BITS && i >= 0; k++, i--) {
        const uint32_t bit = (count >> i) & 1;
        put_bit(&s_p.high[n][node], bit);
        node = node << 1 | bit;
    }
    if (i >= 0) put_direct(count, i + 1);
}

static void finish_writing()
{
    for (int i = 0; i < 5; i++)
        shift_low();
}

// ---------------------------------------------------------------- [reading]

static uint8_t next_in()
{
    if (s_rc.pos >= s_rc.in_size) {
        s_rc.short_input = 1;
        return 0;
    }
    return s_rc.in[s_rc.pos++];
}

static void start_reading(const uint8_t *in, size_t size)
{
    s_rc = RangeCoder();
    s_rc.in = in;
    s_rc.in_size = size;
    s_rc.range = 0xffffffffu;
    for (int i = 0; i < 4; i++)
        s_rc.code = s_rc.code << 8 | next_in();
    reset_probabilities();
}

static uint32_t get_bit(uint16_t *p)
{
    const uint32_t bound = (s_rc.range >> RC_PROB_BITS) * *p;
    uint32_t bit;
    if (s_rc.code < bound) {
        s_rc.range = bound;
        *p = (uint16_t)(*p + ((RC_PROB_ONE - *p) >> RC_MOVE_BITS));
        bit = 0;
    } else {
        s_rc.code -= bound;
        s_rc.range -= bound;
        *p = (uint16_t)(*p - (*p >> RC_MOVE_BITS));
        bit = 1;
    }
    for (; s_rc.range < RC_TOP; s_rc.range <<= 8)
        s_rc.code = s_rc.code << 8 | next_in();
    return bit;
}

static uint64_t get_direct(int count)
{
    uint64_t v = 0;
    for (int i = 0; i < count; i++) {
        s_rc.range >>= 1;
        uint32_t bit = 0;
        if (s_rc.code >= s_rc.range) {
            s_rc.code -= s_rc.range;
            bit = 1;
        }
        v = v << 1 | bit;
        for (; s_rc.range < RC_TOP; s_rc.range <<= 8)
            s_rc.code = s_rc.code << 8 | next_in();
    }
    return v;
}

static uint32_t get_tree(uint16_t *tree, int count)
{
    uint32_t node = 1;
    for (int i = 0; i < count; i++)
        node = node << 1 | get_bit(&tree[node]);
    return node - (1u << count);
}

// A number as put_number wrote it; 0 in *ok when it does not fit 32 bits.
static uint32_t get_number(int *ok)
{
    const uint32_t n = get_tree(s_p.number, 6);
    if (n > 32) {
        *ok = 0;
        return 0;
    }
    if (n <= 1) return n;
    return (uint32_t)((1ull << (n - 1)) | get_direct((int)n - 1));
}

static void get_text(char *out, size_t size)
{
    memset(out, 0, size);
    const size_t n = (size_t)get_direct(4);
    for (size_t i = 0; i < n; i++) {
        const char c = (char)get_direct(8);
        if (i < size - 1) out[i] = c;
    }
    // A zero inside ends the text, as the file reads it.
    const size_t used = strnlen(out, size - 1);
    memset(out + used, 0, size - used);
}

// A count as put_count wrote it; 0 when its length is out of range.
static uint32_t get_count(int32_t kind)
{
    const uint32_t n = get_tree(s_p.length_class[kind], 5);
    if (n < 1 || n > 29) return 0;
    uint32_t count = 1, node = 1;
    int i = (int)n - 2;
    for (int k = 0; k < COUNT_HIGH_BITS && i >= 0; k++, i--) {
        const uint32_t bit = get_bit(&s_p.high[n][node]);
        node = node << 1 | bit;
        count = count << 1 | bit;
    }
    if (i >= 0) count = (uint32_t)(count << (i + 1) | get_direct(i + 1));
    return count;
}

// ---------------------------------------------------------------- [base64url]

static const char BASE64URL[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

static int base64_value(char c)
{
    const char *at = c ? strchr(BASE64URL, c) : nullptr;
    return at ? (int)(at - BASE64URL) : -1;
}

// Writes the bytes without padding; returns the characters written, or 0
// when out has no room for them and a terminator.
static size_t write_base64(const uint8_t *b, size_t n, char *out, size_t size)
{
    const size_t chars = (n * 8 + 5) / 6;
    if (chars + 1 > size) return 0;
    size_t at = 0;
    uint32_t acc = 0;
    int bits = 0;
    for (size_t i = 0; i < n; i++) {
        acc = acc << 8 | b[i];
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out[at++] = BASE64URL[(acc >> bits) & 63];
        }
    }
    if (bits > 0) out[at++] = BASE64URL[(acc << (6 - bits)) & 63];
    out[at] = 0;
    return at;
}

// The bytes of n characters, into out (size bytes). Returns their count, or
// -1 for a character outside the alphabet, a length no bytes make, set bits
// after the last byte, or more bytes than out holds.
static long read_base64(const char *text, size_t n, uint8_t *out, size_t size)
{
    if (n % 4 == 1) return -1;
    size_t at = 0;
    uint32_t acc = 0;
    int bits = 0;
    for (size_t i = 0; i < n; i++) {
        const int v = base64_value(text[i]);
        if (v < 0) return -1;
        acc = acc << 6 | (uint32_t)v;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            if (at >= size) return -1;
            out[at++] = (uint8_t)(acc >> bits);
        }
    }
    if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) return -1;
    return (long)at;
}

// ---------------------------------------------------------------- [the code]

// The check a code carries: of the file's header and control stream, which
// do not hold the periodic hashes.
static uint32_t share_check(const Replay *r)
{
    encode_replay(r, s_bytes);
    return replay_file_check(s_bytes, REPLAY_HEADER_SIZE + (size_t)r->control_bytes) &
           ((1u << SHARE_CHECK_BITS) - 1);
}

static size_t pack_replay(const Replay *r, uint8_t *out, size_t size)
{
    start_writing(out, size);
    put_text(r->game_version, REPLAY_VERSION_SIZE);
    put_direct((uint32_t)r->game_type, 1);
    put_direct((uint32_t)(r->colour_count - 5), 2);
    put_direct((uint32_t)r->level_delay, 1);
    put_number((uint32_t)r->speed);
    put_number((uint32_t)r->table);
    put_number((uint32_t)r->entry);
    put_direct(r->seed, 32);
    put_number((uint32_t)r->steps);
    put_number((uint32_t)r->score);
    put_number((uint32_t)r->level);
    put_number((uint32_t)r->high_bonus);
    put_text(r->name, NAME_SIZE);
    put_direct(r->final_hash, 64);

    // The runs as the file holds them, each one's kind as the controls that
    // changed from the run before it.
    static int32_t kinds[MAX_RUNS], counts[MAX_RUNS];
    int32_t runs = 0, pos = 0;
    ReplayRun run;
    while (pos < r->control_bytes && runs < MAX_RUNS && read_replay_run(r, &pos, &run)) {
        kinds[runs] = run.kind;
        counts[runs++] = run.length;
    }
    put_number((uint32_t)runs);
    int32_t before = 0;
    for (int32_t i = 0; i < runs; i++) {
        put_tree(s_p.change[before], (uint32_t)(kinds[i] ^ before), 8);
        put_count(kinds[i], (uint32_t)counts[i]);
        before = kinds[i];
    }
    put_direct(share_check(r), SHARE_CHECK_BITS);
    finish_writing();
    return s_rc.full ? 0 : s_rc.used;
}

size_t make_share_code(const Replay *r, char *out, size_t size)
{
    const size_t prefix = strlen(SHARE_PREFIX);
    if (size <= prefix) return 0;
    const size_t n = pack_replay(r, s_packed, sizeof s_packed);
    if (!n) return 0;
    memcpy(out, SHARE_PREFIX, prefix);
    const size_t chars = write_base64(s_packed, n, out + prefix, size - prefix);
    return chars ? prefix + chars : 0;
}

size_t make_share_link(const char *code, char *out, size_t size)
{
    const char *site = QUAMBREL_PUBLIC_URL;
    const int n = site[0] ? snprintf(out, size, "%s/" SHARE_LINK_MARK "%s", site, code)
                          : snprintf(out, size, "%s", code);
    return n < 0 || (size_t)n >= size ? 0 : (size_t)n;
}

// The code in a link or given alone; null when the text is neither.
static const char *code_in(const char *text)
{
    const char *mark = strstr(text, SHARE_LINK_MARK);
    if (mark) return mark + strlen(SHARE_LINK_MARK);
    if (text[0] == SHARE_PREFIX[0] && text[1] >= '0' && text[1] <= '9') return text;
    return nullptr;
}

int is_share_text(const char *text)
{
    return code_in(text) != nullptr;
}

static int refuse(char *reason, size_t size, const char *why)
{
    snprintf(reason, size, "%s", why);
    return 0;
}

int read_share_code(const char *text, Replay *r, char *reason, size_t reason_size)
{
    const char *damaged = tr("This replay link is damaged or cut short.");
    const char *code = code_in(text);
    if (!code) return refuse(reason, reason_size, damaged);
    const size_t prefix = strlen(SHARE_PREFIX);
    if (strncmp(code, SHARE_PREFIX, prefix) != 0) {
        const int newer = code[0] == SHARE_PREFIX[0] && code[1] > SHARE_PREFIX[1] && code[1] <= '9';
        return refuse(reason, reason_size,
                      newer ? tr("This replay was made by a newer version of the game.") : damaged);
    }
    code += prefix;
    const size_t chars = strlen(code);
    // No code of a whole replay is longer than its file would be in base64url.
    if (chars > (REPLAY_MAX_FILE_SIZE * 4 + 2) / 3)
        return refuse(reason, reason_size, tr("This replay link is longer than any game."));
    const long n = read_base64(code, chars, s_packed, sizeof s_packed);
    if (n < 0) return refuse(reason, reason_size, damaged);

    start_reading(s_packed, (size_t)n);
    memset(r, 0, sizeof *r);
    int ok = 1;
    get_text(r->game_version, REPLAY_VERSION_SIZE);
    r->game_type = (int32_t)get_direct(1);
    r->colour_count = 5 + (int32_t)get_direct(2);
    r->level_delay = (int32_t)get_direct(1);
    r->speed = (int32_t)get_number(&ok);
    r->table = (int32_t)get_number(&ok);
    r->entry = (int32_t)get_number(&ok);
    r->seed = (uint32_t)get_direct(32);
    const uint32_t steps = get_number(&ok);
    r->score = (int32_t)get_number(&ok);
    r->level = (int32_t)get_number(&ok);
    r->high_bonus = (int32_t)get_number(&ok);
    get_text(r->name, NAME_SIZE);
    r->final_hash = get_direct(64);
    const uint32_t runs = get_number(&ok);
    if (!ok || s_rc.short_input || steps > REPLAY_MAX_STEPS || runs > MAX_RUNS)
        return refuse(reason, reason_size,
                      ok && !s_rc.short_input ? tr("This replay link is longer than any game.")
                                              : damaged);

    // The runs written out as the file holds them, within its limits.
    int64_t counted = 0;
    int32_t before = 0;
    r->run_kind = -1;
    for (uint32_t i = 0; i < runs; i++) {
        const int32_t kind = (int32_t)get_tree(s_p.change[before], 8) ^ before;
        if (kind > REPLAY_PAUSE_RUN) return refuse(reason, reason_size, damaged);
        const uint32_t count = get_count(kind);
        if (s_rc.short_input || count < 1 || count > REPLAY_MAX_RUN)
            return refuse(reason, reason_size, damaged);
        if (kind != REPLAY_PAUSE_RUN) counted += count;
        if (counted > (int64_t)steps || !append_replay_run(r, kind, (int32_t)count))
            return refuse(reason, reason_size, tr("This replay link is longer than any game."));
        before = kind;
    }
    r->steps = (int32_t)steps;
    r->hash_count = r->steps / REPLAY_HASH_INTERVAL;
    const uint32_t check = (uint32_t)get_direct(SHARE_CHECK_BITS);
    if (s_rc.short_input || s_rc.pos != s_rc.in_size || counted != (int64_t)steps)
        return refuse(reason, reason_size, damaged);
    // Every value in range, as a file's are: the file this code stands for is read back.
    if (r->table < 0 || r->table > 255 || r->entry < 0 || r->entry > 255 || r->speed > 255 ||
        r->speed < 1)
        return refuse(reason, reason_size, damaged);
    if (check != share_check(r)) return refuse(reason, reason_size, damaged);
    char why[REPLAY_REASON_SIZE];
    const size_t size = encode_replay(r, s_bytes);
    if (!decode_replay(s_bytes, size, r, why, sizeof why))
        return refuse(reason, reason_size, damaged);
    return 1;
}

int load_shared_replay(const char *text, char *reason, size_t reason_size)
{
    if (!read_share_code(text, &g_played, reason, reason_size)) return 0;
    int32_t steps;
    uint64_t hash;
    if (remake_played_hashes(&steps, &hash)) return 1;
    if (strcmp(g_played.game_version, QUAMBREL_VERSION) != 0)
        return refuse(reason, reason_size,
                      tr("This replay was made by another version of the game."));
    return refuse(reason, reason_size, tr("This replay link is damaged or cut short."));
}
