#pragma once
// The game's sounds, synthesised in code: two music loops and six effects. Built once per process on
// worker threads, from StartClips() or the first use, and shared by every sound manager copy.
#include "platform/audio.h"

namespace kr::synth {

struct GameClips {
    ClipPtr mainMenuMusic;  // relaxed loop, 92 beats a minute, 8 bars
    ClipPtr gamePlayMusic;  // driving loop, 132 beats a minute, 8 bars
    ClipPtr click;          // ordinary button
    ClipPtr playButton;     // the play button
    ClipPtr nextPrevious;   // level choice
    ClipPtr levelComplete;  // win jingle
    ClipPtr levelFail;      // fail jingle
    ClipPtr pickup;         // pick-up
};

// Starts making every clip on worker threads and returns at once; later calls do nothing. The window
// calls it once its first frame is shown, so the clips are made while the start-up screen is up.
void StartClips();
// Every clip, waiting for those still being made (starting them if nobody did).
const GameClips& Clips();

ClipPtr MakeMainMenuMusic();
ClipPtr MakeGamePlayMusic();
ClipPtr MakeClick();
ClipPtr MakePlayButton();
ClipPtr MakeNextPrevious();
ClipPtr MakeLevelComplete();
ClipPtr MakeLevelFail();
ClipPtr MakePickup();

}  // namespace kr::synth
