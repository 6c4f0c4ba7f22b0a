#pragma once
// Joins a source to the sound effects of the live sound manager: its mixer's "BG_Sound" group, so the
// sound slider turns it down as it does the clicks and jingles. The Sound switch and the listener pause
// govern it like any other source. With no manager (or no mixer) it sounds without the group.
#include "platform/audio.h"

namespace kr {

void JoinSoundEffects(AudioSource* source);

}  // namespace kr
