#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/trace.h"

namespace kr {

KR_REGISTER(AudioMixer)

void AudioMixer::Describe(TypeBuilder<AudioMixer>& t) { t.Method("SetFloat", &AudioMixer::SetFloat); }

void AudioMixer::ExposeParameter(const std::string& name, float db) { parameters_[name] = db; }

bool AudioMixer::SetFloat(const std::string& name, float db) {
    auto it = parameters_.find(name);
    if (it == parameters_.end() || !std::isfinite(db)) return false;
    it->second = db;
    engine().trace().Emit("mixer " + name + " " + Trace::Number(db));
    // Every source of the group sounds at its new gain at once.
    AudioListener& listener = engine().listener();
    for (AudioSource* s : listener.sources())
        if (s->mixer.get() == this) listener.SourceChanged(*s);
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& db) const {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) return false;
    db = it->second;
    return true;
}

float AudioMixer::GroupGain(const std::string& group) const {
    auto it = parameters_.find(group);
    return it == parameters_.end() ? 1.f : DbToGain(it->second);
}

// Decibels of amplitude; the bottom of the range is silence rather than a faint -80 dB.
float AudioMixer::DbToGain(float db) {
    db = std::clamp(db, kSilentDb, kFullDb);
    if (db <= kSilentDb) return 0;
    return std::pow(10.f, db / 20.f);
}

}  // namespace kr
