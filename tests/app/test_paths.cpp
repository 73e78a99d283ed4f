// Where the game finds its run-time files and keeps the player's: a working
// folder that holds the run-time files, or an installed game's data folder
// beside its executable and per-user folder.
#include "app/paths.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>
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
};

TEST_F(PathsTest, WorkingFolderWithRunTimeFilesKeepsPlainNames)
{
    touch(start + "/font.bmp");
    EXPECT_EQ(decide_file_places(exe_dir.c_str(), nullptr, home.c_str()), 0);
    EXPECT_EQ(run_file("texture/1.tga"), "texture/1.tga");
    EXPECT_EQ(user_file("quambrel.scr"), "quambrel.scr");
    EXPECT_FALSE(exists((home + "/.local").c_str()))
        << "nothing is made outside the working folder";
}

TEST_F(PathsTest, NoDataFolderKeepsTheWorkingFolder)
{
    // A build's binary started elsewhere: no share/ beside it, so the old way.
    EXPECT_EQ(decide_file_places((root + "/elsewhere").c_str(), nullptr, home.c_str()), 0);
    EXPECT_EQ(decide_file_places(nullptr, nullptr, home.c_str()), 0);
    EXPECT_EQ(run_file("font.bmp"), "font.bmp");
}

TEST_F(PathsTest, InstalledReadsDataAndKeepsPlayerFilesPerUser)
{
    ASSERT_EQ(decide_file_places(exe_dir.c_str(), nullptr, home.c_str()), 1);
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
    ASSERT_EQ(decide_file_places(exe_dir.c_str(), xdg.c_str(), home.c_str()), 1);
    EXPECT_EQ(user_file("quambrel.scr"), xdg + "/quambrel/quambrel.scr");
    EXPECT_TRUE(exists((xdg + "/quambrel").c_str())) << "missing parents are created too";

    // A relative value is not a place: the home folder's default is used.
    ASSERT_EQ(decide_file_places(exe_dir.c_str(), "relative/xdg", home.c_str()), 1);
    EXPECT_EQ(user_file("quambrel.scr"), home + "/.local/share/quambrel/quambrel.scr");
}

TEST_F(PathsTest, NoPerUserFolderMeansNoSavingButStillPlaying)
{
    // A file stands where the folder would go; no home at all is the other case.
    std::string blocked = root + "/blocked";
    touch(blocked);
    for (const char *xdg : {blocked.c_str(), (const char *)nullptr}) {
        const char *h = xdg ? home.c_str() : nullptr;
        ASSERT_EQ(decide_file_places(exe_dir.c_str(), xdg, h), 1);
        EXPECT_EQ(g_places.can_save, 0);
        EXPECT_EQ(user_file("quambrel.scr"), "(none)");
        EXPECT_EQ(run_file("font.bmp"), exe_dir + "/../share/games/quambrel/font.bmp");
    }
    EXPECT_FALSE(exists((start + "/quambrel.scr").c_str()));
}

} // namespace
