#include "app/game_app.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/ads_on_screen.h"
#include "engine/io/sqlite_store.h"
#include "platform/private_files.h"
#include "platform/render.h"
#include "platform/texture.h"
#include "scenes/scenes.h"

namespace kr {

GameApp::DataDirectory::DataDirectory(const std::string& path, Log& log) {
    // A failure is left to the store, which reports it in its one error line and stays in memory.
    if (path.empty()) return;
    std::string error;
    CreatePrivateDirectories(path, &error);
    log.OpenFile((std::filesystem::path(path) / "kennelrun.log").string());
}

namespace {

// The analytics queue lives beside the store; without a data directory it stays in memory. The older
// JSON-lines queue, where one is left, is taken over into it.
std::string DataFile(const std::string& dataDir, const char* name) {
    if (dataDir.empty()) return "";
    return (std::filesystem::path(dataDir) / name).string();
}

}  // namespace

GameApp::GameApp(const std::string& dataDir, DeviceKind deviceKind)
    : dataDir_(dataDir),
      dataDirectory_(dataDir_, log_),
      windowDevice_(deviceKind == DeviceKind::Window ? std::make_unique<SdlDevice>(device_, log_) : nullptr),
      store_(SqliteStore::Open(dataDir_, log_, trace_)),
      analytics_(DataFile(dataDir_, "analytics.db"), web_, device_, log_, trace_,
                 DataFile(dataDir_, "analytics_queue.jsonl")),
      engine_(
          Engine::Services{store_.get(), &web_,
                           windowDevice_ ? static_cast<Device*>(windowDevice_.get()) : &device_, &listener_},
          log_, trace_) {
    settings_.SetLog(&log_);
    engine_.AddSystem(&device_);
    // After the device has read the frame's keys, before anything else sees them.
    engine_.AddSystem(&keyShortcuts_);
    engine_.AddSystem(&analytics_);
    engine_.AddSystem(&listener_);
    primaryAds_.Attach(engine_);
    secondAds_.Attach(engine_);
    engine_.SetComponentConfigurer([this](Component& c) { settings_.ApplyTo(c); });
    // In the window the player answers the consent form; everywhere else it is scripted.
    if (windowDevice_) primaryAds_.consentStandIn().SetPlayerAnswers();
    // Downloaded pictures decode beside the window's frames; a headless clock decodes them in the frame
    // that asks, so its runs repeat frame for frame.
    SetBackgroundDecoding(windowDevice_ != nullptr);
    ApplyServiceSettings();
    RegisterScenes(engine_);
}

GameApp::~GameApp() = default;

bool GameApp::LoadSettings(const std::string& path, std::string* error) {
    if (!settings_.LoadFile(path, error)) return false;
    ApplyServiceSettings();
    return true;
}

bool GameApp::SetSetting(const std::string& key, const nlohmann::json& value, std::string* error) {
    if (!settings_.Set(key, value, error)) return false;
    ApplyServiceSettings();
    return true;
}

void GameApp::SetPackageIdentifier(std::string id) {
    packageIdentifier_ = std::move(id);
    ApplyServiceSettings();
}

void GameApp::ApplyServiceSettings() {
    device_.SetPackageIdentifier(packageIdentifier_.empty() ? settings_.GetString("packageIdentifier")
                                                            : packageIdentifier_);
    analytics_.SetCollectorAddress(settings_.GetString("analyticsCollectorURL"));
    analytics_.SetRemoteConfigAddress(settings_.GetString("remoteConfigURL"));
    primaryAds_.consentStandIn().SetPrivacyPolicyURL(settings_.GetString("privacyPolicyURL"));
    // Only a change of the key moves the device, so a later unrelated setting does not undo a scenario's
    // `sdk consent geography`.
    const std::string geography = settings_.GetString("consentGeography");
    if (geography != appliedGeography_) primaryAds_.consentStandIn().SetInEEA(geography != "other");
    appliedGeography_ = geography;
}

void GameApp::Boot() { engine_.Boot(kStartupSceneIndex); }

void GameApp::Frame(double realDelta) {
    SyncWeb();
    engine_.Step(realDelta);
}

// Polls the web. With a local server, keeps polling until every request in flight has its answer or is
// held back by the server for its delay: then whether an answer is seen depends only on the frame.
void GameApp::SyncWeb() {
    web_.Poll();
    if (!webHeld_) return;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(kWebSyncSeconds);
    while (!webStalled_ && web_.inFlight() > webHeld_()) {
        if (Clock::now() >= deadline) {
            webStalled_ = true;
            std::fprintf(stderr,
                         "kennelrun: a web request is still unanswered after %g s; frames go on without "
                         "waiting for it\n",
                         kWebSyncSeconds);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        web_.Poll();
    }
    if (web_.inFlight() <= webHeld_()) webStalled_ = false;
}

AdOverlayView GameApp::adsOnScreen() const {
    return AdsOnScreen(primaryAds_, secondAds_, engine_.screen().height);
}

TapHit GameApp::Tap(Vec2 screen) {
    const TapHit hit = HitAt(engine_, adsOnScreen(), screen);
    if (!hit.ad.empty()) {
        PressAds(primaryAds_, secondAds_, screen, engine_.screen().width, engine_.screen().height);
        return hit;
    }
    PointerInput finger(engine_);
    finger.Down(screen);
    finger.Up(screen);
    return hit;
}

}  // namespace kr
