#pragma once
// Draws the canvases in screen space, in their sorting order: images (rounded panels with soft shadows,
// sprites by name), text, and the looks of buttons (pressed, disabled), toggles (on, off) and sliders.
// A canvas that is switched off, and every inactive object, is not drawn.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/render/ui/font.h"
#include "engine/render/ui/gl_ui_atlas.h"
#include "engine/render/ui/gl_ui_batch.h"
#include "platform/engine.h"
#include "platform/texture.h"
#include "platform/ui.h"

namespace kr {

class GlUiPass {
public:
    GlUiPass(GlUiBatch& batch, const GlUiAtlas& atlas, const Font& font)
        : batch_(batch), atlas_(atlas), font_(font) {}
    ~GlUiPass();
    GlUiPass(const GlUiPass&) = delete;
    GlUiPass& operator=(const GlUiPass&) = delete;
    // Adds every canvas to the batch (the caller flushes).
    void Draw(Engine& engine);

private:
    // What an object passes down to what is under it.
    struct Inherited {
        float alpha = 1;
        float shade = 1;    // a pressed button darkens what it holds
        float squeeze = 1;  // and shrinks it a little about its centre
        Vec2 squeezeCentre;
    };
    void DrawObject(const GameObject& object, bool isRoot, Inherited in, float scale);
    void DrawImage(const GameObject& object, const Image& image, Color colour, Rect r, float degrees,
                   const Inherited& in, float scale);
    void DrawToggle(const Toggle& toggle, Rect r, const Inherited& in, float scale);
    void DrawSlider(const Slider& slider, Rect r, const Inherited& in, float scale);
    void DrawLabel(const Text& text, Rect r, float degrees, const Inherited& in, float scale);
    Color Apply(Color c, const Inherited& in) const;
    void SoftShadow(Rect r, float radius, float alpha, float scale);
    // A sprite made at run time (a downloaded icon), in its own colours times `c`, corners rounded by
    // `radius` pixels; false when the library has none of that name.
    bool DrawRuntimeSprite(const std::string& name, Rect r, Color c, float radius, float degrees);
    void ForgetExpiredTextures();

    GlUiBatch& batch_;
    const GlUiAtlas& atlas_;
    const Font& font_;
    std::set<std::string> unknownSprites_;  // reported once each
    Engine* engine_ = nullptr;
    struct Uploaded {
        std::weak_ptr<const Texture> source;
        unsigned id;
    };
    std::map<const Texture*, Uploaded> uploaded_;  // GPU copies of run-time textures, while they live
};

}  // namespace kr
