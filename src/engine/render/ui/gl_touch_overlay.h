#pragma once
// Draws the touch-button arrows of the driving controls (the wheel and pedals are HUD images): round,
// half-transparent, brighter while held.
#include "engine/device/sdl_touch_drive.h"
#include "engine/render/gl_renderer.h"

namespace kr {

class GlTouchOverlay : public GlOverlay {
public:
    explicit GlTouchOverlay(const TouchDrive& drive) : drive_(drive) {}
    void Draw(Engine& engine, GlUiBatch& batch, const GlUiAtlas& atlas) override;

private:
    const TouchDrive& drive_;
};

}  // namespace kr
