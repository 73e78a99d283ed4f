// The command line parser: accepted forms, the defaults, and the errors that
// end the game with a usage message.
#include "app/app.h"

#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>

namespace
{

struct Parsed {
    int result;
    CommandLine options;
    std::string message;
};

// Runs the parser with the program name put in front as the first argument. Every option field and
// the message buffer start as marker values, so a test can tell what the parser wrote from what it
// left alone.
Parsed parse(std::vector<const char *> args)
{
    args.insert(args.begin(), "quambrel");
    Parsed p;
    char message[128] = "untouched";
    p.options = {-1, -1, -1, -1, -1, "untouched", "untouched", "untouched", "untouched"};
    p.result =
        parse_command_line((int)args.size(), args.data(), &p.options, message, (int)sizeof message);
    p.message = message;
    return p;
}

// Both the spaced form and the "=" form are accepted, and 0 and 10000 are the ends of the accepted
// range. A successful parse leaves print_fps at 0 and writes an empty message.
TEST(CommandLine, AcceptedFormsSetTheFrameCap)
{
    struct {
        std::vector<const char *> args;
        int max_fps;
    } cases[] = {
        {{}, DEFAULT_MAX_FPS},
        {{"--max-fps", "30"}, 30},
        {{"--max-fps=144"}, 144},
        {{"--max-fps", "0"}, 0},
        {{"--max-fps", "10000"}, 10000},
        {{"--max-fps", "30", "--max-fps=90"}, 90}, // the last one counts
    };
    for (auto &c : cases) {
        Parsed p = parse(c.args);
        EXPECT_EQ(p.result, COMMAND_LINE_OK) << p.message;
        EXPECT_EQ(p.options.max_fps, c.max_fps);
        EXPECT_EQ(p.options.print_fps, 0);
        EXPECT_EQ(p.message, "");
    }
    // --print-fps takes no value, so the "0" after the next option belongs to --max-fps.
    Parsed p = parse({"--print-fps", "--max-fps", "0"});
    EXPECT_EQ(p.result, COMMAND_LINE_OK);
    EXPECT_EQ(p.options.print_fps, 1);
    EXPECT_EQ(p.options.max_fps, 0);
}

// Each case must fail, quote the offending text in the message, and keep the message on one line.
// 10001 is one past the largest accepted value, and a leading space is refused rather than
// skipped.
TEST(CommandLine, BadArgumentsAreUsageErrorsNamingTheCulprit)
{
    struct {
        std::vector<const char *> args;
        const char *named; // what the message must quote
    } cases[] = {
        {{"--max-fps"}, "--max-fps"},
        {{"--max-fps="}, "\"\""},
        {{"--max-fps", "-5"}, "\"-5\""},
        {{"--max-fps", "60fps"}, "\"60fps\""},
        {{"--max-fps", "10001"}, "\"10001\""},
        {{"--max-fps", "99999999999999999999"}, "\"99999999999999999999\""},
        {{"--max-fps", " 60"}, "\" 60\""},
        {{"--frobnicate"}, "\"--frobnicate\""},
        {{"--max-fps", "30", "extra"}, "\"extra\""},
        {{"--max-fpsx=3"}, "\"--max-fpsx=3\""},
        {{"--print-fps=1"}, "\"--print-fps=1\""},
    };
    for (auto &c : cases) {
        Parsed p = parse(c.args);
        EXPECT_EQ(p.result, COMMAND_LINE_ERROR) << c.named;
        EXPECT_NE(p.message.find(c.named), std::string::npos) << p.message;
        EXPECT_EQ(p.message.find('\n'), std::string::npos);
    }
}

// The help and version flags are only raised here, so the options parsed around them still take
// effect.
TEST(CommandLine, HelpAndVersionAreAskedForAlongsideOtherOptions)
{
    Parsed p = parse({"--max-fps", "30", "--help"});
    EXPECT_EQ(p.result, COMMAND_LINE_OK);
    EXPECT_EQ(p.options.show_help, 1);
    EXPECT_EQ(p.options.show_version, 0);
    EXPECT_EQ(p.options.max_fps, 30);
    p = parse({"--version"});
    EXPECT_EQ(p.result, COMMAND_LINE_OK);
    EXPECT_EQ(p.options.show_version, 1);
    EXPECT_EQ(p.options.show_help, 0);
    // A bad option still wins over --help: the player learns what was wrong.
    EXPECT_EQ(parse({"--help", "--nope"}).result, COMMAND_LINE_ERROR);
}

// A newline is put in front of the help text so that the first option line also matches the "\n
// --name " search. The length check fails if the help text filled the 1024-byte buffer, which
// would mean it was cut.
TEST(CommandLine, EveryOptionIsAcceptedAndListedInTheHelp)
{
    char help[1024];
    format_command_line_help(help, (int)sizeof help);
    std::string text = std::string("\n") + help;
    ASSERT_LT(strlen(help), sizeof help - 1) << "the help was cut";
    struct {
        const char *option;
        int CommandLine::*field; // the flag it raises; null for --max-fps
    } cases[] = {
        {"--max-fps", nullptr},
        {"--print-fps", &CommandLine::print_fps},
        {"--check-opengl", &CommandLine::check_opengl},
        {"--help", &CommandLine::show_help},
        {"--version", &CommandLine::show_version},
        {"--replay", nullptr},
        {"--verify-replay", nullptr},
    };
    for (auto &c : cases) {
        // Listed at the start of a line, as "  --name".
        EXPECT_NE(text.find(std::string("\n  ") + c.option + " "), std::string::npos) << c.option;
        // Options that take a value raise no flag, so only their listing in the help is checked.
        if (!c.field) continue;
        Parsed p = parse({c.option});
        EXPECT_EQ(p.result, COMMAND_LINE_OK) << c.option;
        EXPECT_EQ(p.options.*c.field, 1) << c.option;
    }
}

// Each replay option keeps its file name and leaves the other option null. A bare option, or one
// with an empty "=", fails with the same message.
TEST(CommandLine, ReplayOptionsNameTheirFile)
{
    Parsed p = parse({"--replay", "game.qrp"});
    ASSERT_EQ(p.result, COMMAND_LINE_OK);
    EXPECT_STREQ(p.options.replay, "game.qrp");
    EXPECT_EQ(p.options.verify_replay, nullptr);
    p = parse({"--verify-replay=replays/last.qrp"});
    ASSERT_EQ(p.result, COMMAND_LINE_OK);
    EXPECT_STREQ(p.options.verify_replay, "replays/last.qrp");
    EXPECT_EQ(p.options.replay, nullptr);
    for (const char *bare : {"--replay", "--verify-replay", "--replay="}) {
        p = parse({bare});
        EXPECT_EQ(p.result, COMMAND_LINE_ERROR) << bare;
        EXPECT_NE(p.message.find("needs a replay file"), std::string::npos) << p.message;
    }
}

// An unknown argument 500 characters long goes into a 32-byte message buffer. The call must still
// fail, and the message's terminator must fall inside the buffer.
TEST(CommandLine, LongArgumentIsCutInTheMessageNotOverflowed)
{
    std::string long_arg(500, 'x');
    char message[32];
    const char *argv[] = {"quambrel", long_arg.c_str()};
    CommandLine options;
    EXPECT_EQ(parse_command_line(2, argv, &options, message, (int)sizeof message),
              COMMAND_LINE_ERROR);
    EXPECT_LT(strlen(message), sizeof message);
}

} // namespace
