#pragma once
// An offscreen colour and depth buffer the world is drawn into at a reduced resolution, then stretched
// over the screen with linear filtering, before the UI is drawn on top at full resolution. Made at the
// first use and made again when the size changes.
//
// The stretch is one triangle over the whole screen reading the colour texture: on a software rasterizer
// a scaling glBlitFramebuffer costs several times as much (it converts and filters through a generic
// path), and on a phone's GPU the triangle costs no more. Where the program cannot be built the blit
// stands in.
#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "engine/render/gl_shader.h"

namespace kr {

class GlWorldTarget {
public:
    GlWorldTarget() = default;
    ~GlWorldTarget() { Release(); }
    GlWorldTarget(const GlWorldTarget&) = delete;
    GlWorldTarget& operator=(const GlWorldTarget&) = delete;

    // Defines the stretch's program into `shaders` (compiled when first used).
    void Init(GlShaderSet& shaders) {
        stretch_.Define("world stretch shader", kStretchVertex, kStretchFragment, {});
        shaders.Add(&stretch_);
    }

    // The side of a screen of `pixels` at `scale`, at least one pixel.
    static int Side(int pixels, float scale) {
        return std::max(1, static_cast<int>(std::lround(static_cast<double>(pixels) * scale)));
    }

    // Makes the buffer `width` x `height` the target of the drawing that follows; false (and the
    // screen's framebuffer, `screenFramebuffer`, stays bound) when the driver cannot make one.
    bool Bind(int width, int height, GLint screenFramebuffer) {
        if (broken_) return false;
        if (width != width_ || height != height_) Make(width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
        broken_ = true;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFramebuffer));
        Release();
        return false;
    }

    // Whether the stretch can tint the world (its program builds); without it the blit stands in.
    bool tints() { return stretch_.Use(); }

    // Stretches what was drawn over the screen's framebuffer (`width` x `height`) and leaves that bound,
    // its colours times `light` (when tints()).
    // The first stretch is checked: a screen the driver cannot blit onto (a multisampled one) makes the
    // buffer broken, and the world is drawn at full resolution from the next frame.
    void StretchOnto(GLint screenFramebuffer, int width, int height, float light = 1) {
        if (!checked_)
            while (glGetError() != GL_NO_ERROR) {
            }
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFramebuffer));
        if (stretch_.Use())
            DrawStretch(width, height, light);
        else
            Blit(screenFramebuffer, width, height);
        if (checked_) return;
        checked_ = true;
        if (glGetError() == GL_NO_ERROR) return;
        broken_ = true;
        Release();
    }

    // The driver refused the buffer once: the world is drawn at full resolution from then on.
    bool broken() const { return broken_; }

private:
    // A triangle whose corners are worked out from their number covers the screen; no vertex buffer.
    static constexpr const char* kStretchVertex = R"(#version 300 es
out vec2 vUv;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";
    static constexpr const char* kStretchFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uWorld;
uniform float uLight;  // under a screen-wide shade, what is left of the world's light
out vec4 fragColor;
void main() {
  vec4 c = texture(uWorld, vUv);
  fragColor = vec4(c.rgb * uLight, c.a);
}
)";

    void DrawStretch(int width, int height, float light) {
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUniform1i(stretch_.Uniform("uWorld"), 0);
        glUniform1f(stretch_.Uniform("uLight"), light);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, colour_);
        glBindVertexArray(0);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }

    void Blit(GLint screenFramebuffer, int width, int height) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(screenFramebuffer));
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFramebuffer));
    }

    void Make(int width, int height) {
        Release();
        width_ = width;
        height_ = height;
        glGenFramebuffers(1, &framebuffer_);
        glGenTextures(1, &colour_);
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }

    void Release() {
        if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
        if (colour_) glDeleteTextures(1, &colour_);
        if (depth_) glDeleteRenderbuffers(1, &depth_);
        framebuffer_ = colour_ = depth_ = 0;
        width_ = height_ = 0;
    }

    GlShader stretch_;
    GLuint framebuffer_ = 0;
    GLuint colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    bool checked_ = false;  // the first stretch has been checked for an error
    bool broken_ = false;
};

}  // namespace kr
