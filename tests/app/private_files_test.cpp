// What the game keeps of the player's is the player's alone: the data folder 0700 and every file in it
// 0600, whatever the umask (here the most open one).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/run_kennelrun.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

namespace fs = std::filesystem;

// Runs a short scenario and then a screenshot against one data folder, both under umask 000, and
// reads the modes left on disk. With that umask a file created with a plain 0666 keeps 0666, so
// the shell's mask cannot hide a missing restriction. The list of names at the end keeps the mode
// loop from passing on an empty folder.
TEST(PrivateFiles, TheDataFolderAndEveryFileInItAreThePlayersOnly) {
    test::TempDir dir;
    const std::string data = dir / "share/kennelrun";
    test::WriteFile(dir / "play.scenario", "sdk consent form accept\nboot\nwait 3\n");
    const std::string openUmask = "umask 000;";
    auto played = test::RunKennelrun("--scenario " + dir / "play.scenario --data-dir " + data, openUmask);
    ASSERT_EQ(played.exitCode, 0) << played.output;
    auto shot =
        test::RunKennelrun("--screenshot " + data + "/shot.png --size 64x36 --data-dir " + data, openUmask);
    ASSERT_EQ(shot.exitCode, 0) << shot.output;

    // The parent `share` is checked too: the runs have to create it on the way to the data folder.
    for (const std::string& folder : {dir / "share", data}) {
        struct stat st;
        ASSERT_EQ(::stat(folder.c_str(), &st), 0) << folder;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    std::set<std::string> seen;
    for (const auto& e : fs::directory_iterator(data)) {
        struct stat st;
        // lstat looks at the entry itself, so a symbolic link would be judged by its own mode, not
        // its target's.
        ASSERT_EQ(::lstat(e.path().c_str(), &st), 0);
        const std::string name = e.path().filename().string();
        // rfind from position 0 can match only at the start, which makes it a prefix test.
        seen.insert(name.rfind("font-", 0) == 0 ? "font cache" : name);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
    for (const char* name : {"store.db", "analytics.db", "consent_status", "kennelrun.log", "shot.png"})
        EXPECT_TRUE(seen.count(name)) << name << " was not written";
}

}  // namespace
}  // namespace kr
