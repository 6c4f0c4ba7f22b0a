#pragma once
// How much of the screen's resolution the window draws the world at, as mobile games do: when frames run
// longer than a 60 Hz display allows, the world drops a step (a tenth of each side) towards the floor of
// 0.6; when they run fast again it climbs back. The UI is always drawn at full resolution on top, so text
// stays sharp. Fixed (`--render-scale S`) it never moves.
//
// Frames are judged half a second at a time (30 frames) by their 90th percentile, so a lone slow frame (a
// scene load, a stall) changes nothing. A step up waits a second at the scale and is taken when the slow
// frames, grown by the extra pixels, would still fit the budget. A display that holds every frame to its
// refresh shows no such headroom: there a steady run at the refresh tries a step up after four times
// that wait. Each step up that falls straight back doubles the wait before the next (up to half a minute),
// so the scale does not swing between two steps; one that holds brings the wait back to a second.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kr {

class DynamicRenderScale {
public:
    static constexpr float kFloor = 0.6f;
    static constexpr float kStep = 0.1f;
    static constexpr double kBudgetSeconds = 1.0 / 60;
    static constexpr int kWindowFrames = 30;
    static constexpr double kFirstWaitSeconds = 1;
    static constexpr double kTryWaitSeconds = 4;  // a step up without measured headroom, at first
    static constexpr double kLongestWaitSeconds = 32;
    // The lowest and highest scales `--render-scale` accepts.
    static constexpr float kFixedLowest = 0.5f;
    static constexpr float kFixedHighest = 1;

    // Fixed at `fixed` (kept within kFixedLowest..kFixedHighest) when given, else adapting from `start`
    // (kept within kFloor..1).
    explicit DynamicRenderScale(std::optional<float> fixed = std::nullopt, float start = 1);

    // A frame of `seconds` was drawn at scale(); true when the scale for the next frames changed.
    bool Frame(double seconds);
    float scale() const { return scale_; }
    // Not fixed by `--render-scale`: it follows the frame times (and a menu's backdrop may go lower).
    bool adapts() const { return !fixed_; }

private:
    void Judge();
    void Set(float scale);

    bool fixed_ = false;
    float scale_ = 1;
    std::vector<double> window_;
    double steadySeconds_ = 0;  // since the scale last changed
    double wait_ = kFirstWaitSeconds;
    bool justRaised_ = false;  // the last change was a step up and no window has been judged since
};

// A render scale for each screen (a scene, or the advertisement over it), so that the scale a fast menu
// climbs to is not what the city's first frames are drawn at: each screen keeps the scale its own frames
// settled at, for the next time it is shown (the next level starts at what the last one needed). A
// screen shown for the first time starts at the floor and climbs from there when its frames allow, as a
// level's first seconds otherwise run long while the scale comes down.
class ScreenRenderScales {
public:
    explicit ScreenRenderScales(std::optional<float> fixed = std::nullopt) : fixed_(fixed) {}

    // The scale `screen`'s next frame is drawn at.
    float ScaleOf(const std::string& screen) { return For(screen).scale(); }
    // A frame of `seconds` was drawn on `screen`; true when that screen's scale changed.
    bool Frame(const std::string& screen, double seconds) { return For(screen).Frame(seconds); }
    bool adapts() const { return !fixed_; }

private:
    DynamicRenderScale& For(const std::string& screen) {
        auto it = screens_.find(screen);
        if (it == screens_.end())
            it = screens_.emplace(screen, DynamicRenderScale(fixed_, DynamicRenderScale::kFloor)).first;
        return it->second;
    }

    std::optional<float> fixed_;
    std::map<std::string, DynamicRenderScale> screens_;
};

}  // namespace kr
