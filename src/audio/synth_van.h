#pragma once
// The sounds of the van and the street, synthesised in code: the engine and tyre loops (played with a
// varying pitch and volume), the knock of a collision, the chime of a marker and a car's horn. Built once
// per process, on first use.
#include "platform/audio.h"

namespace kr::synth {

struct VanClips {
    ClipPtr engine;  // seamless 1 s loop of an idling engine, 44 Hz firing; its pitch follows the revs
    ClipPtr squeal;  // seamless 1 s loop of tyres scrubbing sideways
    ClipPtr thump;   // a dull knock of metal, 0.45 s
    ClipPtr chime;   // two bell notes rising, for entering a marker
    ClipPtr horn;    // a car's two-tone horn, 0.5 s
};

const VanClips& VanSoundClips();

ClipPtr MakeEngineLoop();
ClipPtr MakeTyreSqueal();
ClipPtr MakeThump();
ClipPtr MakeMarkerChime();
ClipPtr MakeCarHorn();

}  // namespace kr::synth
