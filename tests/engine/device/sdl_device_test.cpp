// The windowed game's device layer: which addresses may go to the desktop, and that everything the game
// is told or asks for still reaches the headless device's state and trace.
#include "engine/device/sdl_device.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/trace.h"

namespace kr {
namespace {

TEST(SdlDevice, OnlyWebAndStoreAddressesMayBeOpened) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://example.com/privacy", true},
        {"HTTP://example.com", true},
        {"market://details?id=com.kennelrun.policevan", true},
        {"https://", false},  // nothing after the scheme
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-https://example.com", false},              // would read as an option to a helper program
        {"https://example.com/\nurl open x", false},  // a line break would forge a trace line
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SdlDevice::MayOpen(c.url), c.allowed) << c.url;
}

TEST(SdlDevice, ARefusedAddressIsLoggedAndNotOpened) {
    Trace trace;
    Log log(trace);
    HeadlessDevice base(trace, log);
    SdlDevice device(base, log);
    device.OpenURL("file:///etc/passwd");
    bool opened = false, logged = false;
    for (const auto& line : trace.lines()) {
        opened |= line.text.rfind("url open", 0) == 0;
        logged |= line.text == "log error OpenURL refused: file:///etc/passwd";
    }
    EXPECT_FALSE(opened);
    EXPECT_TRUE(logged);
}

TEST(SdlDevice, KeysQuitAndVibrationGoThroughTheHeadlessDevice) {
    Trace trace;
    Log log(trace);
    HeadlessDevice base(trace, log);
    SdlDevice device(base, log);
    device.SetBackKeyHeld(true);
    base.LatchInput();
    EXPECT_TRUE(device.BackKeyDown());
    base.LatchInput();
    EXPECT_FALSE(device.BackKeyDown());
    EXPECT_TRUE(device.BackKeyHeld());
    device.Vibrate();  // no controller: only the trace line
    device.Quit();
    EXPECT_TRUE(device.quitRequested());
    int vibrations = 0;
    for (const auto& line : trace.lines()) vibrations += line.text == "vibrate";
    EXPECT_EQ(vibrations, 1);
    EXPECT_EQ(device.packageIdentifier(), base.packageIdentifier());
}

}  // namespace
}  // namespace kr
