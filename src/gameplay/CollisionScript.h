#pragma once
// The van's health: a counter and the row of heart toggles on the gameplay screen. The rewarded refill
// of the level controller (through its PlayerScript) raises the counter and switches the hearts on.
//
// Collisions cost no health: hits with traffic ("TrafficCar") or with hazards tagged "gameover" leave
// the counter, the hearts and the run state as they are. The latch `once` and WaitForResetBool are the
// pieces a damage rule would use to count one hit per contact.
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace kr {

class CollisionScript : public Component {
    KR_COMPONENT(CollisionScript)
public:
    bool once = false;                // a hit is being handled; cleared by WaitForResetBool
    int HealthCounter = 3;            // the van's health
    std::vector<Ref<Toggle>> Hearts;  // the heart icons, left to right

    void OnStart() override;

    // Clears `once` after `time` seconds of game time.
    Routine WaitForResetBool(float time);
};

}  // namespace kr
