// Share codes: every recorded game goes from file to code and back to the
// same bytes and the same verification, and a damaged code is refused with
// its line whatever is wrong with it.
#include "persist/replays.h"
#include "game/replay.h"
#include "persist/settings.h"

#include "../game/scripted_replay.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string>
#include <vector>

namespace
{

std::vector<uint8_t> read_bytes(const std::string &path)
{
    std::vector<uint8_t> b(REPLAY_MAX_FILE_SIZE + 1);
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return {};
    b.resize(fread(b.data(), 1, b.size(), f));
    fclose(f);
    return b;
}

std::string code_of(const Replay &r)
{
    static char code[SHARE_LINK_SIZE];
    EXPECT_GT(make_share_code(&r, code, sizeof code), 0u);
    return code;
}

// Refused with a line, or read and then refused when played: never taken.
std::string refusal(const std::string &text)
{
    char reason[REPLAY_REASON_SIZE] = "";
    if (load_shared_replay(text.c_str(), reason, sizeof reason)) return "";
    EXPECT_NE(reason[0], 0) << text;
    return reason;
}

TEST(ShareCode, RecordedGamesComeBackByteForByte)
{
    for (const char *name : {"chains_expert", "five_minutes", "long_game"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> file =
            read_bytes(std::string(QUAMBREL_RECORDED_DIR) + "/" + name + ".qrp");
        ASSERT_FALSE(file.empty());
        char reason[REPLAY_REASON_SIZE];
        ASSERT_TRUE(decode_replay(file.data(), file.size(), &g_played, reason, sizeof reason));
        int32_t steps, code_steps;
        uint64_t hash, code_hash;
        ASSERT_TRUE(verify_played_replay(&steps, &hash));
        // A file of an older build, whose speed byte is zero, comes back as
        // this build writes it.
        std::vector<uint8_t> whole(REPLAY_MAX_FILE_SIZE);
        whole.resize(encode_replay(&g_played, whole.data()));
        EXPECT_TRUE(file[29] == 0 || whole == file);
        const std::string code = code_of(g_played);
        EXPECT_EQ(code.compare(0, 2, SHARE_PREFIX), 0);
        EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                         "0123456789-_"),
                  std::string::npos);
        // A code is much smaller than its file.
        EXPECT_LT(code.size(), file.size());

        memset(&g_played, 0, sizeof g_played);
        ASSERT_TRUE(load_shared_replay(code.c_str(), reason, sizeof reason)) << reason;
        std::vector<uint8_t> back(REPLAY_MAX_FILE_SIZE);
        back.resize(encode_replay(&g_played, back.data()));
        EXPECT_TRUE(back == whole) << "the file made from the code differs";
        ASSERT_TRUE(verify_played_replay(&code_steps, &code_hash));
        EXPECT_EQ(code_steps, steps);
        EXPECT_EQ(code_hash, hash);
        // A link holding it reads the same.
        static Replay linked;
        const std::string link = "https://example.org/q/" SHARE_LINK_MARK + code;
        ASSERT_TRUE(read_share_code(link.c_str(), &linked, reason, sizeof reason));
        EXPECT_EQ(linked.final_hash, hash);
        EXPECT_EQ(linked.steps, steps);
    }
}

struct DamagedCodes : ::testing::Test {
    std::string code; // of the scripted game
    void SetUp() override
    {
        default_settings();
        scripted_replay::record();
        code = code_of(g_recording);
        default_settings();
    }
};

TEST_F(DamagedCodes, CutAtEveryLengthIsRefused)
{
    for (size_t n = 0; n < code.size(); n++)
        EXPECT_NE(refusal(code.substr(0, n)), "") << "cut to " << n;
    EXPECT_EQ(refusal(code), "");
}

TEST_F(DamagedCodes, EveryFlippedCharacterIsRefused)
{
    for (size_t i = 2; i < code.size(); i++) {
        std::string flipped = code;
        flipped[i] = flipped[i] == 'A' ? 'B' : 'A';
        EXPECT_NE(refusal(flipped), "") << "flipped at " << i;
    }
}

TEST_F(DamagedCodes, WrongFormsEachHaveTheirLine)
{
    const std::string damaged = "This replay link is damaged or cut short.";
    const std::string longer = "This replay link is longer than any game.";
    const struct {
        std::string text;
        std::string line;
    } cases[] = {
        {"Q2" + code.substr(2), "This replay was made by a newer version of the game."},
        {"Q0" + code.substr(2), damaged},
        {"#replay=X1" + code.substr(2), damaged},
        {"#replay=", damaged},
        {code + "=", damaged},
        {code + "==", damaged},
        {code.substr(0, 10) + "+" + code.substr(11), damaged},
        {code.substr(0, 10) + "/" + code.substr(11), damaged},
        {code.substr(0, 10) + " " + code.substr(11), damaged},
        {code + "A", damaged},
        {code + "AAAA", damaged},
        {"Q1" + std::string(REPLAY_MAX_FILE_SIZE * 2, 'A'), longer},
    };
    for (const auto &c : cases)
        EXPECT_EQ(refusal(c.text), c.line) << c.text.substr(0, 40);
}

// A code of a few bytes that claims more steps than any replay holds.
TEST_F(DamagedCodes, BombPastTheLargestReplayIsRefused)
{
    static Replay r;
    r = g_recording;
    r.control_bytes = 0;
    for (int i = 0; i < 7; i++)
        ASSERT_TRUE(append_replay_run(&r, i & 1, REPLAY_MAX_RUN));
    r.steps = 7 * REPLAY_MAX_RUN;
    const std::string bomb = code_of(r);
    EXPECT_LT(bomb.size(), 200u);
    EXPECT_EQ(refusal(bomb), "This replay link is longer than any game.");
}

// The game the code holds must end on the hash the code holds.
TEST_F(DamagedCodes, AFinalHashThatDiffersIsRefused)
{
    static Replay r;
    r = g_recording;
    r.final_hash ^= 1;
    EXPECT_EQ(refusal(code_of(r)), "This replay link is damaged or cut short.");
    snprintf(r.game_version, sizeof r.game_version, "0.1.0");
    EXPECT_EQ(refusal(code_of(r)), "This replay was made by another version of the game.");
}

} // namespace
