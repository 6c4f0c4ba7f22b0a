// A long run of one game process: the autopilot plays levels 1 to 8 again and again, headless, for a
// given number of minutes of wall time. It prints the resident memory and the size of every file in the
// data directory after the first pass and at the end, so a leak or a file growing without bound shows as
// a ratio in one run. bench/soak.sh runs it for 30 minutes.
//   build/bench/soak_autoplay [--minutes M] [--data-dir DIR]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/autoplay_mode.h"
#include "app/game_app.h"
#include "autopilot/autopilot_run.h"

namespace {

double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::map<std::string, uintmax_t> FileSizes(const std::string& dir) {
    std::map<std::string, uintmax_t> sizes;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec))
        if (entry.is_regular_file(ec))
            sizes[std::filesystem::relative(entry.path(), dir).string()] = entry.file_size(ec);
    return sizes;
}

}  // namespace

int main(int argc, char** argv) {
    double minutes = 1;
    std::string dataDir;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--minutes") == 0)
            minutes = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--data-dir") == 0)
            dataDir = argv[i + 1];
    }
    if (dataDir.empty()) {
        char pattern[] = "/tmp/kennelrun-soak-XXXXXX";
        if (!mkdtemp(pattern)) return 2;
        dataDir = pattern;
    }
    kr::GameApp app(dataDir);
    app.trace().KeepAtMost(kr::kPlayTraceLines);
    app.primaryAds().consentStandIn().SetFormAnswer(kr::ConsentAnswer::Accept);
    app.primaryAds().SetPlayer({kr::PlayerChoice::Stay, 0});
    app.secondAds().SetPlayer({kr::PlayerChoice::Stay, 0});
    std::FILE* quiet = std::fopen("/dev/null", "w");
    kr::RunReporter reporter(quiet, quiet);

    const auto start = std::chrono::steady_clock::now();
    auto wallMinutes = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60;
    };
    app.Boot();
    double firstRss = 0;
    std::map<std::string, uintmax_t> firstSizes;
    int passes = 0, levelsWon = 0, levelsPlayed = 0;
    while (wallMinutes() < minutes || passes == 0) {
        kr::AutoplayRun run(app.primaryAds(), app.secondAds(), reporter, 1, 8);
        app.engine().AddSystem(&run);
        // A pass ends on the last level's win panel; the next one starts from the main menu, as a player
        // going back to it would.
        if (passes > 0) app.engine().LoadScene("0_MainMenu");
        while (!run.finished() && !app.device().quitRequested()) app.Frame(kr::kAutoplayFrameSeconds);
        app.engine().RemoveSystem(&run);
        ++passes;
        if (!run.abandoned().empty())
            std::printf("pass %d ended early: %s\n", passes, run.abandoned().c_str());
        if (passes == 1) {
            firstRss = ResidentMiB();
            firstSizes = FileSizes(dataDir);
        }
        std::printf("pass %d at %.1f min: RSS %.1f MiB\n", passes, wallMinutes(), ResidentMiB());
        std::fflush(stdout);
        if (app.device().quitRequested() || !run.abandoned().empty()) break;
    }
    for (const auto& r : reporter.results()) {
        ++levelsPlayed;
        levelsWon += r.outcome == kr::LevelOutcome::Won ? 1 : 0;
    }
    const double lastRss = ResidentMiB();
    std::printf("%d passes, %d of %d levels won, %.1f min of wall time, %.0f s of game clock\n", passes,
                levelsWon, levelsPlayed, wallMinutes(), app.engine().time().realTime);
    std::printf("RSS after the first pass %.1f MiB, at the end %.1f MiB (ratio %.3f)\n", firstRss, lastRss,
                lastRss / firstRss);
    for (const auto& [name, size] : FileSizes(dataDir)) {
        auto before = firstSizes.find(name);
        std::printf("file %-28s after the first pass %10ju bytes, at the end %10ju bytes\n", name.c_str(),
                    before == firstSizes.end() ? uintmax_t{0} : before->second, size);
    }
    std::fclose(quiet);
    return levelsWon == levelsPlayed ? 0 : 1;
}
