/*
 * Exercises a device without real hardware: setters stand in for the outside world, and actions
 * such as vibrating, opening an address or quitting are read back as trace lines. The back key
 * works in two steps, since a new held state shows up only after the input is latched, either
 * directly or by an engine step. Tests build their own harness, so traces do not mix.
 */
#include "engine/device/headless_device.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/trace.h"

namespace kr {
namespace {

struct DeviceHarness {
    // The order of these members matters: log is built on trace, and device on both, so trace must
    // come first and is destroyed last.
    Trace trace;
    Log log{trace};
    HeadlessDevice device{trace, log};

    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& l : trace.lines()) out.push_back(l.text);
        return out;
    }
};

TEST(HeadlessDevice, Defaults) {
    DeviceHarness h;
    EXPECT_EQ(h.device.reachability(), Reachability::ViaLocalAreaNetwork);
    EXPECT_EQ(h.device.packageIdentifier(), "com.kennelrun.policevan");
    EXPECT_FALSE(h.device.screenNeverSleeps());
    EXPECT_FALSE(h.device.BackKeyDown());
    EXPECT_FALSE(h.device.BackKeyHeld());
    EXPECT_FALSE(h.device.quitRequested());
    // Neither construction nor the reads above may leave a line in the trace.
    EXPECT_TRUE(h.trace.lines().empty());
}

TEST(HeadlessDevice, ReportsWhatItIsTold) {
    DeviceHarness h;
    h.device.SetReachability(Reachability::NotReachable);
    h.device.SetPackageIdentifier("com.example.other");
    // Despite the setter's name, true means that the screen stays awake.
    h.device.SetScreenSleep(true);
    EXPECT_EQ(h.device.reachability(), Reachability::NotReachable);
    EXPECT_EQ(h.device.packageIdentifier(), "com.example.other");
    EXPECT_TRUE(h.device.screenNeverSleeps());
}

TEST(HeadlessDevice, VibrateIsTraced) {
    DeviceHarness h;
    h.device.Vibrate();
    EXPECT_EQ(h.Texts(), std::vector<std::string>{"vibrate"});
}

TEST(HeadlessDevice, OpensOnlyWebAndStoreAddresses) {
    DeviceHarness h;
    h.device.OpenURL("https://play.google.com/store/apps/details?id=com.kennelrun.policevan");
    h.device.OpenURL("http://127.0.0.1:8080/privacy");
    h.device.OpenURL("market://details?id=com.kennelrun.policevan");
    // The scheme is matched without regard to case, and the address is traced as it was given.
    h.device.OpenURL("HTTPS://EXAMPLE.COM");
    EXPECT_EQ(h.Texts(), (std::vector<std::string>{
                             "url open https://play.google.com/store/apps/details?id=com.kennelrun.policevan",
                             "url open http://127.0.0.1:8080/privacy",
                             "url open market://details?id=com.kennelrun.policevan",
                             "url open HTTPS://EXAMPLE.COM",
                         }));
}

TEST(HeadlessDevice, RefusesOtherAddressesWithALogLine) {
    // The list covers foreign schemes, an empty string, a scheme with nothing after it, and an
    // accepted scheme whose address contains a line break.
    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "", "ftp://example.com", "http://",
                            "intent://x", "https://example.com/\nurl open forged"}) {
        // A fresh harness for each address, so the count of one line below belongs to this address
        // alone.
        DeviceHarness h;
        h.device.OpenURL(url);
        ASSERT_EQ(h.trace.lines().size(), 1u) << url;
        EXPECT_EQ(h.trace.lines()[0].text, std::string("log error OpenURL refused: ") + url);
    }
}

TEST(HeadlessDevice, QuitIsTracedOnce) {
    DeviceHarness h;
    h.device.Quit();
    // The second call leaves the request standing and adds no second line.
    h.device.Quit();
    EXPECT_TRUE(h.device.quitRequested());
    EXPECT_EQ(h.Texts(), std::vector<std::string>{"quit"});
}

TEST(HeadlessDevice, TheBackKeyGoesDownInTheFirstFrameItIsHeld) {
    DeviceHarness h;
    h.device.SetBackKeyHeld(true);
    EXPECT_FALSE(h.device.BackKeyDown());  // nothing changes before the input phase
    struct Frame {
        bool down, held;
    };
    std::vector<Frame> seen;
    auto frame = [&] {
        // Latching compares the held state with that of the previous latch: down is true just when
        // the key is held now and was not held then.
        h.device.LatchInput();
        seen.push_back({h.device.BackKeyDown(), h.device.BackKeyHeld()});
    };
    frame();
    frame();
    h.device.SetBackKeyHeld(false);
    frame();
    frame();
    h.device.SetBackKeyHeld(true);
    frame();
    ASSERT_EQ(seen.size(), 5u);
    // Held for two frames, released for two, then held again: down shows in frames 0 and 4, and
    // frame 1 is held without being down.
    const Frame expected[] = {{true, true}, {false, true}, {false, false}, {false, false}, {true, true}};
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].down, expected[i].down) << "frame " << i;
        EXPECT_EQ(seen[i].held, expected[i].held) << "frame " << i;
    }
}

TEST(HeadlessDevice, TheEngineInputPhaseLatchesTheBackKey) {
    DeviceHarness h;
    // Declared after the harness, so the engine is destroyed before the device, log and trace it
    // uses.
    Engine engine({}, h.log, h.trace);
    engine.AddSystem(&h.device);
    h.device.SetBackKeyHeld(true);
    // No direct latch here: the step itself must latch the device, which it can reach because
    // AddSystem registered it.
    engine.Step(1.0 / 60.0);
    EXPECT_TRUE(h.device.BackKeyDown());
    engine.Step(1.0 / 60.0);
    EXPECT_FALSE(h.device.BackKeyDown());
    EXPECT_TRUE(h.device.BackKeyHeld());
    // Takes the device's pointer out of the engine before either of them is destroyed.
    engine.RemoveSystem(&h.device);
}

}  // namespace
}  // namespace kr
