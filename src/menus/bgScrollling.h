#pragma once
// A scrolling background: the texture of its renderer's shared material slides along x at `speed` turns
// per second of game time (so everything drawn with that material scrolls along), and the scene's two
// particle effects "collision" and "partical1" are started above it. Disabling puts the texture back.
#include "platform/engine.h"

namespace kr {

class Material;

class bgScrollling : public Component {
    KR_COMPONENT(bgScrollling)
public:
    float speed = 0;
    Vec2 savedOffset;  // the "_MainTex" offset found on the first frame

    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    Material* SharedMaterial() const;
    void StartParticles(const char* objectName) const;
    bool saved_ = false;  // savedOffset holds the material's offset (the first frame has run)
};

}  // namespace kr
