/*
 * Turns the program's arguments into a CommandLine and runs the mode they ask for. One table holds
 * each option's name, modes and setter; ParseCommandLine looks options up there and lets the
 * setter check and store the value. The mode is settled only after all arguments are read, and a
 * second pass then refuses options that do not fit it, so they may come in any order. RunMain
 * prints errors, help and version itself and hands the rest to RunChosenMode.
 */
#include "app/command_line.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "app/autoplay_mode.h"
#include "app/dynamic_render_scale.h"
#include "app/screenshot_mode.h"
#include "app/window_mode.h"
#include "engine/device/quit_signal.h"
#include "gameplay/LevelTable.h"
#include "scenario/scenario_runner.h"

#ifndef KR_VERSION
#define KR_VERSION "0.0.0"
#endif

namespace kr {

namespace {

// Which modes an option belongs to; an option given in another mode is refused.
enum ModeBit : unsigned {
    kWindow = 1u << 0,
    kScenario = 1u << 1,
    kAutoplay = 1u << 2,
    kScreenshot = 1u << 3,
    kAnyRun = kWindow | kScenario | kAutoplay | kScreenshot,
};

// The parser runs apply as soon as it meets the option, but checks modes only once the mode is
// known.
struct OptionSpec {
    const char* name;
    const char* value;  // the value's name in messages; null for a switch
    unsigned modes;
    const char* modeText;  // what the option goes with, for messages
    // Stores the value; returns why it is bad, empty when good.
    std::function<std::string(CommandLine&, const std::string&)> apply;
};

// The end check refuses trailing text and from_chars skips no blanks, so "12" gives 12 while "12x"
// and " 12" give nothing. A number too big for long long fails through ec. Negative numbers do
// pass, so callers check the range.
std::optional<long long> WholeNumber(const std::string& text) {
    long long n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

const std::string kLastLevel = std::to_string(LevelTable::kCount);

std::string Levels(CommandLine& c, const std::string& v) {
    const std::string bad =
        "--levels expects A-B or N with levels from 1 to " + kLastLevel + ", not \"" + v + "\"";
    // Splits at the first dash, so "3-7" gives 3 and 7; with none, the first half is the whole
    // text and last copies first. "-3" leaves an empty first half, which WholeNumber refuses, and
    // "3--1" gives a last of -1, which the range check refuses.
    size_t dash = v.find('-');
    auto first = WholeNumber(v.substr(0, dash));
    auto last = dash == std::string::npos ? first : WholeNumber(v.substr(dash + 1));
    if (!first || !last || *first < 1 || *last > LevelTable::kCount || *first > LevelTable::kCount ||
        *last < 1)
        return bad;
    if (*first > *last) return "--levels " + v + ": the first level comes after the last";
    c.firstLevel = static_cast<int>(*first);
    c.lastLevel = static_cast<int>(*last);
    return "";
}

// The first x or X splits the text, so "1280x720" gives 1280 and 720, while "1280x720x2" fails on
// the half "720x2". The bounds are checked before the casts, which therefore lose nothing.
std::string Size(CommandLine& c, const std::string& v) {
    size_t x = v.find_first_of("xX");
    auto w = WholeNumber(v.substr(0, x));
    auto h = x == std::string::npos ? std::nullopt : WholeNumber(v.substr(x + 1));
    if (!w || !h || *w < 1 || *h < 1 || *w > 16384 || *h > 16384)
        return "--size expects WxH in pixels (such as 1280x720), not \"" + v + "\"";
    c.width = static_cast<int>(*w);
    c.height = static_cast<int>(*h);
    return "";
}

std::string Level(CommandLine& c, const std::string& v) {
    auto n = WholeNumber(v);
    if (!n || *n < 1 || *n > LevelTable::kCount)
        return "--level expects a level from 1 to " + kLastLevel + ", not \"" + v + "\"";
    c.level = static_cast<int>(*n);
    return "";
}

// Parses straight into uint64_t instead of through WholeNumber, so seeds above the long long
// range, up to 18446744073709551615, are accepted. For an unsigned type from_chars takes no minus
// sign, which refuses "-1".
std::string Seed(CommandLine& c, const std::string& v) {
    uint64_t n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size())
        return "--seed expects a whole number of at least 0, not \"" + v + "\"";
    c.seed = n;
    return "";
}

std::string After(CommandLine& c, const std::string& v) {
    double s = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), s);
    // from_chars also reads "nan" and "inf". The negated !(s >= 0) is true for NaN, where s < 0
    // would let it through, and the upper bound stops infinity.
    if (v.empty() || ec != std::errc() || end != v.data() + v.size() || !(s >= 0) || s > 1e6)
        return "--after expects SECONDS (a number of at least 0), not \"" + v + "\"";
    c.afterSeconds = s;
    return "";
}

