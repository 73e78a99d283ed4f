// What the browser build does in place of SDL calls its emulation lacks,
// checked on the desktop: the key numbering translated to SDL 1.2 key codes,
// and the mix compared with SDL_MixAudio itself.
#include "app/app.h"
#include "app/platform_web_host.h"
#include "persist/settings.h"

#include <gtest/gtest.h>
#include <SDL/SDL.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace
{

const int WEB_CODES = 0x10000; // the size of the emulation's key state

// The game's keys that are down when exactly one browser code is.
std::vector<int> keys_for(int code)
{
    static std::vector<uint8_t> web(WEB_CODES);
    std::fill(web.begin(), web.end(), 0);
    web[code] = 1;
    uint8_t keys[KEY_COUNT + 8];
    memset(keys, 0xAA, sizeof keys);
    translate_web_keys(web.data(), WEB_CODES, keys, KEY_COUNT);
    for (int i = KEY_COUNT; i < KEY_COUNT + 8; i++)
        EXPECT_EQ(keys[i], 0xAA) << "written past the end";
    std::vector<int> down;
    for (int k = 0; k < KEY_COUNT; k++)
        if (keys[k]) down.push_back(k);
    return down;
}

TEST(WebKeys, EveryKeyTheGameNamesCanBePressed)
{
    init_key_tables();
    default_settings();
    std::vector<int> wanted = {SDLK_F8, SDLK_p, SDLK_ESCAPE};
    for (int k = 0; k < KEY_COUNT; k++)
        if (g_key_name[k][0] || g_key_char[k]) wanted.push_back(k);
    for (int i = 0; i < CONTROL_COUNT; i++)
        wanted.push_back(g_control_keys[i]);

    std::vector<int> reached(KEY_COUNT, 0);
    for (int code = 0; code < WEB_CODES; code++) {
        std::vector<int> down = keys_for(code);
        ASSERT_LE(down.size(), 1u) << "browser code " << code << " presses several keys";
        if (down.size() == 1) reached[down[0]] = 1;
    }
    for (int k : wanted)
        EXPECT_TRUE(reached[k]) << "no browser key gives SDL 1.2 key " << k;
}

// The emulation's numbers: characters as themselves, other keys as 1024 plus
// the USB scancode, and Chromium's own codes for three characters.
TEST(WebKeys, TheEmulationsNumbersGiveTheDesktopsKeys)
{
    const struct {
        int code, key;
    } cases[] = {
        {'a', SDLK_a},
        {'z', SDLK_z},
        {'0', SDLK_0},
        {32, SDLK_SPACE},
        {13, SDLK_RETURN},
        {27, SDLK_ESCAPE},
        {8, SDLK_BACKSPACE},
        {'.', SDLK_PERIOD},
        {',', SDLK_COMMA},
        {186, SDLK_SEMICOLON},
        {187, SDLK_EQUALS},
        {189, SDLK_MINUS},
        {1024 + 80, SDLK_LEFT},
        {1024 + 79, SDLK_RIGHT},
        {1024 + 82, SDLK_UP},
        {1024 + 81, SDLK_DOWN},
        {1024 + 65, SDLK_F8},
        {1024 + 93, SDLK_KP5},
        {1024 + 95, SDLK_KP7},
        {1024 + 97, SDLK_KP9},
        {1024 + 89, SDLK_KP1},
        {1024 + 91, SDLK_KP3},
        {1024 + 98, SDLK_KP0},
        {1024 + 99, SDLK_KP_PERIOD},
        {1024 + 87, SDLK_KP_PLUS},
        {1024 + 86, SDLK_KP_MINUS},
        {1024 + 224, SDLK_LCTRL},
        {1024 + 228, SDLK_RCTRL},
        {1024 + 225, SDLK_LSHIFT},
        {1024 + 229, SDLK_RSHIFT},
        {1024 + 226, SDLK_LALT},
        {1024 + 230, SDLK_RALT},
    };
    for (const auto &c : cases) {
        std::vector<int> down = keys_for(c.code);
        ASSERT_EQ(down.size(), 1u) << "browser code " << c.code;
        EXPECT_EQ(down[0], c.key) << "browser code " << c.code;
    }
    EXPECT_TRUE(keys_for(1024 + 4).empty()) << "a scancode the emulation never sends";
}

TEST(WebKeys, SeveralKeysAtOnceAndNoState)
{
    std::vector<uint8_t> web(WEB_CODES, 0);
    web[1024 + 80] = web['a'] = web[1024 + 229] = 1;
    uint8_t keys[KEY_COUNT];
    translate_web_keys(web.data(), WEB_CODES, keys, KEY_COUNT);
    int count = 0;
    for (int k = 0; k < KEY_COUNT; k++)
        count += keys[k];
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(keys[SDLK_LEFT] && keys[SDLK_a] && keys[SDLK_RSHIFT]);

    memset(keys, 1, sizeof keys);
    translate_web_keys(nullptr, 0, keys, KEY_COUNT);
    for (int k = 0; k < KEY_COUNT; k++)
        ASSERT_EQ(keys[k], 0);
}

// Random sounds and the extremes, mixed onto random and extreme streams, at
// every volume the game uses and beyond: each byte as SDL_MixAudio leaves it.
TEST(WebMix, SameSamplesAsSdlMixAudio)
{
    const int16_t extremes[] = {-32768, -32767, -129, -128, -127,  -1,   0,
                                1,      127,    128,  129,  32766, 32767};
    srand(7);
    const int n = 4096;
    std::vector<int16_t> src(n), dst(n);
    for (int i = 0; i < n; i++) {
        src[i] = i < 13 * 13 ? extremes[i % 13] : (int16_t)(rand() % 65536 - 32768);
        dst[i] = i < 13 * 13 ? extremes[i / 13] : (int16_t)(rand() % 65536 - 32768);
    }
    for (int volume : {0, 1, 2, 17, 32, 63, 64, 100, 127, 128}) {
        std::vector<int16_t> ours = dst, sdls = dst;
        mix_s16((uint8_t *)ours.data(), (const uint8_t *)src.data(), n * 2, volume);
        SDL_MixAudio((Uint8 *)sdls.data(), (const Uint8 *)src.data(), n * 2, volume);
        for (int i = 0; i < n; i++)
            ASSERT_EQ(ours[i], sdls[i])
                << "volume " << volume << ", sample " << i << ": " << src[i] << " onto " << dst[i];
    }
    // An odd byte count mixes whole samples only, as SDL does.
    std::vector<int16_t> ours = dst, sdls = dst;
    mix_s16((uint8_t *)ours.data(), (const uint8_t *)src.data(), 7, 64);
    SDL_MixAudio((Uint8 *)sdls.data(), (const Uint8 *)src.data(), 7, 64);
    EXPECT_EQ(ours, sdls);
}

} // namespace
