#pragma once
// The sound cues a screen asks the sound manager for. The values are fixed: scenes and saved bindings
// name them by number.
#include "platform/registry.h"

namespace kr {

enum class SoundsLocation : int {
    MainMenu = 0,       // start or resume the current music track
    GamePlayMusic = 1,  // the same as MainMenu
    Pause = 2,          // music paused, all audio paused except button clicks
    LevelComplete = 3,  // win jingle, vibration, then the pause
    LevelFail = 4,      // vibration, fail jingle, then the pause
    pickup = 5,         // pick-up sound
    ButtonSound = 6,    // ordinary button click
    PlayBtnSoun = 7,    // play-button sound
    N_P_BtnSoun = 8,    // next/previous button sound
    Resume = 9,         // undo the pause
};

// The enumeration's names for bindings, settings and scenario scripts.
const EnumInfo* RegisterSoundsLocation();

}  // namespace kr