std::string RenderScale(CommandLine& c, const std::string& v) {
    // An unset scale means adapting, so auto also undoes a number given earlier on the same line.
    if (v == "auto") {
        c.renderScale.reset();
        return "";
    }
    double s = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), s);
    if (ec != std::errc() || end != v.data() + v.size() || !(s >= DynamicRenderScale::kFixedLowest) ||
        s > DynamicRenderScale::kFixedHighest)
        return "--render-scale expects a share of the resolution from 0.5 to 1, or auto, not \"" + v + "\"";
    c.renderScale = static_cast<float>(s);
    return "";
}

std::function<std::string(CommandLine&, const std::string&)> Text(std::string CommandLine::*field) {
    return [field](CommandLine& c, const std::string& v) {
        c.*field = v;
        return std::string();
    };
}
std::function<std::string(CommandLine&, const std::string&)> Switch(bool CommandLine::*field) {
    return [field](CommandLine& c, const std::string&) {
        c.*field = true;
        return std::string();
    };
}
// Sets c.mode at once, so a later mode option overwrites it; ParseCommandLine keeps the first
// --help or --version aside for that reason.
std::function<std::string(CommandLine&, const std::string&)> Mode(RunMode mode) {
    return [mode](CommandLine& c, const std::string&) {
        c.mode = mode;
        return std::string();
    };
}

// Built on the first call and not changed after, so the pointers FindOption returns stay valid.
// modeText is empty where the mode check cannot fail: options of every mode, and the three that
// themselves select a mode.
const std::vector<OptionSpec>& Options() {
    static const std::vector<OptionSpec> options = {
        {"--help", nullptr, kAnyRun, "", Mode(RunMode::Help)},
        {"--version", nullptr, kAnyRun, "", Mode(RunMode::Version)},
        {"--data-dir", "DIR", kAnyRun, "", Text(&CommandLine::dataDir)},
        {"--config", "FILE", kAnyRun, "", Text(&CommandLine::configFile)},
        {"--seed", "N", kAnyRun, "", Seed},
        {"--scenario", "FILE", kScenario, "", Text(&CommandLine::scenarioFile)},
        {"--trace", "FILE", kScenario, "--scenario", Text(&CommandLine::traceFile)},
        {"--window", nullptr, kScenario | kWindow | kAutoplay, "--scenario or --autoplay",
         Switch(&CommandLine::window)},
        {"--headless", nullptr, kScenario | kAutoplay | kScreenshot, "--autoplay",
         Switch(&CommandLine::headless)},
        {"--autoplay", nullptr, kAutoplay, "", Mode(RunMode::Autoplay)},
        {"--levels", "A-B", kAutoplay, "--autoplay", Levels},
        {"--screenshot", "OUT.png", kScreenshot, "", Text(&CommandLine::screenshotFile)},
        {"--scene", "NAME", kScreenshot, "--screenshot", Text(&CommandLine::scene)},
        {"--level", "N", kScreenshot, "--screenshot", Level},
        {"--after", "SECONDS", kScreenshot, "--screenshot", After},
        {"--size", "WxH", kWindow | kScenario | kAutoplay | kScreenshot, "the window or --screenshot", Size},
        {"--fullscreen", nullptr, kWindow | kScenario | kAutoplay, "the window",
         Switch(&CommandLine::fullscreen)},
        {"--render-scale", "S", kWindow | kAutoplay, "the window", RenderScale},
    };
    return options;
}

