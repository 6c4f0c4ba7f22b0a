#pragma once
// The full-screen advertisement on screen, as both ad stand-ins show it: one at a time, marked as a test
// advertisement, closable once its countdown has run out. A simulated player (the scenario's
// `sdk user close|reward|stay [SECONDS]`) acts on it after a number of seconds of real time; in the
// window the player closes it (Close) once the countdown allows.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kr {

class SdkTimeline;

enum class PlayerChoice { Close, Reward, Stay };

// What the simulated player does with a full-screen advertisement once it has been open for `seconds`:
// close it without earning, watch to the end (rewarded formats earn), or leave it open.
struct SimulatedPlayer {
    PlayerChoice choice = PlayerChoice::Close;
    double seconds = 1;
};

// What the window draws while a full-screen advertisement is open.
struct OpenAdView {
    std::string format;      // "interstitial", "rewarded", ... or the second network's placement
    double secondsLeft = 0;  // until it can be closed; 0 once it can
    std::string label;       // "Test Ad"
};

class FullScreenOverlay {
public:
    static constexpr const char* kTestLabel = "Test Ad";

    explicit FullScreenOverlay(SdkTimeline& timeline) : timeline_(timeline) {}

    void SetPlayer(SimulatedPlayer player) { player_ = player; }
    // Seconds of real time before a player in the window can close an advertisement.
    void SetCountdown(double seconds) { countdown_ = seconds; }

    bool isOpen() const { return open_.has_value(); }
    // Opens `format`; `finish(watchedToEnd)` runs once, when the advertisement closes.
    void Open(std::string format, std::function<void(bool watchedToEnd)> finish);
    std::optional<OpenAdView> view() const;
    // A close in the window: refused (false) while nothing is open or the countdown still runs. Closing
    // after the countdown counts as watched to the end.
    bool Close();

private:
    struct Shown {
        std::string format;
        double openedAt = 0;
        uint64_t serial = 0;
        std::function<void(bool)> finish;
    };
    void Finish(bool watchedToEnd);

    SdkTimeline& timeline_;
    SimulatedPlayer player_;
    double countdown_ = 5;
    std::optional<Shown> open_;
    uint64_t serial_ = 0;
};

}  // namespace kr
