// The real game against the scenario's local server: a feed of 8,000 entries (about 1 MB) whose icons are
// 1024x1024 PNGs, each held back by the server for a second. Only the first hundred objects are read,
// only the five slots' icons are requested, no more than three at a time, and the icons still show.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "crosspromo/test_images.h"
#include "support/run_kennelrun.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

constexpr int kEntries = 8000;

std::string Feed() {
    std::string feed = "[";
    for (int i = 0; i < kEntries; ++i) {
        const std::string n = std::to_string(i);
        feed += (i ? "," : "") +
                ("{\\\"id\\\":" + n + ",\\\"bundle_id\\\":\\\"com.game" + n +
                 "\\\",\\\"active\\\":true,\\\"image_link\\\":\\\"$SERVER/icons/" + n + ".png\\\"}");
    }
    return feed + "]";
}

// The frame of every "server get /icons/..." line of a trace, by path.
std::map<std::string, int> IconRequests(const std::string& trace) {
    std::map<std::string, int> frames;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find("] server get /icons/");
        if (line.empty() || line[0] != '[' || at == std::string::npos) continue;
        frames[line.substr(at + 20)] = std::stoi(line.substr(1, at - 1));
    }
    return frames;
}

TEST(LargeFeed, OnlyTheSlotsIconsAreFetchedAFewAtATimeFromAFeedReadToItsCap) {
    test::TempDir dir;
    const std::string icon = test::EncodePng(1024, 1024);
    ASSERT_GT(icon.size(), 0u);
    ASSERT_LT(icon.size(), 1u << 20) << "within the icon size cap, so it is decoded";
    test::WriteFile(dir / "icon.png", icon);
    std::ostringstream script;
    script << "store ConsentSet int 1\n"
           << "setting fetchURL $SERVER/feed.json\n"
           << "serve /feed.json text \"" << Feed() << "\"\n";
    for (int i = 0; i < 10; ++i) script << "serve /icons/" << i << ".png icon.png delay 1\n";
    script << "boot\n"
           << "wait 2\n"
           << "expect field ServerIconAD.adsFetched true\n"
           << "expect field ServerIconAD.fetchedAds 100\n"
           << "expect trace \"log info ServerIconAD: 8000 feed entries\"\n"
           << "expect trace \"log info ServerIconAD: only the first 100 feed entries are read\"\n"
           << "press MoreGamesButton\n"
           << "wait 4\n"
           << "expect field TSIconAds.showingAd true\n"
           << "expect no-trace-contains \"log error\"\n";
    test::WriteFile(dir / "large_feed.scenario", script.str());

    const test::Outcome run =
        test::RunKennelrun("--scenario " + (dir / "large_feed.scenario") + " --trace " + (dir / "trace.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const std::map<std::string, int> requests = IconRequests(test::ReadFile(dir / "trace.txt"));
    const std::set<std::string> expected = {"0.png", "1.png", "2.png", "3.png", "4.png"};
    std::set<std::string> seen;
    for (const auto& [path, frame] : requests) seen.insert(path);
    EXPECT_EQ(seen, expected) << "only the five slots' icons";
    ASSERT_EQ(requests.size(), 5u);
    // Each icon takes a second to come: the first three are asked together, the other two a second later.
    const int first = requests.at("0.png");
    for (const char* path : {"1.png", "2.png"}) EXPECT_EQ(requests.at(path), first) << path;
    for (const char* path : {"3.png", "4.png"}) EXPECT_GE(requests.at(path), first + 60) << path;
}

}  // namespace
}  // namespace kr
