/*
 * Adds up frame times and draw calls for one scene at a time and logs a line of figures when that
 * scene ends. Frame collects, current works out the averages and the slowest 1%, and Flush logs
 * them and clears everything.
 */
#include "app/frame_rate_meter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/log.h"

namespace kr {

void FrameRateMeter::Frame(const std::string& sceneBefore, const std::string& sceneAfter, double seconds,
                           uint64_t drawCalls) {
    if (sceneBefore != sceneAfter) {
        Flush();
        return;
    }
    // After a flush scene_ is empty, so the next counted frame starts a new measurement here; that
    // second Flush has nothing to log.
    if (sceneBefore != scene_) {
        Flush();
        Reset(sceneBefore);
    }
    ++frames_;
    seconds_ += seconds;
    drawCalls_ += static_cast<double>(drawCalls);
    const int bucket = std::clamp(static_cast<int>(seconds / kBucketSeconds), 0, kBuckets - 1);
    ++histogram_[static_cast<size_t>(bucket)];
}

void FrameRateMeter::Flush() {
    if (const std::optional<Summary> s = current()) log_.Info(Describe(*s));
    Reset("");
}

void FrameRateMeter::Reset(const std::string& scene) {
    scene_ = scene;
    frames_ = 0;
    seconds_ = 0;
    drawCalls_ = 0;
    histogram_.fill(0);
}

std::optional<FrameRateMeter::Summary> FrameRateMeter::current() const {
    if (frames_ == 0 || seconds_ <= 0) return std::nullopt;
    Summary s;
    s.scene = scene_;
    s.frames = frames_;
    s.seconds = seconds_;
    s.fps = static_cast<double>(frames_) / seconds_;
    s.drawCalls = drawCalls_ / static_cast<double>(frames_);
    // From the slow end, the bucket where the slowest 1% of frames (at least one) begins.
    const long slowest = std::max(1L, frames_ / 100);
    long seen = 0;
    int bucket = kBuckets - 1;
    // With 1000 frames slowest is 10, so 4 frames in bucket 300 and 7 in bucket 200 stop the walk
    // at 200.
    for (; bucket > 0; --bucket) {
        seen += histogram_[static_cast<size_t>(bucket)];
        if (seen >= slowest) break;
    }
    // Uses the bucket's long edge: bucket 200 ends at 20.1 ms and gives 49.8 fps.
    s.slowestFps = 1.0 / ((bucket + 1) * kBucketSeconds);
    return s;
}

std::string FrameRateMeter::Describe(const Summary& s) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "Frame rate: %s %.1f fps over %.1f s, slowest 1%% %.1f fps, %.0f draw calls a frame",
                  s.scene.c_str(), s.fps, s.seconds, s.slowestFps, std::round(s.drawCalls));
    return line;
}

}  // namespace kr
