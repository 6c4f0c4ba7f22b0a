#pragma once
// The run state shared by the gameplay components while a level is played: outcome flags, the
// navigation target, parking stops and wins since the last rate-us prompt. A plain object, created on
// first use and kept until the process ends; nothing stores it. ResetVariables clears the per-level flags
// whenever the gameplay scene loads.
#include <cstdint>

#include "platform/registry.h"

namespace kr {

class GameManager {
    KR_STATIC_TYPE(GameManager)
public:
    // The single instance; the first call creates it with the initial values below.
    static GameManager& Instance();

    bool gameover = false;            // the level is lost
    bool timeover = false;            // the level's countdown ran out
    bool win = false;                 // the van reached the level's last stop
    bool b_ExitDialogEnable = false;  // kept for saved layouts; nothing reads it
    bool tag = false;                 // gate of the level-1 marker animation; nothing raises it
    bool onetime = true;              // the level-1 marker animation has not run in this process
    bool LevelCompleteAd = false;     // kept for saved layouts; nothing reads it
    int32_t CountForRateUs = 0;       // level wins since the rate-us prompt last came up
    bool arrowFollow = false;         // the pointer aims at "ParkingPoint" (else "DeliveryPoint")
    int32_t ParkingCount = 0;         // parking-point arrivals in this level

private:
    GameManager() = default;
};

}  // namespace kr
