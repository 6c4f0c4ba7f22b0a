#pragma once
// Leads from the start-up scene to the main menu 1.5 seconds of real time after launch.
#include "platform/engine.h"

namespace kr {

class StartupLoader : public Component {
    KR_COMPONENT(StartupLoader)
public:
    float delay = 1.5f;                  // real seconds before the main menu loads
    std::string nextScene = "0_MainMenu";

    void OnStart() override;

private:
    Routine LoadNextScene();
};

}  // namespace kr
