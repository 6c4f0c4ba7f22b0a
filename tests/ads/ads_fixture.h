#pragma once
// A headless engine with the ad stand-ins, a fake analytics service, and a start-up scene holding the ad
// manager, its consent controller and the remote switch reader ("0_MainMenu" is an empty scene).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsConsentController.h"
#include "ads/MobAdsNetwork.h"
#include "ads/RemoteAdSwitches.h"
#include "engine/device/headless_device.h"
#include "engine/io/sqlite_store.h"
#include "platform/analytics.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/trace.h"
#include "sdk/primary_installed.h"
#include "sdk/primary_network.h"
#include "sdk/second_network.h"
#include "support/step_frames.h"
#include "support/temp_dir.h"

namespace kr::testing {

// Records ad events as "KIND LOCATION ADID PROVIDER" and custom events by name; remote values arrive when
// the test says so.
class FakeAnalytics : public Analytics {
public:
    bool initSucceeds = true;
    int initCalls = 0;
    std::vector<std::string> adEvents;
    std::vector<std::string> customEvents;
    std::map<std::string, std::string> remote;
    int fetches = 0;

    // Calls back before returning, and ready() is already true inside onReady. With initSucceeds
    // off the call is still counted, but onReady never runs.
    void Initialize(std::function<void()> onReady) override {
        ++initCalls;
        if (!initSucceeds) return;
        ready_ = true;
        if (onReady) onReady();
    }
    bool ready() const override { return ready_; }
    void CustomEvent(const std::string& name) override { customEvents.push_back(name); }
    // Events with parameters are dropped, so a test will not find them in customEvents.
    void CustomEvent(const std::string&, const AnalyticsParams&) override {}
    void ProgressionEvent(ProgressionStatus, const std::string&, const std::string&) override {}
    void ProgressionEvent(ProgressionStatus, const std::string&, const std::string&,
                          const std::string&) override {}
    // A kind that is neither interstitial nor reward is written as banner. An interstitial at
    // Pause with id 0 starts its entry with "interstitial Pause 0".
    void AdEvent(AdEventKind kind, const std::string& location, const std::string& adId,
                 const std::string& provider) override {
        const char* k = kind == AdEventKind::Interstitial ? "interstitial"
                        : kind == AdEventKind::Reward     ? "reward"
                                                          : "banner";
        adEvents.push_back(std::string(k) + " " + location + " " + adId + " " + provider);
    }
    void PurchaseEvent(const std::string&, const std::string&, float, const std::string&,
                       const std::string&) override {}
    // Before delivery the callback is queued; afterwards it runs inside this call. Both paths add
    // to fetches.
    void FetchRemoteValues(std::function<void()> onAvailable) override {
        ++fetches;
        if (available_)
            onAvailable();
        else
            waiting_.push_back(std::move(onAvailable));
    }
    bool remoteValuesAvailable() const override { return available_; }
    // Until delivery the fallback comes back even for a key already in remote, so the map can be
    // filled before the fetch completes.
    std::string RemoteValue(const std::string& key, const std::string& fallback) const override {
        auto it = remote.find(key);
        return available_ && it != remote.end() ? it->second : fallback;
    }
    // The fetch completes: every waiting registration runs.
    void DeliverRemoteValues() {
        // Set before the callbacks run, so they can read the delivered values, and one that
        // fetches again is answered at once rather than queued.
        available_ = true;
        // Taking the list out leaves waiting_ empty, so a second delivery does not run the same
        // callbacks again.
        auto waiting = std::move(waiting_);
        for (auto& w : waiting) w();
    }

private:
    bool ready_ = false;
    bool available_ = false;
    std::vector<std::function<void()>> waiting_;
};

inline void BuildAdsStartup(Engine& engine) {
    GameObject& ads = engine.CreateObject("MobAdsNetwork");
    auto& consent = ads.AddComponent<AdsConsentController>();
    ads.AddComponent<MobAdsNetwork>()._consentController = &consent;
    engine.CreateObject("RemoteAdSwitches").AddComponent<RemoteAdSwitches>();
}

class AdsTest : public ::testing::Test {
protected:
    AdsTest() {
        Analytics::SetCurrent(&analytics);
        primary.Attach(engine);
        second.Attach(engine);
        // `configure` is looked up when a component is configured, not here, so a test can assign
        // it after construction as long as it does so before Boot.
        engine.SetComponentConfigurer([this](Component& c) {
            if (auto* m = dynamic_cast<MobAdsNetwork*>(&c); m && configure) configure(*m);
        });
        engine.AddScene("0_MainMenu", [](Engine&) {});
        engine.AddScene("Startup", &BuildAdsStartup);
    }
    // Runs before the members are destroyed, so the global pointer is cleared while analytics
    // still exists.
    ~AdsTest() override { Analytics::SetCurrent(nullptr); }

    void Boot() { engine.Boot(1); }
    void Frames(int n) { test::StepFrames(engine, n); }
    void Seconds(double s) { test::StepSeconds(engine, s); }
    // Boots with consent given earlier and runs until every advertisement has loaded.
    void BootReady() {
        primary.consentStandIn().SetStoredStatus(ConsentStatus::Obtained);
        Boot();
        Seconds(2);
    }
    // Valid only once a scene holding the ad manager has booted, since the instance is
    // dereferenced unchecked.
    MobAdsNetwork& ads() { return *MobAdsNetwork::instance; }

    // Counts whole-line matches since the mark; a line that merely contains the text adds nothing.
    int Count(const std::string& text) const {
        int n = 0;
        for (size_t i = trace.markIndex(); i < trace.lines().size(); ++i) n += trace.lines()[i].text == text;
        return n;
    }
    bool Traced(const std::string& text) const { return Count(text) > 0; }
    // The frame of the first line equal to `text` since the mark; 0 when none.
    uint64_t FrameOf(const std::string& text) const {
        for (size_t i = trace.markIndex(); i < trace.lines().size(); ++i)
            if (trace.lines()[i].text == text) return trace.lines()[i].frame;
        return 0;
    }
    bool TracedContaining(const std::string& text) const {
        for (size_t i = trace.markIndex(); i < trace.lines().size(); ++i)
            if (trace.lines()[i].text.find(text) != std::string::npos) return true;
        return false;
    }

    std::function<void(MobAdsNetwork&)> configure;
    // Members are built in this order and destroyed in reverse. Later ones take references or raw
    // pointers to earlier ones, so the engine stays last and the store outlives it.
    test::TempDir dir;
    Trace trace;
    Log log{trace};
    std::unique_ptr<Store> store = SqliteStore::Open(dir.path(), log, trace);
    HeadlessDevice device{trace, log};
    PrimaryNetwork primary{trace, log, dir.path()};
    SecondNetwork second{trace};
    FakeAnalytics analytics;
    AdNetworksInstalled installed{&primary, &second};
    Engine engine{{store.get(), nullptr, &device, nullptr}, log, trace};
};

}  // namespace kr::testing
