// Where the game finds its run-time files and keeps the player's: a working
// folder that holds the run-time files, or an installed game's data folder
// beside its executable and per-user folder.
#include "app/paths.h"
#include "app/platform.h"
#include "test_support.h"

#include <ctype.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <unistd.h>

using test_support::exists;

namespace
{

void touch(const std::string &path)
{
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fputs(path.c_str(), f);
    fclose(f);
}

std::string run_file(const char *name)
{
    char out[PATH_CAPACITY];
    return run_file_path(name, out, sizeof out);
}

std::string user_file(const char *name)
{
    char out[PATH_CAPACITY];
    const char *p = user_file_path(name, out, sizeof out);
    return p ? p : "(none)";
}

// The per-user base folder the platform names when its environment variable
// (XDG_DATA_HOME) and HOME have these values (null: unset); null when it
// names none. The environment is left as it was. Windows takes the base from
// the shell's known folder, not the environment: there the value itself.
const char *user_base(const char *base_value, const char *home)
{
#ifdef _WIN32
    (void)home;
    return base_value;
#else
    const char *const names[] = {"XDG_DATA_HOME", "HOME"};
    const char *values[] = {base_value, home};
    std::string kept[2];
    int had[2];
    for (int i = 0; i < 2; i++) {
        const char *v = getenv(names[i]);
        had[i] = v != nullptr;
        kept[i] = v ? v : "";
        EXPECT_EQ(platform_setenv(names[i], values[i]), 0) << names[i];
    }
    static char out[PATH_CAPACITY];
    int found = platform_user_base_dir(out, sizeof out) == 0;
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(platform_setenv(names[i], had[i] ? kept[i].c_str() : nullptr), 0) << names[i];
    return found ? out : nullptr;
#endif
}

// The walk that makes a folder and its parents starts past the part of the
// path that names no folder to make: a drive, a root, a network share, or the
// extended prefixes before them.
TEST(DirWalkStart, SkipsDrivesSharesAndPrefixes)
{
    const struct {
        const char *path;
        const char *skipped; // the leading part left alone
    } cases[] = {
        {"C:\\Users\\Ana\\AppData", "C:\\"},
        {"c:/games/q", "c:/"},
        {"C:Games\\q", "C:"},
        {"C:\\", "C:\\"},
        {"C:", "C:"},
        {"\\Games\\q", "\\"},
        {"/home/ana/.local", "/"},
        {"\\\\server\\share\\Profiles\\Ana\\AppData", "\\\\server\\share\\"},
        {"//server/share/Ana", "//server/share/"},
        {"\\\\server\\share", "\\\\server\\share"},
        {"\\\\server", "\\\\server"},
        {"\\\\?\\C:\\Users\\Ana", "\\\\?\\C:\\"},
        {"\\\\?\\UNC\\server\\share\\Ana", "\\\\?\\UNC\\server\\share\\"},
        {"\\\\?\\unc\\server\\share", "\\\\?\\unc\\server\\share"},
        {"\\\\?\\Volume{0b1c}\\Games", "\\\\?\\Volume{0b1c}\\"},
        {"\\\\.\\D:\\Saves", "\\\\.\\D:\\"},
        {"Saves\\Quambrel", ""},
        {"1:\\Saves", ""}, // not a drive letter
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(std::string(c.path, dir_walk_start(c.path)), c.skipped) << c.path;
}

#ifndef _WIN32

// A temporary tree: start/ (the working folder), prefix/games/ (the
// executable's folder), prefix/share/games/quambrel/ (the data folder) and
// home/; the test runs inside start/.
struct PathsTest : ::testing::Test {
    std::string root, start, exe_dir, data, home;
    char old_cwd[4096];

    void SetUp() override
    {
        char tmpl[] = "/tmp/quambrel-paths.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        start = root + "/start";
        exe_dir = root + "/prefix/games";
        data = root + "/prefix/share/games/quambrel";
        home = root + "/home";
        for (const std::string &d : {start, root + "/prefix", exe_dir, root + "/prefix/share",
                                     root + "/prefix/share/games", data, data + "/texture", home})
            ASSERT_EQ(mkdir(d.c_str(), 0755), 0) << d;
        touch(data + "/font.bmp");
        touch(data + "/texture/1.tga");
        ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
        ASSERT_EQ(chdir(start.c_str()), 0);
    }
    void TearDown() override
    {
        memset(&g_places, 0, sizeof g_places);
        ASSERT_EQ(chdir(old_cwd), 0);
        test_support::remove_tree(root.c_str());
    }
};

TEST_F(PathsTest, WorkingFolderWithRunTimeFilesKeepsPlainNames)
{
    touch(start + "/font.bmp");
    EXPECT_EQ(decide_file_places(exe_dir.c_str(), user_base(nullptr, home.c_str()), 1), 0);
    EXPECT_EQ(run_file("texture/1.tga"), "texture/1.tga");
    EXPECT_EQ(user_file("quambrel.scr"), "quambrel.scr");
    EXPECT_FALSE(exists((home + "/.local").c_str()))
        << "nothing is made outside the working folder";

    // The same folder read-only: the installed places, where saves can go.
    ASSERT_EQ(decide_file_places(exe_dir.c_str(), user_base(nullptr, home.c_str()), 0), 1);
    EXPECT_EQ(run_file("font.bmp"), exe_dir + "/../share/games/quambrel/font.bmp");
    EXPECT_EQ(user_file("quambrel.scr"), home + "/.local/share/quambrel/quambrel.scr");

    // Writable again, but an installer's mark beside the executable: installed.
    touch(exe_dir + "/" INSTALLED_FILE);
    ASSERT_EQ(decide_file_places(exe_dir.c_str(), user_base(nullptr, home.c_str()), 1), 1);
    EXPECT_EQ(user_file("quambrel.scr"), home + "/.local/share/quambrel/quambrel.scr");
}

TEST_F(PathsTest, NoDataFolderKeepsTheWorkingFolder)
{
    // A build's binary started elsewhere: no share/ beside it, so the old way.
    EXPECT_EQ(
        decide_file_places((root + "/elsewhere").c_str(), user_base(nullptr, home.c_str()), 1), 0);
    EXPECT_EQ(decide_file_places(nullptr, user_base(nullptr, home.c_str()), 1), 0);
    EXPECT_EQ(run_file("font.bmp"), "font.bmp");
}

TEST_F(PathsTest, InstalledReadsDataAndKeepsPlayerFilesPerUser)
{
    ASSERT_EQ(decide_file_places(exe_dir.c_str(), user_base(nullptr, home.c_str()), 1), 1);
    std::string user = home + "/.local/share/quambrel";
    EXPECT_TRUE(exists(user.c_str())) << "the per-user folder is created";
    EXPECT_EQ(g_places.can_save, 1);
    EXPECT_EQ(run_file("font.bmp"), exe_dir + "/../share/games/quambrel/font.bmp");
    EXPECT_EQ(user_file("quambrel.cnt"), user + "/quambrel.cnt");
    EXPECT_EQ(user_file("hwconfig.cfg"), user + "/hwconfig.cfg");

    // The player's own copy wins over the installed one, also in a subfolder.
    ASSERT_EQ(mkdir((user + "/texture").c_str(), 0755), 0);
    touch(user + "/texture/1.tga");
    touch(user + "/font.bmp");
    EXPECT_EQ(run_file("texture/1.tga"), user + "/texture/1.tga");
    EXPECT_EQ(run_file("font.bmp"), user + "/font.bmp");
    EXPECT_EQ(run_file("bg.bmp"), exe_dir + "/../share/games/quambrel/bg.bmp");
}

TEST_F(PathsTest, XdgDataHomeWhenAbsolute)
{
    std::string xdg = root + "/xdg/deeper";
    ASSERT_EQ(decide_file_places(exe_dir.c_str(), user_base(xdg.c_str(), home.c_str()), 1), 1);
    EXPECT_EQ(user_file("quambrel.scr"), xdg + "/quambrel/quambrel.scr");
    EXPECT_TRUE(exists((xdg + "/quambrel").c_str())) << "missing parents are created too";

    // A relative value is not a place: the home folder's default is used.
    ASSERT_EQ(decide_file_places(exe_dir.c_str(), user_base("relative/xdg", home.c_str()), 1), 1);
    EXPECT_EQ(user_file("quambrel.scr"), home + "/.local/share/quambrel/quambrel.scr");
}

TEST_F(PathsTest, NoPerUserFolderMeansNoSavingButStillPlaying)
{
    // A file stands where the folder would go; no home at all is the other case.
    std::string blocked = root + "/blocked";
    touch(blocked);
    for (const char *xdg : {blocked.c_str(), (const char *)nullptr}) {
        const char *h = xdg ? home.c_str() : nullptr;
        ASSERT_EQ(decide_file_places(exe_dir.c_str(), user_base(xdg, h), 1), 1);
        EXPECT_EQ(g_places.can_save, 0);
        EXPECT_EQ(user_file("quambrel.scr"), "(none)");
        EXPECT_EQ(run_file("font.bmp"), exe_dir + "/../share/games/quambrel/font.bmp");
    }
    EXPECT_FALSE(exists((start + "/quambrel.scr").c_str()));
}

#else

// A temporary tree of Windows paths (a drive letter, backslashes):
// Quambrel\ (the game's folder: the executable and its run-time files),
// start\ (another working folder) and AppData\Roaming\ (%APPDATA%).
struct WindowsPathsTest : ::testing::Test {
    std::string root, game, start, appdata;
    char old_cwd[4096];

    void SetUp() override
    {
        root = test_support::make_temp_dir("quambrel_paths");
        ASSERT_FALSE(root.empty());
        ASSERT_TRUE(platform_is_absolute(root.c_str())) << root;
        game = root + "\\Quambrel";
        start = root + "\\start";
        appdata = root + "\\AppData\\Roaming";
        for (const std::string &d : {game, game + "\\texture", start, root + "\\AppData", appdata})
            ASSERT_EQ(test_support::make_dir(d.c_str()), 0) << d;
        touch(game + "\\font.bmp");
        touch(game + "\\texture\\1.tga");
        ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
    }
    void TearDown() override
    {
        memset(&g_places, 0, sizeof g_places);
        ASSERT_EQ(platform_chdir(old_cwd), 0);
        test_support::remove_tree(root.c_str());
    }
};

TEST_F(WindowsPathsTest, UnzippedGameStartedInItsFolderKeepsEverythingThere)
{
    ASSERT_EQ(platform_chdir(game.c_str()), 0);
    EXPECT_EQ(decide_file_places(game.c_str(), user_base(appdata.c_str(), nullptr), 1), 0);
    EXPECT_EQ(run_file("texture/1.tga"), "texture/1.tga");
    EXPECT_EQ(user_file("quambrel.cnt"), "quambrel.cnt");
    EXPECT_FALSE(exists((appdata + "\\Quambrel").c_str()))
        << "nothing is made outside the game's folder";

    // The copy an installer put there keeps the player's files in AppData,
    // though its folder can be written and it starts there.
    touch(game + "\\" INSTALLED_FILE);
    ASSERT_EQ(decide_file_places(game.c_str(), user_base(appdata.c_str(), nullptr), 1), 1);
    EXPECT_EQ(user_file("quambrel.cnt"), appdata + "\\Quambrel\\quambrel.cnt");
    EXPECT_EQ(run_file("font.bmp"), game + "\\font.bmp");
}

TEST_F(WindowsPathsTest, ReadOnlyOrEmptyWorkingFolderReadsBesideTheExeAndSavesInAppData)
{
    // A copy under Program Files started from its folder, and the same game
    // started from a folder without its files.
    for (const std::string &cwd : {game, start}) {
        ASSERT_EQ(platform_chdir(cwd.c_str()), 0);
        int writable = cwd == start;
        ASSERT_EQ(decide_file_places(game.c_str(), user_base(appdata.c_str(), nullptr), writable),
                  1)
            << cwd;
        EXPECT_EQ(std::string(g_places.data_dir), game);
        EXPECT_EQ(g_places.can_save, 1);
        std::string user = appdata + "\\Quambrel";
        EXPECT_TRUE(test_support::exists(user.c_str()));
        EXPECT_EQ(run_file("font.bmp"), game + "\\font.bmp");
        EXPECT_EQ(run_file("texture/1.tga"), game + "\\texture/1.tga");
        EXPECT_EQ(user_file("quambrel.cnt"), user + "\\quambrel.cnt");
        EXPECT_EQ(user_file("hwconfig.cfg"), user + "\\hwconfig.cfg");
        // The player's own copy of a run-time file wins.
        touch(user + "\\font.bmp");
        EXPECT_EQ(run_file("font.bmp"), user + "\\font.bmp");
        remove((user + "\\font.bmp").c_str());
    }
}

TEST_F(WindowsPathsTest, SlashesTrailingSeparatorsAndBadAppData)
{
    ASSERT_EQ(platform_chdir(start.c_str()), 0);
    // Forward slashes and a trailing backslash, as some launchers give them.
    std::string slashed = game;
    for (char &c : slashed)
        if (c == '\\') c = '/';
    ASSERT_EQ(decide_file_places(slashed.c_str(), user_base((appdata + "\\").c_str(), nullptr), 1),
              1);
    EXPECT_EQ(run_file("bg.bmp"), slashed + "\\bg.bmp");
    EXPECT_EQ(user_file("quambrel.scr"), appdata + "\\Quambrel\\quambrel.scr");

    // Without a base folder the game plays on and saves nothing; so it does
    // with one on a drive that is not there.
    std::string missing_drive = "Q:\\no\\such\\drive";
    for (const char *base : {(const char *)nullptr, missing_drive.c_str()}) {
        if (base == missing_drive.c_str() && exists("Q:\\")) continue;
        ASSERT_EQ(decide_file_places(game.c_str(), user_base(base, nullptr), 1), 1);
        EXPECT_EQ(g_places.can_save, 0) << (base ? base : "(unset)");
        EXPECT_EQ(user_file("quambrel.scr"), "(none)");
        EXPECT_EQ(run_file("font.bmp"), game + "\\font.bmp");
    }
    EXPECT_FALSE(exists((start + "\\AppData").c_str()));

    // A folder of the game's without its files is not the game's folder.
    EXPECT_EQ(decide_file_places(start.c_str(), user_base(appdata.c_str(), nullptr), 1), 0);
}

TEST_F(WindowsPathsTest, PlatformCallsOnWindowsPaths)
{
    for (const char *p : {"C:\\Games", "c:/games", "\\\\server\\share", "\\Games"})
        EXPECT_TRUE(platform_is_absolute(p)) << p;
    for (const char *p : {"C:Games", "Games\\Quambrel", "", "C:"})
        EXPECT_FALSE(platform_is_absolute(p)) << p;

    // The test program's own folder, with its drive letter.
    char exe[PATH_CAPACITY];
    ASSERT_EQ(platform_exe_dir(exe, sizeof exe), 0);
    std::string expected = test_support::exe_dir();
    EXPECT_EQ(std::string(exe) + "\\", expected);
    EXPECT_TRUE(isalpha((unsigned char)exe[0]) && exe[1] == ':' && exe[2] == '\\') << exe;

    // Missing parents are made, with either separator.
    char reason[256] = "";
    std::string deep = root + "\\a/b\\c";
    EXPECT_EQ(platform_make_dirs(deep.c_str(), reason, sizeof reason), 0) << reason;
    EXPECT_TRUE(platform_is_dir(deep.c_str()));

    // A file where a folder should be is refused, as the last name or a parent.
    touch(root + "\\blocked");
    for (const char *below : {"\\blocked", "\\blocked\\deeper"}) {
        reason[0] = 0;
        EXPECT_EQ(platform_make_dirs((root + below).c_str(), reason, sizeof reason), -1) << below;
        EXPECT_NE(reason[0], 0) << below;
    }

    // The per-user base is the shell's Roaming AppData, whatever %APPDATA% says.
    std::string kept = getenv("APPDATA") ? getenv("APPDATA") : "";
    ASSERT_EQ(platform_setenv("APPDATA", start.c_str()), 0);
    char base[PATH_CAPACITY];
    int found = platform_user_base_dir(base, sizeof base);
    ASSERT_EQ(platform_setenv("APPDATA", kept.empty() ? nullptr : kept.c_str()), 0);
    ASSERT_EQ(found, 0);
    EXPECT_NE(std::string(base), start);
    EXPECT_TRUE(platform_is_absolute(base) && platform_is_dir(base)) << base;

    EXPECT_EQ(platform_dir_writable((root + "\\missing").c_str()), 0);
    EXPECT_EQ(platform_dir_writable(start.c_str()), 1);
    EXPECT_NE(RemoveDirectoryA(start.c_str()), 0) << "asking left a file behind";
}

#endif

} // namespace
