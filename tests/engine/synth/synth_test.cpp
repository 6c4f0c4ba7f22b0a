// The synthesiser's mixing: a played score renders each distinct sound once.
#include "platform/synth.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kr {
namespace {

// A played score renders each distinct sound once and still adds it at every place it sounds, exactly
// as adding each sound on its own would; a sound outside any score is rendered where it is added.
TEST(Synth, APlayedScoreRendersEachSoundOnceAndAddsItEverywhere) {
    std::map<std::string, int> renders;
    auto score = [&renders](synth::Mix& mix) {
        auto sound = [&renders](const std::string& key, float level) {
            return [&renders, key, level](std::vector<float>& out) {
                ++renders[key];
                out.assign(10, level);
            };
        };
        // "tap" three times over the loop's end, "hum" twice at other lengths (two distinct sounds).
        for (size_t at : {0, 40, 95}) mix.AddSound("tap", 60, 0.1, sound("tap", 0.5f), at, 0.5f, -0.5f);
        mix.AddSound("hum", 48, 0.2, sound("hum", 0.25f), 20, 1, 0);
        mix.AddSound("hum", 48, 0.3, sound("hum", 0.75f), 60, 1, 0);
    };
    synth::Mix played(100 / synth::kRate, true), added(100 / synth::kRate, true);
    played.Play(score);
    EXPECT_EQ(renders, (std::map<std::string, int>{{"tap", 1}, {"hum", 2}}));
    renders.clear();
    score(added);
    EXPECT_EQ(renders, (std::map<std::string, int>{{"tap", 3}, {"hum", 2}}));
    EXPECT_EQ(played.Master("a", 0.5f)->samples, added.Master("a", 0.5f)->samples);
}

}  // namespace
}  // namespace kr
