// How long the start waits for the synthesised sounds: the game started as a returning player starts it (the
// start-up scene, frames paced at 60 a second in real time, until the main menu has loaded), timing the
// frame that loads the main menu (its sound manager needs the clips) and the whole way to the menu.
// Headless, so the renderer's own start-up is not in these figures. One start per process: the clips
// are made once per process. Then the process's memory at the menu: resident now, and at its peak.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/game_app.h"

namespace kr {
namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A line of /proc/self/status such as "VmRSS:  12345 kB", in MB; 0 when it cannot be read.
double StatusMb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024;
    return 0;
}

int Run() {
    const auto processStart = Clock::now();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bench_startup_clips." + std::to_string(::getpid()));
    double longest = 0, toMenu = 0;
    {
        GameApp app(dir.string());
        // A returning player: the first-run consent question would hold the start-up screen.
        app.store().SetInt("ConsentSet", 1);
        app.Boot();
        const double boot = Ms(Clock::now() - processStart);
        auto next = Clock::now();
        for (int frame = 0; frame < 600 && app.engine().activeSceneName() != "0_MainMenu"; ++frame) {
            std::this_thread::sleep_until(next);
            next += std::chrono::microseconds(16667);
            const auto start = Clock::now();
            app.Frame(Engine::kFixedStep);
            longest = std::max(longest, Ms(Clock::now() - start));
        }
        toMenu = Ms(Clock::now() - processStart);
        std::printf("start-up scene booted      %7.1f ms after the process started\n", boot);
        std::printf("memory at the main menu    %7.1f MB resident, %.1f MB at the peak\n", StatusMb("VmRSS"),
                    StatusMb("VmHWM"));
    }
    std::printf(
        "main menu loaded           %7.1f ms after the process started (1500 ms of it the start-up screen)\n",
        toMenu);
    std::printf("longest frame on the way   %7.1f ms (the main-menu load, waiting for its clips)\n", longest);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}

}  // namespace
}  // namespace kr

int main() { return kr::Run(); }
