#pragma once
// The analytics reporter as the screens see it: one operation per reported event. Screens reach it
// through `instance` and skip the report while it is empty. The reporter itself, with the analytics
// service, is built on this interface.
#include <string>

#include "platform/engine.h"

namespace kr {

class AnalyticsReporter : public Component {
    KR_COMPONENT(AnalyticsReporter)
public:
    static inline AnalyticsReporter* instance = nullptr;

    // The level as decimal text, from "levelConditions".
    virtual void LevelStarted(std::string level) = 0;
    virtual void LevelCompleted(std::string level) = 0;
    virtual void LevelFailed(std::string level) = 0;
    virtual void PlayBtnPress() = 0;
    virtual void RateUs() = 0;
};

}  // namespace kr