const OptionSpec* FindOption(const std::string& name) {
    for (const OptionSpec& o : Options())
        if (name == o.name) return &o;
    return nullptr;
}

// Help and Version would fall to the window's bit, but ParseCommandLine returns before asking for
// them.
unsigned ModeBitOf(RunMode mode) {
    switch (mode) {
        case RunMode::Scenario:
            return kScenario;
        case RunMode::Autoplay:
            return kAutoplay;
        case RunMode::Screenshot:
            return kScreenshot;
        default:
            return kWindow;
    }
}

std::string Fail(const std::string& why) { return "kennelrun: " + why + " (see --help)"; }

// Which mode the options ask for; an error when they ask for more than one.
std::string ChooseMode(CommandLine& c) {
    // A scenario or screenshot shows only by its file name being set, which works because the
    // parser refuses empty values. The count comes before the assignments below, which would
    // overwrite the Autoplay mode and hide a conflict.
    int modes = !c.scenarioFile.empty() + (c.mode == RunMode::Autoplay) + !c.screenshotFile.empty();
    if (modes > 1) return Fail("--scenario, --autoplay and --screenshot cannot be combined");
    if (!c.scenarioFile.empty()) c.mode = RunMode::Scenario;
    if (!c.screenshotFile.empty()) c.mode = RunMode::Screenshot;
    if (c.headless && c.window) return Fail("--headless and --window cannot be combined");
    if (c.headless && c.mode == RunMode::Window)
        return Fail("--headless goes with --autoplay (or --scenario)");
    return "";
}

}  // namespace

// Stops at the first error. The options read so far are returned with it, but they may be
// incomplete, so callers must test ok() first.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine result;
    CommandLine& c = result.options;
    std::vector<const OptionSpec*> given;
    std::optional<RunMode> info;  // --help or --version, whichever came first, wins over any mode
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("-", 0) != 0) return {c, Fail("unexpected argument " + arg)};
        // Only the first = splits, so "--config=a=b" gives the name --config and the value "a=b".
        // Without one, eq is npos and the name is the whole argument.
        size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const OptionSpec* option = FindOption(name);
        if (!option) return {c, Fail("unknown option " + name)};
        std::string value;
        if (!option->value && eq != std::string::npos) return {c, Fail(name + " takes no value")};
        // Without an = the next argument is consumed whatever it starts with, and ++i keeps the
        // loop from reading it as an option. "--levels -3" thus reaches Levels, which refuses it.
        if (option->value && eq != std::string::npos)
            value = arg.substr(eq + 1);
        else if (option->value && i + 1 < args.size())
            value = args[++i];
        else if (option->value)
            return {c, Fail(name + " expects " + option->value)};
        // Catches "--scenario=" as well as an empty next argument; an empty file name would later
        // look as if the option had not been given.
        if (option->value && value.empty())
            return {c, Fail(name + " expects " + option->value + ", not nothing")};
        if (std::string why = option->apply(c, value); !why.empty()) return {c, Fail(why)};
        if (!info && (c.mode == RunMode::Help || c.mode == RunMode::Version)) info = c.mode;
        given.push_back(option);
    }
    // Help and version skip the checks of modes and combinations, but the loop has already refused
    // unknown options and bad values.
    if (info) {
        c.mode = *info;
        return result;
    }
    if (std::string why = ChooseMode(c); !why.empty()) return {c, why};
    // Checked only now because a later argument may choose the mode: in "--levels 1-3 --autoplay"
    // it is still Window when --levels is read.
    for (const OptionSpec* option : given) {
        // The autopilot without a window has nothing to size.
        const bool windowOnly = option->name == std::string("--size") ||
                                option->name == std::string("--fullscreen") ||
                                option->name == std::string("--render-scale");
        // For "--autoplay --size 800x600" the option's mask includes kAutoplay, so the first test
        // passes and the second refuses it for want of --window.
        if (!(option->modes & ModeBitOf(c.mode)) || (windowOnly && c.mode == RunMode::Autoplay && !c.window))
            return {c, Fail(std::string(option->name) + " goes with " + option->modeText)};
    }
    return result;
}

