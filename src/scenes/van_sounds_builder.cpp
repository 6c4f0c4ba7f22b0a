// The sounds of the van and the street in the gameplay scene: the engine and tyre loops, the thump of a
// hit and the marker chime on the van, the horns on the traffic.
#include "audio/MarkerChime.h"
#include "audio/TrafficHorns.h"
#include "audio/VanEngineSound.h"
#include "audio/synth_van.h"
#include "camera/VanImpactFeedback.h"
#include "scenes/gameplay_parts.h"

namespace kr {

namespace {

// A source in a child object of its own, named for the trace.
AudioSource& AddSource(Engine& engine, GameObject& parent, const char* name, ClipPtr clip) {
    GameObject& object = engine.CreateObject(name, &parent);
    auto& source = object.AddComponent<AudioSource>();
    source.clip = std::move(clip);
    return source;
}

}  // namespace

void AddVanSounds(Engine& engine, GameObject& van) {
    const synth::VanClips& clips = synth::VanSoundClips();
    auto& drive = van.AddComponent<VanEngineSound>();
    drive.EngineLoop = &AddSource(engine, van, "EngineLoop", clips.engine);
    drive.TyreSqueal = &AddSource(engine, van, "TyreSqueal", clips.squeal);
    van.AddComponent<VanImpactFeedback>().Thump = &AddSource(engine, van, "Thump", clips.thump);
    van.AddComponent<MarkerChime>().Chime = &AddSource(engine, van, "MarkerChime", clips.chime);
}

void AddTrafficHorns(Engine& engine, GameObject& traffic) {
    traffic.AddComponent<TrafficHorns>().Horn =
        &AddSource(engine, traffic, "CarHorn", synth::VanSoundClips().horn);
}

}  // namespace kr
