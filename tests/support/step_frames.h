#pragma once
// Time in tests goes on in whole frames of a fixed length, and seconds become frames by one rounding, so
// every fixture advances the game the same way and a wait of S seconds means the same in each of them.
#include <cmath>

#include "platform/engine.h"

namespace kr::test {

// One frame at the game's fixed rate (60 a second).
inline constexpr double kFrame = Engine::kFixedStep;

// The frames of `dt` seconds in `seconds`, rounded to the nearest whole frame with a half rounding up:
// at 60 a second, 0.5 s is 30 frames, 0.025 s is 2 and 0.008 s is none.
inline int FramesIn(double seconds, double dt = kFrame) {
    return static_cast<int>(std::lround(seconds / dt));
}

// One frame of `dt` seconds on whatever runs frames: an engine (Step), the game or its window (Frame), or
// a callable taking the frame's seconds, for a fixture that does work around each frame.
template <class Runner>
void StepFrame(Runner&& runner, double dt = kFrame) {
    if constexpr (requires { runner.Step(dt); })
        runner.Step(dt);
    else if constexpr (requires { runner.Frame(dt); })
        runner.Frame(dt);
    else
        runner(dt);
}

// `n` frames of `dt` seconds.
template <class Runner>
void StepFrames(Runner&& runner, int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i) StepFrame(runner, dt);
}

// `seconds` of frames of `dt` seconds, as many as FramesIn counts.
template <class Runner>
void StepSeconds(Runner&& runner, double seconds, double dt = kFrame) {
    StepFrames(runner, FramesIn(seconds, dt), dt);
}

// Steps frames until `done()` holds, checking it before each frame and after the last, for at most
// `seconds` (counted as FramesIn does). True when it held.
template <class Runner, class Done>
bool StepUntil(Runner&& runner, Done&& done, double seconds, double dt = kFrame) {
    for (int i = FramesIn(seconds, dt); i > 0; --i) {
        if (done()) return true;
        StepFrame(runner, dt);
    }
    return done();
}

}  // namespace kr::test
