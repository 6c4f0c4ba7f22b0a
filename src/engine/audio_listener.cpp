/*
 * Holds the pause flag and the volume; a new value is stored, traced and passed on through
 * Changed(), and an equal one does nothing.
 */
#include "platform/audio.h"

#include "platform/trace.h"

namespace kr {

void AudioListener::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    trace_.Emit(std::string("audio pause ") + (paused ? "on" : "off"));
    Changed();
}

void AudioListener::SetVolume(float volume) {
    if (volume == volume_) return;
    volume_ = volume;
    trace_.Emit("audio volume " + Trace::Number(volume));
    Changed();
}

}  // namespace kr
