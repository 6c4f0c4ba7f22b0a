#pragma once
// The game put together: the one place that chooses which implementation stands behind each platform
// interface. Owns the services in the order they depend on each other and the engine that uses them;
// registers the scenes. The scenario runner, the window loop, the autopilot and the screenshot mode drive
// it one Frame() at a time.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "audio/synth_clips.h"
#include "engine/audio/audio_sdl.h"
#ifdef __EMSCRIPTEN__
#include "engine/web/fetch_web.h"
#else
#include "engine/io/curl_web.h"
#endif
#include "engine/device/headless_device.h"
#include "engine/device/sdl_device.h"
#include "engine/io/settings.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ad_overlay.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/trace.h"
#include "platform/ui.h"
#include "sdk/analytics_service.h"
#include "sdk/primary_installed.h"
#include "sdk/primary_network.h"
#include "sdk/second_network.h"

namespace kr {

// The web client: the browser's fetch in the WebAssembly build, libcurl elsewhere.
#ifdef __EMSCRIPTEN__
using PlatformWeb = FetchWeb;
#else
using PlatformWeb = CurlWeb;
#endif

// The trace lines a game outside a scenario keeps in memory: nobody reads them back there, and a session
// of hours would otherwise grow without bound.
inline constexpr size_t kPlayTraceLines = 2000;

class GameApp {
public:
    // Which device layer the game talks to: the headless one (tests, scenarios, screenshots) or, for the
    // windowed game, one that also opens addresses in the browser and rumbles game controllers.
    enum class DeviceKind { Headless, Window };
    // `dataDir` is created with its parents when missing. When it cannot be created or written, the game
    // still runs: the store keeps everything in memory and says so in one error line of the log.
    explicit GameApp(const std::string& dataDir, DeviceKind deviceKind = DeviceKind::Headless);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // Reads a settings file; false with a one-line `error` (file, key, reason) and nothing applied.
    bool LoadSettings(const std::string& path, std::string* error);
    // Overrides one settings value; false with a one-line `error` and nothing applied.
    bool SetSetting(const std::string& key, const nlohmann::json& value, std::string* error);
    // The app's package identifier as the device reports it, whatever `packageIdentifier` the settings
    // say, before or after this call.
    void SetPackageIdentifier(std::string id);

    // Starts the game from its start-up scene.
    void Boot();
    // One frame of `realDelta` seconds: the web is polled (once, or until in step with a local server),
    // then the engine runs the frame. Every driver of the game goes through here.
    void Frame(double realDelta);
    // Starts synthesising the game's sounds on worker threads and returns at once. The window calls it
    // once its first frame is on the screen: the start-up screen needs no sound, and on a phone's few
    // cores the workers would otherwise take the time that frame needs. The first scene with a sound
    // manager waits only for what is not made yet (without this call, it makes them all then).
    void StartSounds() { synth::StartClips(); }
    // With a local web server in the run: before each frame, wait (at most kWebSyncSeconds) until every
    // request in flight is answered or held back by the server, so answers arrive on a known frame.
    // `held` tells how many requests the server holds for their delay.
    void SetWebHold(std::function<size_t()> held) { webHeld_ = std::move(held); }
    static constexpr double kWebSyncSeconds = 5;

    const std::string& dataDir() const { return dataDir_; }
    Trace& trace() { return trace_; }
    Log& log() { return log_; }
    HeadlessDevice& device() { return device_; }
    SdlDevice* windowDevice() { return windowDevice_.get(); }  // null unless DeviceKind::Window
    Store& store() { return *store_; }
    Web& web() { return web_; }
    AudioListener& listener() { return listener_; }
    Settings& settings() { return settings_; }
    AnalyticsService& analytics() { return analytics_; }
    PrimaryNetwork& primaryAds() { return primaryAds_; }
    SecondNetwork& secondAds() { return secondAds_; }
    Engine& engine() { return engine_; }

    // What the ad stand-ins have on screen now, as the window draws it over the game.
    AdOverlayView adsOnScreen() const;
    // A finger's tap at `screen` (pixels from the bottom left), down and up in one place: the ads' overlay
    // takes it when it is hit (HitAt), else the game's widgets and world objects do, as in the window.
    // Returns what it hit.
    TapHit Tap(Vec2 screen);

private:
    // Creates the data directory and opens the log file in it, before the store needs either.
    struct DataDirectory {
        DataDirectory(const std::string& path, Log& log);
    };
    // Installs the store as the process's current store for as long as the engine lives.
    struct CurrentStore {
        explicit CurrentStore(Store* store) { Store::SetCurrent(store); }
        ~CurrentStore() { Store::SetCurrent(nullptr); }
        CurrentStore(const CurrentStore&) = delete;
        CurrentStore& operator=(const CurrentStore&) = delete;
    };

    // The settings the device and the services read; again after every change of the settings.
    // Installs the analytics stand-in as the process's current service for as long as the engine lives.
    struct CurrentAnalytics {
        explicit CurrentAnalytics(Analytics* analytics) { Analytics::SetCurrent(analytics); }
        ~CurrentAnalytics() { Analytics::SetCurrent(nullptr); }
        CurrentAnalytics(const CurrentAnalytics&) = delete;
        CurrentAnalytics& operator=(const CurrentAnalytics&) = delete;
    };

    void ApplyServiceSettings();
    void SyncWeb();

    std::string dataDir_;
    Trace trace_;
    Log log_{trace_};
    DataDirectory dataDirectory_;
    HeadlessDevice device_{trace_, log_};
    KeyShortcuts keyShortcuts_;
    std::unique_ptr<SdlDevice> windowDevice_;
    std::unique_ptr<Store> store_;
    CurrentStore currentStore_{store_.get()};
    PlatformWeb web_{device_, trace_, log_};
    // The sound device for the windowed game; headless runs mix into SDL's dummy driver and stay silent.
    SdlAudio listener_{trace_, log_, windowDevice_ ? AudioOutput::Speakers : AudioOutput::Silent};
    Settings settings_;
    AnalyticsService analytics_;
    CurrentAnalytics currentAnalytics_{&analytics_};
    // The ad networks' stand-ins outlive the engine: its components hold their banner views and ads.
    PrimaryNetwork primaryAds_{trace_, log_, dataDir_};
    SecondNetwork secondAds_{trace_};
    AdNetworksInstalled adNetworks_{&primaryAds_, &secondAds_};
    Engine engine_;
    // After the engine: it steps in the engine's frame and goes first, taking itself off the engine.
    std::unique_ptr<PhysicsWorld> physics_ = CreatePhysics(engine_);
    std::function<size_t()> webHeld_;
    std::string packageIdentifier_;  // set by SetPackageIdentifier; empty: the settings' value
    bool webStalled_ = false;  // the last sync gave up waiting; frames go on without waiting until it clears
    std::string appliedGeography_ = "eea";  // consentGeography as last applied: the stand-in's own default
};

}  // namespace kr
