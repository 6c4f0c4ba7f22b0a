#pragma once
// How fast the window keeps up, scene by scene: frames a second on average and at the slowest 1% of
// frames, and the draw calls a frame. The window measures what is on the screen: a full-screen
// advertisement over a scene is measured as "advertisement", apart from the scene under it. Each scene's
// figures go to the log when the window leaves it and when the window closes, so a player's log says how
// their machine copes with each screen.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kr {

class Log;

class FrameRateMeter {
public:
    struct Summary {
        std::string scene;
        long frames = 0;
        double seconds = 0;
        double fps = 0;         // frames over seconds
        double slowestFps = 0;  // the rate of the slowest 1% of frames (their shortest frame)
        double drawCalls = 0;   // draw calls a frame on average: the world, the sky, the UI and overlays
    };

    explicit FrameRateMeter(Log& log) : log_(log) {}

    // One frame of `seconds` (input, update, drawing and presenting) that began and ended in `scene`.
    // A frame in which the scene changed is a load, not a frame of either scene, and is not counted.
    void Frame(const std::string& sceneBefore, const std::string& sceneAfter, double seconds,
               uint64_t drawCalls);
    // Logs the scene measured so far and starts afresh (the window closing).
    void Flush();
    // The figures of the scene being measured; nothing before its first counted frame.
    std::optional<Summary> current() const;

    // One line of the log: "Frame rate: 2_GamePlay 61.2 fps over 24.0 s, slowest 1% 48.3 fps, 11 draw calls a
    // frame".
    static std::string Describe(const Summary& s);

private:
public:
    // Frame times are kept as a histogram of tenths of a millisecond up to a quarter of a second (the
    // last bucket holds everything longer), so a scene left open for hours costs no more memory than one
    // of seconds, and the slowest 1% near 50 fps is told apart to a fraction of a frame a second.
    static constexpr double kBucketSeconds = 0.0001;
    static constexpr int kBuckets = 2500;

private:
    void Reset(const std::string& scene);

    Log& log_;
    std::string scene_;
    long frames_ = 0;
    double seconds_ = 0;
    double drawCalls_ = 0;
    std::array<long, kBuckets> histogram_{};
};

}  // namespace kr
