/*
 * Answers device requests with trace lines and stored flags, touching no real hardware. Key events
 * gather in the KeyState array between frames; LatchInput turns them into the state the game
 * reads, and a scene load spends whatever was held.
 */
#include "engine/device/headless_device.h"

#include <cctype>

#include "platform/log.h"
#include "platform/trace.h"

namespace kr {

bool HeadlessDevice::MayOpen(const std::string& url) {
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    for (const char* scheme : {"http://", "https://", "market://"}) {
        std::string s(scheme);
        if (url.size() <= s.size()) continue;
        bool match = true;
        for (size_t i = 0; i < s.size() && match; ++i)
            match = std::tolower(static_cast<unsigned char>(url[i])) == s[i];
        if (match) return true;
    }
    return false;
}

HeadlessDevice::HeadlessDevice(Trace& trace, Log& log) : trace_(trace), log_(log) {}

void HeadlessDevice::Vibrate() { trace_.Emit("vibrate"); }

void HeadlessDevice::OpenURL(const std::string& url) {
    if (!MayOpen(url)) {
        log_.Error("OpenURL refused: " + url);
        return;
    }
    trace_.Emit("url open " + Trace::Quote(url));
}

void HeadlessDevice::Quit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    trace_.Emit("quit");
}

void HeadlessDevice::LatchInput() {
    for (KeyState& key : keys_) key.Latch();
}

void HeadlessDevice::OnSceneLoaded(Engine&, const std::string&) {
    for (KeyState& key : keys_) key.Spend();
}

}  // namespace kr
