#pragma once
// Screen-space drawing for the UI: rounded rectangles (with soft shadows), sprites and glyphs from the UI
// atlas, gathered into one vertex buffer and drawn in the order they were added. Nothing is drawn before
// Flush, so the frame can ask first whether an opaque rectangle hides the whole screen (a loading screen's
// backdrop): then what lies under it, the world or earlier shapes, is not drawn at all. At Flush, what a
// later opaque fill hides of earlier shapes is cut away, and each kind of shape is drawn by its own
// program: one draw call for each run of shapes of one kind and texture.
#include <GLES3/gl3.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/ui/gl_ui_atlas.h"
#include "engine/render/ui/gl_ui_programs.h"
#include "engine/render/ui/gl_ui_quads.h"
#include "platform/math.h"
#include "platform/ui.h"

namespace kr {

class GlUiBatch {
public:
    GlUiBatch() = default;
    ~GlUiBatch();
    GlUiBatch(const GlUiBatch&) = delete;
    GlUiBatch& operator=(const GlUiBatch&) = delete;

    void Init(GlShaderSet& shaders);
    // Starts a frame on a screen of this size in pixels.
    void Begin(int width, int height);
    // A rectangle with corners rounded by `radius` pixels; `softness` pixels blur its edge (1: crisp).
    // `degrees` turns it about its centre, anticlockwise.
    void RoundedRect(Rect r, Color color, float radius, float softness = 1, float degrees = 0);
    // An atlas image stretched over `r`. A distance-field image is cut at `edge` (0.5: its outline;
    // lower: bolder).
    void Image(Rect r, const AtlasRect& image, Color color, float degrees = 0, float edge = 0.5f);
    // A full-colour picture (a downloaded icon) over `r`, in its own colours times `tint`, its corners
    // rounded by `radius` pixels. The atlas images above are masks that take their colour from `color`.
    void Picture(Rect r, const AtlasRect& uv, Color tint, float radius = 0, float degrees = 0);
    // The texture the next shapes sample (the UI atlas, or a downloaded image).
    void UseTexture(GLuint texture);
    // Whether an opaque, unturned rectangle added since Begin covers the whole screen. The latest such
    // rectangle is not drawn: the screen is to be cleared to `coverColor` before Flush.
    bool coversScreen() const { return covered_; }
    Color coverColor() const { return coverColor_; }
    // Takes out every plain black shade over the whole screen (the dim behind a modal panel) and darkens
    // what was added before it by as much instead; returns the share of the world's light left under the
    // shades (1: none was taken out). For a world drawn apart and tinted by that share as it is stretched
    // onto the screen, the picture comes out the same without blending every pixel of the screen again.
    float TakeOutScreenShades();
    // The screen boxes opaque shapes added since Begin fill (at least `minArea` square pixels each):
    // whatever is drawn under the UI need not be drawn there.
    std::vector<UiBox> OpaqueBoxes(float minArea) const;
    // Draws what was added, over what is on the screen.
    void Flush();
    // The draw calls of the last Flush.
    size_t drawCalls() const { return drawCalls_; }
    // Draws nothing (one triangle of no area) with `kind`'s program and blending, so that the driver
    // generates their code now, and not in the frame that first shows them; `atlas` is the texture the
    // image programs sample.
    void WarmUp(UiKind kind, GLuint atlas);
    // The same for the program rounded rectangles and text share until their own are warm: the one
    // program a first screen needs.
    void WarmUpShared(GLuint atlas);
    // The same for the next kind the UI has not drawn with yet, between frames; false when none is left.
    bool WarmUpNext(GLuint atlas);

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float localX, localY;
        float halfW, halfH, radius, param;
    };
    void Add(UiQuad q, Rect r, float margin, float degrees);
    bool Covers(Rect r, Color color, float radius, float softness, float degrees) const;
    bool ShadesScreen(const UiQuad& q) const;
    void Emit(const UiQuad& q);
    UiKind DrawnAs(UiKind kind) const;
    bool Use(UiKind kind);
    bool UseOwn(UiKind kind);
    bool UseShared(bool text);
    void DrawNothing(GLuint atlas, const std::function<bool()>& use);

    GlUiPrograms programs_;
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<UiQuad> quads_;
    std::vector<Vertex> vertices_;
    int width_ = 1, height_ = 1;
    GLuint texture_ = 0;
    bool covered_ = false;
    Color coverColor_;
    size_t drawCalls_ = 0;
    // Each kind (OpaqueFill: the fill program without blending) whose own program has drawn, warm-up
    // draws included.
    std::array<bool, kUiKinds> drawn_{};
};

}  // namespace kr
