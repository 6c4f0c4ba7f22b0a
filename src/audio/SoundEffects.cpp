/*
 * Sets a source's group and the mixer of the moment; a null source is ignored.
 */
#include "audio/SoundEffects.h"

#include "audio/SoundsManager.h"

namespace kr {

void JoinSoundEffects(AudioSource* source) {
    if (!source) return;
    source->outputGroup = "BG_Sound";
    source->mixer = SoundsManager::instance ? SoundsManager::instance->Audio_Mixer.get() : nullptr;
}

}  // namespace kr
