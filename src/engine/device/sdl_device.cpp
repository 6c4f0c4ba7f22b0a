/*
 * Adds real desktop effects to the headless device: calls go to base_ first for its state and
 * trace, then to SDL. It also owns the open controller handles, which both rumble methods drive
 * and the destructor closes.
 */
#include "engine/device/sdl_device.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace kr {

SdlDevice::~SdlDevice() {
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
}

void SdlDevice::Vibrate() {
    base_.Vibrate();
    // A short, strong rumble: about what a phone's default vibration feels like.
    for (SDL_GameController* c : controllers_) SDL_GameControllerRumble(c, 0xC000, 0xC000, 400);
}

void SdlDevice::Rumble(float strength, float seconds) {
    // NaN is replaced first because clamp would let it through and its conversion to an integer is
    // undefined. A strength of 0.5 gives 32767 on the heavy motor and 16383 on the light one.
    const float s = std::clamp(std::isnan(strength) ? 0.0f : strength, 0.0f, 1.0f);
    const auto level = static_cast<Uint16>(s * 0xFFFF);
    const auto ms = static_cast<Uint32>(std::clamp(std::isnan(seconds) ? 0.0f : seconds, 0.0f, 2.0f) * 1000);
    // The heavy motor carries the knock, the light one a little of it.
    for (SDL_GameController* c : controllers_)
        SDL_GameControllerRumble(c, level, static_cast<Uint16>(level / 2), ms);
}

void SdlDevice::OpenURL(const std::string& url) {
    // The headless device traces the address, or logs the refusal.
    base_.OpenURL(url);
    // The refusal is already logged by base_, so the address just goes no further.
    if (!MayOpen(url)) return;
    if (SDL_OpenURL(url.c_str()) != 0)
        log_.Error("OpenURL: the desktop could not open " + url + " (" + SDL_GetError() + ")");
}

void SdlDevice::SetScreenSleep(bool neverSleep) {
    base_.SetScreenSleep(neverSleep);
    if (neverSleep)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

// Takes SDL's device index, whereas CloseController takes the instance id that stays with a pad
// while it is connected.
void SdlDevice::OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    for (SDL_GameController* known : controllers_)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(known)) == id) {
            // Opening a pad twice raises SDL's reference count; this gives back the extra
            // reference and keeps one entry per pad.
            SDL_GameControllerClose(c);
            return;
        }
    controllers_.push_back(c);
    log_.Info(std::string("Game controller connected: ") +
              (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
}

void SdlDevice::CloseController(SDL_JoystickID instance) {
    auto it = std::find_if(controllers_.begin(), controllers_.end(), [&](SDL_GameController* c) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == instance;
    });
    // An instance that was not opened here is ignored.
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(*it);
    controllers_.erase(it);
}

}  // namespace kr
