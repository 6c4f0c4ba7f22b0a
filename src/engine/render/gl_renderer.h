#pragma once
// The renderer: an engine system that draws each frame in its render phase into the current GL context
// (OpenGL ES 3.0): the sky, the world, then the canvases on top, then any overlays (the on-screen driving
// controls, the advertisements' test overlay). Needs a current context when created and for as long as it
// lives.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl_scene_pass.h"
#include "engine/render/gl_sky.h"
#include "engine/render/gl_textures.h"
#include "engine/render/gl_view.h"
#include "engine/render/target/gl_world_target.h"
#include "engine/render/ui/font.h"
#include "engine/render/ui/font_load.h"
#include "engine/render/ui/gl_ui_atlas.h"
#include "engine/render/ui/gl_ui_batch.h"
#include "engine/render/ui/gl_ui_pass.h"
#include "platform/engine.h"

namespace kr {

class Log;

// Something drawn over the UI in screen pixels.
class GlOverlay {
public:
    virtual ~GlOverlay() = default;
    virtual void Draw(Engine& engine, GlUiBatch& batch, const GlUiAtlas& atlas) = 0;
};

class GlRenderer : public EngineSystem {
public:
    // The UI font: `fontPath` when given, else the Debian DejaVu bold face.
    static std::vector<std::string> FontCandidates(const std::string& fontPath);

    explicit GlRenderer(Log& log);
    ~GlRenderer() override;
    // Loads the font, builds the atlas and defines the shaders, each compiled when a frame first draws
    // with it (see BuildAhead). A font that cannot be loaded is one log line, and text is not drawn. With a
    // `cacheDir` (the data directory) the font's baked glyphs are kept there for the next start. A shader
    // that fails to build is one log line when it is first wanted, and what it draws is left out.
    void Init(const std::string& fontPath, const std::string& cacheDir = "");
    // The same with the font loading already started (see FontLoad), for a start that makes its window
    // meanwhile.
    void Init(FontLoad font);
    // Once a frame has been drawn, compiles one shader no frame has needed yet, so that later screens find
    // theirs built: a window calls it after each frame it shows, once WarmUpNext has none left. False when
    // there was none left (or no frame yet).
    bool BuildAhead();
    // Has the driver generate the code of one UI program and blending that no frame has drawn with yet,
    // drawing nothing; until then the first frames draw their fills with the rounded rectangles' program,
    // and their rounded rectangles and text with the one program those share (the same pixels). A window
    // calls it after each frame it shows, before BuildAhead. False when none is left.
    bool WarmUpNext() { return batch_.WarmUpNext(atlas_.texture()); }
    GlShaderSet& shaders() { return shaders_; }

    void OnRender(Engine& engine) override { Render(engine); }
    void OnSceneLoaded(Engine&, const std::string&) override {
        scene_->Reset();
        backdropAge_ = kNoBackdrop;
    }
    void OnObjectDestroyed(GameObject&) override { scene_->Invalidate(); }

    // Draws a frame now, into a viewport of engine.screen() pixels.
    void Render(Engine& engine);
    void AddOverlay(GlOverlay* overlay) { overlays_.push_back(overlay); }
    // Called once a frame, before that frame's first draw onto the screen, and after the world's own
    // buffer has been drawn: a window that shows its last frame there (see Submit) lets the driver draw
    // that frame while this one's game step and world are worked out.
    void SetBeforeScreen(std::function<void()> hook) { beforeScreen_ = std::move(hook); }
    // Hands what was drawn to the driver without waiting for it.
    static void Submit();
    // The share of each side of the screen the world is drawn at (1: full resolution, the default, and
    // what screenshots always use); below 1 it is drawn smaller and stretched over the screen, with the
    // UI drawn on top at full resolution.
    void SetWorldScale(float scale) { worldScale_ = scale; }
    // The scale the last frame's world was drawn at: 1 when drawn at full resolution or not at all.
    float worldScaleDrawn() const { return worldScaleDrawn_; }
    uint64_t framesDrawn() const { return frames_; }
    // The world's meshes in the last frame and the draw calls they took (none under a full-screen layer).
    size_t meshesDrawn() const { return worldRedrawn() ? scene_->drawnMeshes() : 0; }
    size_t meshDrawCalls() const { return worldRedrawn() ? scene_->meshDrawCalls() : 0; }
    // The UI's draw calls in the last frame.
    size_t uiDrawCalls() const { return batch_.drawCalls(); }
    // Every draw call of the last frame: the world's meshes, the sky, the world's stretches onto the
    // screen (or the kept backdrop's copy) and the UI with the overlays.
    size_t drawCalls() const {
        return meshDrawCalls() + (worldRedrawn() ? sky_.drawCalls() : 0) + stretchDrawCalls_ + uiDrawCalls();
    }
    size_t meshTriangles() const { return worldRedrawn() ? scene_->drawnTriangles() : 0; }
    // Whether the last frame showed the kept backdrop of an earlier one (RenderSettings::backdropFrames).
    bool backdropReused() const { return backdropAge_ > 0 && backdropAge_ != kNoBackdrop; }
    const Font& font() const { return font_; }

    // The camera's view for a screen of this size: the main camera, or a default one looking at the
    // horizon when the scene has none (the menus still show their sky).
    static GlView ViewOf(Engine& engine, int width, int height);
    static GlLighting LightingOf(Engine& engine);

private:
    void ReportShaderFailures();
    static constexpr int kNoBackdrop = -1;
    bool worldRedrawn() const { return worldDrawn_ && !backdropReused(); }
    void DrawWorld(Engine& engine, int width, int height, bool floating = true);
    bool ReuseBackdrop(Engine& engine, int width, int height, GLint screenFramebuffer);
    void DrawFloating(Engine& engine);
    void BeforeScreen();
    // Whether the framebuffer bound now has a depth buffer.
    static bool ScreenHasDepth();

    Log& log_;
    Font font_;
    GlTextures textures_;
    GlUiAtlas atlas_;
    GlUiBatch batch_;
    GlSky sky_;
    size_t stretchDrawCalls_ = 0;  // the world target's draws in the last frame
    std::unique_ptr<GlScenePass> scene_;
    std::unique_ptr<GlUiPass> ui_;
    GlShaderSet shaders_;
    std::vector<GlOverlay*> overlays_;
    std::function<void()> beforeScreen_;
    bool screenTouched_ = false;  // this frame has drawn onto the screen
    GlWorldTarget worldTarget_;
    uint64_t frames_ = 0;
    bool worldDrawn_ = false;
    float worldScale_ = 1;
    float worldScaleDrawn_ = 1;
    bool targetRefused_ = false;     // said once in the log
    int backdropAge_ = kNoBackdrop;  // frames since the kept backdrop was drawn; none kept
};

}  // namespace kr
