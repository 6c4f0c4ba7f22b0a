/*
 * Ties each sound cue's number to the name used for it in bindings and traces. The table repeats
 * the header's values by hand, so a cue added there needs its row here. Registration runs during
 * static initialisation and again on every call, as when Play_Sound looks up a name.
 */
#include "audio/SoundsLocation.h"

namespace kr {

const EnumInfo* RegisterSoundsLocation() {
    return RegisterEnum<SoundsLocation>("SoundsLocation", {{"MainMenu", 0},
                                                           {"GamePlayMusic", 1},
                                                           {"Pause", 2},
                                                           {"LevelComplete", 3},
                                                           {"LevelFail", 4},
                                                           {"pickup", 5},
                                                           {"ButtonSound", 6},
                                                           {"PlayBtnSoun", 7},
                                                           {"N_P_BtnSoun", 8},
                                                           {"Resume", 9}});
}

[[maybe_unused]] static const EnumInfo* kr_registered_SoundsLocation = RegisterSoundsLocation();

}  // namespace kr
