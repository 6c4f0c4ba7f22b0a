#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio.h"
#include "platform/trace.h"

namespace kr {

void AudioListener::SetPaused(bool paused) {
    if (paused == paused_) return;
    // Every clock is closed at the moment of the change and reopened under the new state, so held
    // sources stop exactly here and go on from exactly here.
    for (AudioSource* s : sources_) s->Settle();
    paused_ = paused;
    for (AudioSource* s : sources_) s->Settle();
    trace_.Emit(std::string("audio pause ") + (paused ? "on" : "off"));
    Changed();
}

void AudioListener::SetVolume(float volume) {
    volume = std::isnan(volume) ? 0.f : std::clamp(volume, 0.f, 1.f);
    if (volume == volume_) return;
    volume_ = volume;
    trace_.Emit("audio volume " + Trace::Number(volume));
    Changed();
}

void AudioListener::Attach(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioListener::Detach(AudioSource& source) {
    auto it = std::find(sources_.begin(), sources_.end(), &source);
    if (it == sources_.end()) return;
    SourceGone(source);
    sources_.erase(it);
}

}  // namespace kr
