#pragma once
// An offscreen colour and depth buffer the world is drawn into at a reduced resolution, then stretched
// over the screen with linear filtering, before the UI is drawn on top at full resolution. Made at the
// first use and made again when the size changes.
//
// A slow backdrop (a menu's) can be kept: stretched once into a colour texture of the screen's size, which
// the frames until its next redraw draw onto the screen one to one (nearest texels, no filtering).
//
// The stretch draws the screen, less what opaque UI will cover, reading the colour texture: on a software
// rasterizer a scaling glBlitFramebuffer costs several times as much (it converts and filters through a
// generic path) and fills every pixel, and on a phone's GPU the rectangles cost no more. Where the
// program cannot be built the blit stands in.
#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/render/gl_shader.h"
#include "engine/render/ui/gl_ui_quads.h"

namespace kr {

class GlWorldTarget {
public:
    GlWorldTarget() = default;
    ~GlWorldTarget();
    GlWorldTarget(const GlWorldTarget&) = delete;
    GlWorldTarget& operator=(const GlWorldTarget&) = delete;

    // Defines the stretch's program into `shaders` (compiled when first used).
    void Init(GlShaderSet& shaders);

    // The side of a screen of `pixels` at `scale`, at least one pixel.
    static int Side(int pixels, float scale) {
        return std::max(1, static_cast<int>(std::lround(static_cast<double>(pixels) * scale)));
    }

    // Makes the buffer `width` x `height` the target of the drawing that follows; false (and the
    // screen's framebuffer, `screenFramebuffer`, stays bound) when the driver cannot make one.
    bool Bind(int width, int height, GLint screenFramebuffer);

    // Stretches what was drawn into the kept buffer of `width` x `height` and copies that onto the screen;
    // false (nothing drawn) when the driver cannot make the buffer or copy it: a multisampled screen (a
    // browser's antialiased canvas) takes no copy, and then nothing is kept.
    bool StretchIntoKept(GLint screenFramebuffer, int width, int height);

    // Copies the kept backdrop onto the screen's framebuffer and leaves that bound.
    void ShowKept(GLint screenFramebuffer);

    // Whether the world target's buffer for `width` x `height` and the kept one for the screen's
    // `screenWidth` x `screenHeight` are both already made at those sizes.
    bool keeps(int width, int height, int screenWidth, int screenHeight) const {
        return kept_ && width == width_ && height == height_ && screenWidth == keptWidth_ &&
               screenHeight == keptHeight_;
    }

    // Whether the stretch can tint the world (its program builds); without it the blit stands in.
    bool tints();

    // Stretches what was drawn over the screen's framebuffer (`width` x `height`) and leaves that bound,
    // its colours times `light` (when tints()), leaving out the screen boxes in `hidden` (pixels from the
    // lower left), which the UI will fill.
    // The first stretch is checked: a screen the driver cannot blit onto (a multisampled one) makes the
    // buffer broken, and the world is drawn at full resolution from the next frame.
    void StretchOnto(GLint screenFramebuffer, int width, int height, float light = 1,
                     const std::vector<UiBox>& hidden = {});

    // The driver refused the buffer once: the world is drawn at full resolution from then on.
    bool broken() const { return broken_; }

    // The stretches and copies onto a framebuffer since the last call: each is a draw call.
    size_t TakeDrawCalls() { return std::exchange(drawCalls_, 0); }

private:
    // Draws `texture` over the bound framebuffer's `width` x `height`, less `hidden`.
    void DrawStretch(GLuint texture, int width, int height, float light, const std::vector<UiBox>& hidden);
    static GLuint NewRenderbuffer(GLenum format, int width, int height);
    // A colour texture in the stored order the stretch reads fastest, filtered by `filter`.
    GLuint NewColourTexture(int width, int height, GLint filter) const;

    // Copies `from` (`width` x `height`) over `to` (`toWidth` x `toHeight`) and leaves `to` bound.
    void Copy(GLuint from, int width, int height, GLint to, int toWidth, int toHeight, GLenum filter);

    void MakeKept(int width, int height);
    void ReleaseKept();
    void Make(int width, int height);
    void Release();

    // The stretch's program for `light` (the plain one at 1, the dimmed one below), made current; null
    // where it cannot be built (or in a browser).
    GlShader* Program(float light);

    GlShader stretch_, dimmedStretch_;
    GLuint vao_ = 0, vbo_ = 0;
    GLuint kept_ = 0, keptColour_ = 0;
    int keptWidth_ = 0, keptHeight_ = 0;
    bool keptBroken_ = false;
    bool keptChecked_ = false;    // the first copy has been checked for an error
    std::vector<float> corners_;  // the rectangles the stretch draws, two triangles each
    GLuint framebuffer_ = 0;
    GLuint colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    // The colour texture is stored as B8G8R8A8, the order a software rasterizer's screen has, where the
    // driver offers it: its path for textured rectangles reads no other.
    bool bgra_ = false;
    size_t drawCalls_ = 0;
    bool checked_ = false;  // the first stretch has been checked for an error
    bool broken_ = false;
};

}  // namespace kr
