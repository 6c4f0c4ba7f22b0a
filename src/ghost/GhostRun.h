#pragma once
// The ghost of the best run. While a level is played it notes the van's pose every tenth of a second
// of the level's clock (the time taken so far: the limit less what is left); when the win sets a new
// best time (BestRun) that path is kept in the store under "GhostRun1".."GhostRun8". The next attempt
// of the level replays it on `ghostVan`, a translucent van with no collider, so nothing meets it, on the
// same clock: it waits through the intro and pauses as the countdown does.
//
// It shows unless switched off: the settings key "showGhost" (this field) or the settings panel's Ghost
// switch (the store's "GhostHidden" = 1). A stored path that cannot be read is refused with one log line
// and no ghost; the next best run replaces it.
#include <optional>
#include <string>

#include "ghost/ghost_track.h"
#include "platform/engine.h"

namespace kr {

class GhostRun : public Component {
    KR_COMPONENT(GhostRun)
public:
    bool showGhost = true;
    std::string vanName = "Police_Van";
    ObjectRef ghostVan;
    float lingerSeconds = 2;  // the ghost waits this long at its finish before it goes
    bool replaying = false;   // a stored path was read and is on show this attempt

    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

    static std::string TrackKey(int level);
    // Whether the player lets the ghost show: the settings key and the settings panel's switch.
    bool Shown() const;

private:
    // Seconds the level's clock has run, or a negative number before the level is set up.
    double Elapsed() const;
    void Record(double elapsed);
    void Replay(double elapsed);
    void SaveIfBest();

    int level_ = 0;
    float limit_ = 0;
    bool started_ = false;
    bool saved_ = false;
    ObjectRef van_;
    GhostTrack recording_;
    std::optional<GhostTrack> best_;
};

}  // namespace kr
