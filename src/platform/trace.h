#pragma once
// The trace: one line per thing a player, a publisher or a service would notice, stamped with the frame
// number. Scenario scripts check it; --trace writes all of it to a file.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

struct TraceLine {
    uint64_t frame = 0;
    std::string text;
};

class Trace {
public:
    // Appends "[F] text" for the current frame. Cheap: one string copy into a vector.
    void Emit(std::string text);
    void SetFrame(uint64_t frame) { frame_ = frame; }
    uint64_t frame() const { return frame_; }

    const std::vector<TraceLine>& lines() const { return lines_; }
    // Index of the first line that `expect trace` and friends look at.
    size_t markIndex() const { return mark_; }
    void Mark() { mark_ = lines_.size(); }
    // Keeps only about the latest `count` lines in memory (0: all, the default), for runs that go on for
    // hours with nobody reading them back; a file given to WriteTo still gets every line.
    void KeepAtMost(size_t count) { keepAtMost_ = count; }

    // Every line (past and future) also goes to this file; false when it cannot be opened.
    bool WriteTo(const std::string& path);
    // Prints the last `count` lines to `out` (used when a scenario fails without --trace).
    void PrintTail(std::FILE* out, size_t count) const;
    ~Trace();

    // Quotes a value for a trace line by the token rules: bare when it has no blank or quote.
    static std::string Quote(std::string_view value);
    // Shortest decimal form that reads back as the same float: 0.5, -20, 5.99.
    static std::string Number(double value);

private:
    std::vector<TraceLine> lines_;
    size_t mark_ = 0;
    size_t keepAtMost_ = 0;
    uint64_t frame_ = 0;
    std::FILE* file_ = nullptr;
};

}  // namespace kr
