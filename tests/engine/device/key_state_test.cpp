// A device key read once a frame from press and release events.
#include "engine/device/key_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kr {
namespace {

// Each step is what happens between two input phases: 'p' a press, 'r' a release, 's' the press is
// spent (a scene load or a control took it); then the phase latches and the key reads down and held.
struct Case {
    const char* what;
    std::vector<std::string> frames;
    const char* down;  // one letter a frame: 'D' went down, '.' not
    const char* held;  // 'H' held, '.' up
};

class KeyStateCases : public ::testing::TestWithParam<Case> {};

TEST_P(KeyStateCases, ReadsAsAPlayerPressedIt) {
    const Case& c = GetParam();
    KeyState key;
    std::string down, held;
    for (const std::string& events : c.frames) {
        for (char e : events) {
            if (e == 'p') key.Press();
            if (e == 'r') key.Release();
            if (e == 's') key.Spend();
        }
        key.Latch();
        down += key.down() ? 'D' : '.';
        held += key.held() ? 'H' : '.';
    }
    EXPECT_EQ(down, c.down) << c.what;
    EXPECT_EQ(held, c.held) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyStateCases,
    ::testing::Values(
        Case{"a press held for three frames", {"p", "", "", "r", ""}, "D....", "HHH.."},
        Case{"pressed and let go before the frame", {"pr", "", "pr", "pr"}, "D.DD", "H.HH"},
        Case{"three taps inside one frame count once", {"prprpr", ""}, "D.", "H."},
        Case{"held across a scene load", {"p", "s", "", "r", "p"}, "D...D", "H...H"},
        Case{"a tap spent in its own frame", {"pr", "s", "p"}, "D.D", "H.H"},
        Case{"let go and pressed again inside one frame after a load", {"p", "s", "rp"}, "D.D", "H.H"}));

}  // namespace
}  // namespace kr
