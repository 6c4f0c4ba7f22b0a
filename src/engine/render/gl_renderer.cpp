#include "engine/render/gl_renderer.h"

#include "platform/log.h"
#include "platform/render.h"

namespace kr {

namespace {

// Opaque UI smaller than this (square pixels) is stretched under all the same: cutting round every small
// box would cost more triangles than it saves pixels.
constexpr float kHiddenArea = 4096;

}  // namespace

std::vector<std::string> GlRenderer::FontCandidates(const std::string& fontPath) {
    if (!fontPath.empty()) return {fontPath};
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}

GlRenderer::GlRenderer(Log& log)
    : log_(log),
      textures_(log),
      scene_(std::make_unique<GlScenePass>(textures_, atlas_)),
      ui_(std::make_unique<GlUiPass>(batch_, atlas_, font_)) {}

GlRenderer::~GlRenderer() = default;

void GlRenderer::Init(const std::string& fontPath, const std::string& cacheDir) {
    Init(FontLoad(FontCandidates(fontPath), cacheDir));
}

void GlRenderer::Init(FontLoad font) {
    // In the order a screen wants them: every screen's UI first, then the sky and the city.
    batch_.Init(shaders_);
    sky_.Init(shaders_);
    scene_->Init(shaders_);
    worldTarget_.Init(shaders_);
    // While the font may still be loading, the driver makes the code of what every first screen draws
    // with, its boxes and its text, one program for both (a software driver spends most of a cold start's
    // first frame there).
    atlas_.Reserve();
    batch_.WarmUpShared(atlas_.texture());
    FontLoad::Result loaded = font.Take();
    if (!loaded.loaded)
        log_.Error("Renderer: " + loaded.error +
                   "; text is not drawn (install fonts-dejavu-core or set fontPath)");
    if (!loaded.cacheNote.empty()) log_.Info("Renderer: " + loaded.cacheNote);
    font_ = std::move(loaded.font);
    atlas_.Upload(std::move(loaded.atlas));
}

bool GlRenderer::BuildAhead() {
    if (frames_ == 0 || shaders_.BuildNext() == nullptr) return false;
    ReportShaderFailures();
    return true;
}

void GlRenderer::ReportShaderFailures() {
    for (const std::string& failure : shaders_.TakeFailures())
        log_.Error("Renderer: " + failure + "; what it draws is left out");
}

GlView GlRenderer::ViewOf(Engine& engine, int width, int height) {
    GlView v;
    // A size of zero or less becomes 1, which keeps the aspect ratio below from dividing by zero.
    v.width = width > 0 ? width : 1;
    v.height = height > 0 ? height : 1;
    float fov = 60, nearClip = 0.3f, farClip = 1500;
    if (const Camera* cam = Camera::Main(engine)) {
        v.cameraPosition = cam->transform().position();
        v.cameraRotation = cam->transform().rotation();
        fov = cam->fieldOfView;
        nearClip = cam->nearClip;
        farClip = cam->farClip;
    } else {
        v.cameraPosition = {0, 2, 0};
        v.cameraRotation = Quat::FromEuler({-8, 0, 0});
    }
    v.farClip = farClip;
    v.view = Mat4::View(v.cameraPosition, v.cameraRotation);
    v.projection = Mat4::Perspective(fov, static_cast<float>(v.width) / v.height, nearClip, farClip);
    v.viewProjection = v.projection * v.view;
    return v;
}

GlLighting GlRenderer::LightingOf(Engine& engine) {
    GlLighting l;
    const RenderSettings& rs = engine.renderSettings();
    l.ambient = rs.ambientLight;
    if (rs.fog) {
        l.fogColor = rs.fogColor;
        l.fogDensity = rs.fogDensity;
    }
    // The first active directional light wins and the others are ignored. Intensity is multiplied
    // in without a clamp: a channel of 0.8 at intensity 1.5 becomes 1.2.
    for (const Light* light : engine.FindComponents<Light>()) {
        if (!light->isActiveAndEnabled() || light->lightType != LightType::Directional) continue;
        l.lightDirection = light->transform().forward();
        l.lightColor = {light->color.r * light->intensity, light->color.g * light->intensity,
                        light->color.b * light->intensity, 1};
        break;
    }
    return l;
}

void GlRenderer::Submit() { glFlush(); }

void GlRenderer::BeforeScreen() {
    if (screenTouched_) return;
    screenTouched_ = true;
    if (beforeScreen_) beforeScreen_();
}

void GlRenderer::Render(Engine& engine) {
    const Screen& screen = engine.screen();
    screenTouched_ = false;
    // The canvases are gathered first: under an opaque full-screen layer (the loading screen) the world
    // is not drawn.
    batch_.Begin(screen.width, screen.height);
    ui_->Draw(engine);
    for (GlOverlay* o : overlays_) o->Draw(engine, batch_, atlas_);
    worldDrawn_ = !batch_.coversScreen();
    worldScaleDrawn_ = 1;
    GLint screenFramebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &screenFramebuffer);
    const int width = GlWorldTarget::Side(screen.width, worldScale_),
              height = GlWorldTarget::Side(screen.height, worldScale_);
    const bool smaller = worldDrawn_ && (width < screen.width || height < screen.height);
    // A screen without a depth buffer (the desktop window's: a software rasterizer stretches onto such a
    // screen by its faster path for rectangles) has the world drawn into the target at full resolution too.
    const bool throughTarget = smaller || (worldDrawn_ && !ScreenHasDepth());
    const bool backdrop =
        smaller && engine.renderSettings().backdropScale < 1 && engine.renderSettings().backdropFrames > 1;
    bool worldOnScreen = false;
    if (backdrop && ReuseBackdrop(engine, width, height, screenFramebuffer)) {
        worldScaleDrawn_ = worldScale_;
        worldOnScreen = true;
    } else if (throughTarget && worldTarget_.Bind(width, height, screenFramebuffer)) {
        // A backdrop drawn now is kept for the next frames, its sprites and particles drawn over it each
        // frame.
        DrawWorld(engine, width, height, !backdrop);
        BeforeScreen();
        backdropAge_ = kNoBackdrop;
        if (backdrop && worldTarget_.StretchIntoKept(screenFramebuffer, screen.width, screen.height)) {
            backdropAge_ = 0;
        } else {
            // A modal panel's dim darkens the world as it is stretched, not by blending the screen again.
            const float light = worldTarget_.tints() ? batch_.TakeOutScreenShades() : 1;
            worldTarget_.StretchOnto(screenFramebuffer, screen.width, screen.height, light,
                                     batch_.OpaqueBoxes(kHiddenArea));
        }
        if (backdrop) DrawFloating(engine);
        glViewport(0, 0, screen.width, screen.height);
        if (smaller) worldScaleDrawn_ = worldScale_;
        worldOnScreen = true;
    } else if (throughTarget && worldTarget_.broken() && !targetRefused_) {
        targetRefused_ = true;
        log_.Error("Renderer: no offscreen buffer for a smaller world; it is drawn at full resolution");
    }
    BeforeScreen();
    if (!worldOnScreen) DrawWorld(engine, screen.width, screen.height);
    batch_.Flush();
    stretchDrawCalls_ = worldTarget_.TakeDrawCalls();
    ReportShaderFailures();
    ++frames_;
}

