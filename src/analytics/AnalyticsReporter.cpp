/*
 * Turns game progress, button presses and advertisement showings into events for the analytics
 * service. The public methods mostly fix the words that differ and pass the rest to a few private
 * helpers, which build the actual calls. The service is looked up anew for each event, and without
 * one the event is dropped silently, not queued. Level events take their name from eventName,
 * which is chosen at start, so levels should be reported only after that. One reporter is shared
 * through the static instance, which the ad manager also uses.
 */
#include "analytics/AnalyticsReporter.h"

namespace kr {

KR_REGISTER(AnalyticsReporter)

namespace {

using S = std::string;
using R = AnalyticsReporter;

}  // namespace

void AnalyticsReporter::Describe(TypeBuilder<AnalyticsReporter>& t) {
    RegisterEnum<GameType>("GameType", {{"Game2D", 0}, {"Game3D", 1}});
    t.StaticField("instance", &instance);
    t.Field("gameType", &R::gameType);
    t.Field("eventName", &R::eventName);
    // The cast picks one overload, since the bare name would be ambiguous. Both forms are
    // registered under the same name and differ only in the number of arguments, so a new overload
    // needs its own cast and line.
    t.Method("LevelStarted", static_cast<void (R::*)(S)>(&R::LevelStarted));
    t.Method("LevelStarted", static_cast<void (R::*)(S, S)>(&R::LevelStarted));
    t.Method("LevelCompleted", static_cast<void (R::*)(S)>(&R::LevelCompleted));
    t.Method("LevelCompleted", static_cast<void (R::*)(S, S)>(&R::LevelCompleted));
    t.Method("LevelFailed", static_cast<void (R::*)(S)>(&R::LevelFailed));
    t.Method("LevelFailed", static_cast<void (R::*)(S, S)>(&R::LevelFailed));
    t.Method("LevelRestarted", static_cast<void (R::*)(S)>(&R::LevelRestarted));
    t.Method("LevelRestarted", static_cast<void (R::*)(S, S)>(&R::LevelRestarted));
    t.Method("PlayBtnPress", &R::PlayBtnPress);
    t.Method("RateUs", static_cast<void (R::*)()>(&R::RateUs));
    t.Method("RateUs", static_cast<void (R::*)(S)>(&R::RateUs));
    t.Method("ApplicationQuit", &R::ApplicationQuit);
    t.Method("ExtraCustomEvent", &R::ExtraCustomEvent);
    t.Method("AdmobOpenAppShown", &R::AdmobOpenAppShown);
    t.Method("ApplovinOpenApShown", &R::ApplovinOpenApShown);
    t.Method("AdmobIntersititalShown", static_cast<void (R::*)(S)>(&R::AdmobIntersititalShown));
    t.Method("AdmobIntersititalShown", static_cast<void (R::*)(S, S)>(&R::AdmobIntersititalShown));
    t.Method("ZephraIntersititalShown", &R::ZephraIntersititalShown);
    t.Method("ApplovinIntersititalShown", &R::ApplovinIntersititalShown);
    t.Method("AdmobRewardedShown", static_cast<void (R::*)(S)>(&R::AdmobRewardedShown));
    t.Method("AdmobRewardedShown", static_cast<void (R::*)(S, S)>(&R::AdmobRewardedShown));
    t.Method("ZephraRewardedShown", &R::ZephraRewardedShown);
    t.Method("ApplovinRewardedShown", &R::ApplovinRewardedShown);
    t.Method("IAPTrackingEvent", &R::IAPTrackingEvent);
}

// The first reporter stays for the whole run; a copy brought by a later scene removes itself.
void AnalyticsReporter::OnCreate() {
    if (!KeepFirstCopy(instance)) return;
    instance = this;
}

void AnalyticsReporter::OnStart() {
    if (Analytics* analytics = Analytics::Current()) analytics->Initialize();
    // Overwrites whatever text the field held before, and happens even when there is no analytics
    // service. Game2D gives "Scene"; any other value gives "Level".
    eventName = gameType == GameType::Game2D ? "Scene" : "Level";
}

void AnalyticsReporter::OnDestroy() {
    // A duplicate that is being removed is not the registered copy, so it must leave the pointer
    // alone.
    if (instance == this) instance = nullptr;
}

void AnalyticsReporter::LevelStarted(std::string level) {
    // The enum value goes into the progression event and the word into the custom event, so the
    // two must name the same state.
    Level(ProgressionStatus::Started, "Started", level);
}
void AnalyticsReporter::LevelCompleted(std::string level) {
    Level(ProgressionStatus::Completed, "Completed", level);
}
void AnalyticsReporter::LevelFailed(std::string level) { Level(ProgressionStatus::Failed, "Failed", level); }

// The mode comes first and the level second. Both are strings, so swapped arguments compile and
// merely send the wrong data.
void AnalyticsReporter::LevelStarted(std::string mode, std::string level) {
    ModeLevel(ProgressionStatus::Started, "Started", mode, level);
}
void AnalyticsReporter::LevelCompleted(std::string mode, std::string level) {
    ModeLevel(ProgressionStatus::Completed, "Completed", mode, level);
}
void AnalyticsReporter::LevelFailed(std::string mode, std::string level) {
    ModeLevel(ProgressionStatus::Failed, "Failed", mode, level);
}

// A restart sends the custom event alone, with no progression event, which is why it does not go
// through Level.
void AnalyticsReporter::LevelRestarted(std::string level) {
    if (Analytics* a = Analytics::Current())
        a->CustomEvent(eventName, {{"Number", level}, {"Status", "Restarted"}});
}
// Like the form without a mode, this sends no progression event; it only adds the "Mode" entry.
void AnalyticsReporter::LevelRestarted(std::string mode, std::string level) {
    if (Analytics* a = Analytics::Current())
        a->CustomEvent(eventName, {{"Mode", mode}, {"Number", level}, {"Status", "Restarted"}});
}

void AnalyticsReporter::PlayBtnPress() { Custom("PlayBtnPressed"); }
void AnalyticsReporter::RateUs() { Custom("RateUsBtnPressed"); }
// The scene name becomes part of the event name: "Menu" gives "Menu_RateUsBtnPressed", so each
// scene is counted as a separate event.
void AnalyticsReporter::RateUs(std::string sceneName) { Custom(sceneName + "_RateUsBtnPressed"); }
void AnalyticsReporter::ApplicationQuit(std::string sceneName) { Custom(sceneName + "_GameQuit"); }
void AnalyticsReporter::ExtraCustomEvent(std::string name) { Custom(name); }
// The ad manager calls this when an app-open advertisement closes, not when it opens, so one still
// on screen is not counted yet.
void AnalyticsReporter::AdmobOpenAppShown() { Custom("Admob_OpenApp_Displayed"); }
void AnalyticsReporter::ApplovinOpenApShown() { Custom("Applovin_OpenApp_Displayed"); }

// Without an ad id from the caller, "0" fills that place in the event.
void AnalyticsReporter::AdmobIntersititalShown(std::string adLocation) {
    Ad(AdEventKind::Interstitial, adLocation, "0", "Admob");
}
void AnalyticsReporter::AdmobIntersititalShown(std::string adLocation, std::string unitId) {
    Ad(AdEventKind::Interstitial, adLocation, unitId, "Admob");
}
void AnalyticsReporter::ZephraIntersititalShown(std::string adLocation) {
    Ad(AdEventKind::Interstitial, adLocation, "0", "Zephra");
}
void AnalyticsReporter::ApplovinIntersititalShown(std::string adLocation) {
    Ad(AdEventKind::Interstitial, adLocation, "0", "Applovin");
}
void AnalyticsReporter::AdmobRewardedShown(std::string adLocation) {
    Ad(AdEventKind::Reward, adLocation, "0", "Admob");
}
// The type travels in the ad id's place: location "Shop" and type "Rewarded" give a Reward event
// with "Shop", "Rewarded" and "Admob".
void AnalyticsReporter::AdmobRewardedShown(std::string adLocation, std::string type) {
    Ad(AdEventKind::Reward, adLocation, type, "Admob");
}
void AnalyticsReporter::ZephraRewardedShown(std::string adLocation) {
    Ad(AdEventKind::Reward, adLocation, "0", "Zephra");
}
void AnalyticsReporter::ApplovinRewardedShown(std::string adLocation) {
    Ad(AdEventKind::Reward, adLocation, "0", "Applovin");
}

void AnalyticsReporter::IAPTrackingEvent() {
    if (Analytics* a = Analytics::Current())
        a->PurchaseEvent("Apple App Store", "USD", 5.99f, "currencyPack01", "Currencies");
}

// Sends each level change twice, as a progression event and as a custom event. In a 2D game
// LevelCompleted("3") gives progression Completed, "Scene", "3", and a custom event "Scene" with
// Number "3" and Status "Completed".
void AnalyticsReporter::Level(ProgressionStatus status, const char* statusWord, const std::string& level) {
    Analytics* a = Analytics::Current();
    if (!a) return;
    a->ProgressionEvent(status, eventName, level);
    a->CustomEvent(eventName, {{"Number", level}, {"Status", statusWord}});
}

// The mode leads the progression event, ahead of the event name and the level: LevelFailed("Hard",
// "7") in a 3D game gives Failed, "Hard", "Level", "7". The custom event keeps its name and
// carries the mode as an entry, so its name stays the same across modes.
void AnalyticsReporter::ModeLevel(ProgressionStatus status, const char* statusWord, const std::string& mode,
                                  const std::string& level) {
    Analytics* a = Analytics::Current();
    if (!a) return;
    a->ProgressionEvent(status, mode, eventName, level);
    a->CustomEvent(eventName, {{"Mode", mode}, {"Number", level}, {"Status", statusWord}});
}

// The name is sent exactly as given, with no entries attached; callers that need a scene in it
// must join the text first.
void AnalyticsReporter::Custom(const std::string& name) {
    if (Analytics* a = Analytics::Current()) a->CustomEvent(name);
}

// The common end of the methods that report interstitial and rewarded showings. The values pass
// through unchanged, so the provider's spelling in those methods is what the service receives.
void AnalyticsReporter::Ad(AdEventKind kind, const std::string& location, const std::string& adId,
                           const char* provider) {
    if (Analytics* a = Analytics::Current()) a->AdEvent(kind, location, adId, provider);
}

}  // namespace kr
