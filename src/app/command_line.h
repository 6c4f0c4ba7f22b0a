#pragma once
// The `kennelrun` command line (the README's "Command line"): every option --long, a value after a blank or
// an
// `=`. Parsing is a pure function; RunMain carries out what was asked.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/LevelTable.h"

namespace kr {

enum class RunMode { Window, Help, Version, Scenario, Autoplay, Screenshot };

struct CommandLine {
    RunMode mode = RunMode::Window;
    std::string dataDir;     // empty: DefaultDataDir (or, for a scenario, a fresh temporary one)
    std::string configFile;  // empty: the built-in settings
    // --scenario FILE [--window] [--trace FILE]
    std::string scenarioFile;
    std::string traceFile;
    bool window = false;
    // --headless --autoplay [--levels A-B] [--seed N]
    bool headless = false;
    int firstLevel = 1;
    int lastLevel = LevelTable::kCount;
    std::optional<uint64_t> seed;
    // --screenshot OUT.png [--scene NAME] [--level N] [--after SECONDS] [--size WxH]
    std::string screenshotFile;
    std::string scene;
    std::optional<int> level;
    std::optional<double> afterSeconds;
    // the window: --size WxH, --fullscreen
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // --render-scale S: the world drawn at S of the window's resolution; unset: it adapts to the frame times
    std::optional<float> renderScale;
};

struct ParsedCommandLine {
    CommandLine options;
    std::string error;  // one line, "kennelrun: ..."; empty when the command line is good
    bool ok() const { return error.empty(); }
};

// `args` without the program name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
std::string VersionText();
// $XDG_DATA_HOME/kennelrun, else $HOME/.local/share/kennelrun (null: the variable is not set).
std::string DefaultDataDir(const char* xdgDataHome, const char* home);
// Why a mode cannot run in this version (one line pointing to --scenario); empty when it can.
std::string NotBuiltYet(const CommandLine& options);

// The program: returns the exit code (0 success, 1 a failing scenario expectation, 2 a usage error).
int RunMain(int argc, char** argv);

}  // namespace kr
