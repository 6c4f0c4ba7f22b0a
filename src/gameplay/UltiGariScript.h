#pragma once
// The overturn watcher, on the trigger volume on the van's roof: the roof only meets the ground when the
// van has turned over, so its first contact with the terrain ("Terrain") or a road surface (tag "road")
// loses the level. Anything else the volume touches (traffic, buildings, markers) is ignored, and the
// level fails once however often the roof touches down.
#include "platform/engine.h"

namespace kr {

class UltiGariScript : public Component {
    KR_COMPONENT(UltiGariScript)
public:
    bool once = false;  // the overturn has been handled in this level

    void OnStart() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace kr
