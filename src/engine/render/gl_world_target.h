#pragma once
// An offscreen colour and depth buffer the world is drawn into at a reduced resolution, then stretched
// over the screen with linear filtering (one blit, no shader of its own), before the UI is drawn on top
// at full resolution. Made at the first use and made again when the size changes.
#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

namespace kr {

class GlWorldTarget {
public:
    GlWorldTarget() = default;
    ~GlWorldTarget() { Release(); }
    GlWorldTarget(const GlWorldTarget&) = delete;
    GlWorldTarget& operator=(const GlWorldTarget&) = delete;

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

    // Stretches what was drawn over the screen's framebuffer (`width` x `height`) and leaves that bound.
    // The first stretch is checked: a screen the driver cannot blit onto (a multisampled one) makes the
    // buffer broken, and the world is drawn at full resolution from the next frame.
    void StretchOnto(GLint screenFramebuffer, int width, int height) {
        if (!checked_)
            while (glGetError() != GL_NO_ERROR) {
            }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(screenFramebuffer));
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFramebuffer));
        if (checked_) return;
        checked_ = true;
        if (glGetError() == GL_NO_ERROR) return;
        broken_ = true;
        Release();
    }

    // The driver refused the buffer once: the world is drawn at full resolution from then on.
    bool broken() const { return broken_; }

private:
    void Make(int width, int height) {
        Release();
        width_ = width;
        height_ = height;
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(2, buffers_);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers_[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers_[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers_[1]);
    }

    void Release() {
        if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
        if (buffers_[0]) glDeleteRenderbuffers(2, buffers_);
        framebuffer_ = 0;
        buffers_[0] = buffers_[1] = 0;
        width_ = height_ = 0;
    }

    GLuint framebuffer_ = 0;
    GLuint buffers_[2] = {0, 0};
    int width_ = 0, height_ = 0;
    bool checked_ = false;  // the first stretch has been checked for an error
    bool broken_ = false;
};

}  // namespace kr