std::string UsageText() {
    return std::string(
               "usage: kennelrun [OPTION...]\n"
               "\n"
               "  (no mode option)                    play in a window (1280x720 unless --size WxH; "
               "--fullscreen)\n"
               "  --headless --autoplay [--levels A-B] [--seed N]\n"
               "                                      the autopilot plays levels A to B (1-") +
           kLastLevel +
           ") with no window\n"
           "  --autoplay --window [--levels A-B] [--size WxH]\n"
           "                                      the same, in a window to watch it play\n"
           "  --scenario FILE [--trace FILE]\n"
           "                                      runs a scenario script: exit 0 when every expect holds,\n"
           "                                      1 at the first that fails, 2 on a script error\n"
           "  --screenshot OUT.png [--scene NAME] [--level N] [--after SECONDS] [--size WxH]\n"
           "                                      renders offscreen and writes a PNG\n"
           "\n"
           "  --data-dir DIR     where the store, logs and analytics queue live\n"
           "                     (default $XDG_DATA_HOME/kennelrun, else ~/.local/share/kennelrun;\n"
           "                     a scenario uses a fresh temporary directory unless this is given)\n"
           "  --config FILE      settings (one JSON object); every key optional\n"
           "  --render-scale S   in the window, draw the world at S (0.5 to 1) of the resolution, the UI\n"
           "                     always at full; by default (auto) it drops as far as 0.6 while frames run\n"
           "                     long and recovers when they are fast\n"
           "  --help             this text\n"
           "  --version          the version\n";
}

std::string VersionText() { return std::string("kennelrun ") + KR_VERSION; }

// Either pointer may be null. An empty or relative XDG value falls through to home, and without a
// usable home the result is .kennelrun in the current directory.
std::string DefaultDataDir(const char* xdgDataHome, const char* home) {
    // The XDG rules: a relative XDG_DATA_HOME is to be ignored.
    if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/kennelrun";
    if (home && home[0]) return std::string(home) + "/.local/share/kennelrun";
    return ".kennelrun";
}

// The parser accepts --scenario with --window, so this is where that pair is stopped.
std::string NotBuiltYet(const CommandLine& c) {
    const char* what = nullptr;
    if (c.mode == RunMode::Scenario && c.window) what = "a scenario in a window (--scenario --window)";
    if (!what) return "";
    return std::string("kennelrun: ") + what +
           " is not built yet in this version; run a scenario headless with "
           "--scenario FILE (see --help)";
}

namespace {

// RunMain has dealt with Help and Version, so what falls through to the last line is Scenario. Its
// four values are matched by position, so their order matters.
int RunChosenMode(const CommandLine& c) {
    if (c.mode == RunMode::Window) return RunWindow(c);
    if (c.mode == RunMode::Screenshot) return RunScreenshot(c);
    if (c.mode == RunMode::Autoplay) return RunAutoplay(c);
    return RunScenario({c.scenarioFile, c.dataDir, c.configFile, c.traceFile});
}

}  // namespace

int RunMain(int argc, char** argv) {
    // Leaves out the program name; with argc 0 both ends are argv and the list is empty.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    ParsedCommandLine parsed = ParseCommandLine(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return 2;
    }
    const CommandLine& c = parsed.options;
    if (c.mode == RunMode::Help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (c.mode == RunMode::Version) {
        std::printf("%s\n", VersionText().c_str());
        return 0;
    }
    if (std::string why = NotBuiltYet(c); !why.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 2;
    }
    // Ctrl-C and SIGTERM end every mode after the frame they came in, with what the store holds saved.
    InstallQuitSignalHandlers();
    const int code = RunChosenMode(c);
    // Read only after the mode has returned: a pending signal's status replaces the mode's own
    // code, even when that was 0.
    if (const int signal = PendingQuitSignal()) return QuitSignalExitStatus(signal);
    return code;
}

}  // namespace kr
