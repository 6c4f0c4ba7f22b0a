// The game's synthesised clips: each long enough to be what it is, loud but never clipped, centred, and
// the two music loops without a seam.
#include "audio/synth_clips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace kr {
namespace {

// One row per clip: the name it must carry, the member of GameClips that holds it, and the range
// its length in seconds must fall in.
struct Expect {
    const char* name;
    ClipPtr synth::GameClips::*clip;
    double minSeconds, maxSeconds;
};

// Length and level are checked for the clips listed here, so a new clip needs its own row.
const Expect kClips[] = {
    {"MainMenuMusic", &synth::GameClips::mainMenuMusic, 8, 40},
    {"GamePlayMusic", &synth::GameClips::gamePlayMusic, 8, 40},
    {"ButtonSound", &synth::GameClips::click, 0.02, 0.2},
    {"PlayButtonSound", &synth::GameClips::playButton, 0.2, 1},
    {"N_P_ButtonSound", &synth::GameClips::nextPrevious, 0.05, 0.4},
    {"LevelComplete_DS", &synth::GameClips::levelComplete, 1, 4},
    {"LevelFail_DS", &synth::GameClips::levelFail, 1, 4},
    {"PickupSound", &synth::GameClips::pickup, 0.1, 0.8},
};

TEST(SynthClips, EveryClipHasAPlausibleLengthAndLevel) {
    const synth::GameClips& clips = synth::Clips();
    for (const Expect& e : kClips) {
        SCOPED_TRACE(e.name);
        const AudioClip& clip = *(clips.*e.clip);
        EXPECT_EQ(clip.name, e.name);
        EXPECT_GE(clip.length(), e.minSeconds);
        EXPECT_LE(clip.length(), e.maxSeconds);
        int peak = 0;
        double sum = 0, squares = 0;
        for (int16_t s : clip.samples) {
            // Widening to int first lets the lowest sample, -32768, become 32768 instead of
            // overflowing 16 bits, and gives std::max two arguments of one type.
            peak = std::max(peak, std::abs(static_cast<int>(s)));
            sum += s;
            squares += static_cast<double>(s) * s;
        }
        const double n = static_cast<double>(clip.samples.size());
        EXPECT_LT(peak, 32000) << "headroom below clipping";
        EXPECT_GT(peak, 16000) << "loud enough to be heard";
        // The mean may be off by 30 steps out of 32768, about a thousandth of full scale.
        EXPECT_LT(std::fabs(sum / n), 30) << "no offset";
        // The root mean square catches what the peak misses: 100 samples at 20000 among 44100
        // otherwise silent ones pass the peak check, but come to about 952 here.
        EXPECT_GT(std::sqrt(squares / n), 1000) << "not a click in silence";
    }
}

TEST(SynthClips, TheMusicLoopsJoinWithoutAJump) {
    const synth::GameClips& clips = synth::Clips();
    for (const ClipPtr& clip : {clips.mainMenuMusic, clips.gamePlayMusic}) {
        SCOPED_TRACE(clip->name);
        const auto& s = clip->samples;
        std::vector<int> steps;
        // Samples of the two channels alternate, so going back two compares neighbours in the same
        // channel. Starting at 0 and stepping by 2 measures the first channel.
        for (size_t i = 2; i < s.size(); i += 2) steps.push_back(std::abs(s[i] - s[i - 2]));
        std::sort(steps.begin(), steps.end());
        // The 99th percentile, the entry at index 990 of 1000 sorted steps, so a few sharp attacks
        // in the music do not widen what counts as normal.
        const int typical = steps[steps.size() * 99 / 100];
        // When the clip loops, its last frame is followed by its first. That step, taken for each
        // channel, may be no larger than the typical one.
        for (size_t ch = 0; ch < 2; ++ch) EXPECT_LE(std::abs(s[ch] - s[s.size() - 2 + ch]), typical);
    }
}

TEST(SynthClips, TheClipsAreMadeOnceAndTheSameEveryTime) {
    // This compares the pointers, so both calls must return the same clip object. The next check
    // compares the samples of a newly made clip, which must come out identical.
    EXPECT_EQ(synth::Clips().click, synth::Clips().click);
    EXPECT_EQ(synth::MakeClick()->samples, synth::Clips().click->samples);
}

}  // namespace
}  // namespace kr
