#pragma once
// The analytics reporter: the game's whole analytics vocabulary, one operation per reported event, each
// one or two calls into the analytics service (platform/analytics.h), which owns queuing and transport.
// Screens reach it through `instance` and skip the report while it is empty. Without an analytics service
// installed the operations send nothing.
#include <string>

#include "platform/analytics.h"
#include "platform/engine.h"

namespace kr {

enum class GameType { Game2D = 0, Game3D = 1 };

class AnalyticsReporter : public Component {
    KR_COMPONENT(AnalyticsReporter)
public:
    static inline AnalyticsReporter* instance = nullptr;

    GameType gameType = GameType::Game2D;
    // The environment word of level events: "Scene" (Game2D) or "Level" (Game3D), set on the first frame.
    std::string eventName;

    // Level numbers and mode names pass through as given (the level as decimal text, from
    // "levelConditions"). The one-argument forms send a progression event, then a custom event named
    // eventName; the mode forms move eventName from the environment to the stage.
    void LevelStarted(std::string level);
    void LevelStarted(std::string mode, std::string level);
    void LevelCompleted(std::string level);
    void LevelCompleted(std::string mode, std::string level);
    void LevelFailed(std::string level);
    void LevelFailed(std::string mode, std::string level);
    // A custom event only; no progression event.
    void LevelRestarted(std::string level);
    void LevelRestarted(std::string mode, std::string level);

    void PlayBtnPress();
    void RateUs();
    void RateUs(std::string sceneName);           // event "<sceneName>_RateUsBtnPressed"
    void ApplicationQuit(std::string sceneName);  // event "<sceneName>_GameQuit"
    void ExtraCustomEvent(std::string name);

    void AdmobOpenAppShown();
    void ApplovinOpenApShown();
    void AdmobIntersititalShown(std::string adLocation);
    void AdmobIntersititalShown(std::string adLocation, std::string unitId);
    void ZephraIntersititalShown(std::string adLocation);
    void ApplovinIntersititalShown(std::string adLocation);
    void AdmobRewardedShown(std::string adLocation);
    void AdmobRewardedShown(std::string adLocation, std::string type);
    void ZephraRewardedShown(std::string adLocation);
    void ApplovinRewardedShown(std::string adLocation);
    // A fixed purchase: the game sells nothing, the event belongs to the vocabulary all the same.
    void IAPTrackingEvent();

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void Level(ProgressionStatus status, const char* statusWord, const std::string& level);
    void ModeLevel(ProgressionStatus status, const char* statusWord, const std::string& mode,
                   const std::string& level);
    void Custom(const std::string& name);
    void Ad(AdEventKind kind, const std::string& location, const std::string& adId, const char* provider);
};

}  // namespace kr