bool GlRenderer::ScreenHasDepth() {
    GLint bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    return bits > 0;
}

// Shows the kept backdrop when it is recent enough and made for these sizes, then the sprites and
// particles over it; false when it has to be drawn again.
bool GlRenderer::ReuseBackdrop(Engine& engine, int width, int height, GLint screenFramebuffer) {
    const Screen& screen = engine.screen();
    if (backdropAge_ == kNoBackdrop || backdropAge_ + 1 >= engine.renderSettings().backdropFrames ||
        !worldTarget_.keeps(width, height, screen.width, screen.height))
        return false;
    ++backdropAge_;
    BeforeScreen();
    worldTarget_.ShowKept(screenFramebuffer);
    DrawFloating(engine);
    return true;
}

// The world's sprites and particles straight onto the screen, over a kept backdrop.
void GlRenderer::DrawFloating(Engine& engine) {
    const Screen& screen = engine.screen();
    glViewport(0, 0, screen.width, screen.height);
    scene_->DrawFloating(engine, ViewOf(engine, screen.width, screen.height), LightingOf(engine));
}

// Clears the bound framebuffer of `width` x `height` and draws the world into it; under a full-screen
// layer, clears it to the layer's colour and draws nothing.
void GlRenderer::DrawWorld(Engine& engine, int width, int height, bool floating) {
    glViewport(0, 0, width, height);
    const Camera* cam = Camera::Main(engine);
    const Color bg = !worldDrawn_ ? batch_.coverColor()
                     : cam        ? cam->background
                                  : Color{0.55f, 0.75f, 0.95f, 1};
    glClearColor(bg.r, bg.g, bg.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!worldDrawn_) return;
    const GlView view = ViewOf(engine, width, height);
    const GlLighting lighting = LightingOf(engine);
    scene_->DrawOpaque(engine, view, lighting);
    sky_.Draw(view, lighting, engine.renderSettings().skybox.get());
    scene_->DrawBlended(engine, view, lighting, floating);
}

}  // namespace kr
