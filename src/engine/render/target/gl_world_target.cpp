/*
 * Draws the world at a reduced size into an offscreen framebuffer and then enlarges it onto the
 * screen, with a textured draw where the shaders build and a blit otherwise. Bind comes before the
 * world is drawn, then StretchOnto, or StretchIntoKept for a backdrop that ShowKept repeats in
 * later frames. The buffers are made on demand for the size asked for. A refusal with no fallback
 * latches broken_ or keptBroken_, and that path is not tried again. The GL calls need their
 * context current.
 */
#include "engine/render/target/gl_world_target.h"

#include <GLES2/gl2ext.h>

#include <cstring>

namespace kr {

namespace {

// Compares whole names, one index at a time; a substring search would also accept a longer name
// that contains this one.
bool HasExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const GLubyte* e = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        if (e && std::strcmp(reinterpret_cast<const char*>(e), name) == 0) return true;
    }
    return false;
}

// In a browser the page's canvas keeps the blit (the drawn stretch and the kept backdrop are not
// used there yet: its frames showed no world with them).
#ifdef __EMSCRIPTEN__
constexpr bool kStretchByDrawing = false;
#else
constexpr bool kStretchByDrawing = true;
#endif

// Corners in screen pixels, placed as the UI places its own so that the edges meet without a gap.
constexpr const char* kStretchVertex = R"(#version 300 es
in vec2 aPos;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
  vUv = aPos / uScreen;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
// The sampler is highp: a lowp one reads the texture as half floats, and a software rasterizer then
// takes its general per-pixel path instead of its rectangle path, which stretches a row at a time. The
// world's own light is a plain read; under a screen-wide shade the colours are multiplied by what is left
// of it, which costs that path a third more.
constexpr const char* kStretchFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform highp sampler2D uWorld;
out vec4 fragColor;
void main() {
  fragColor = texture(uWorld, vUv);
}
)";
constexpr const char* kDimmedStretchFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform highp sampler2D uWorld;
uniform float uLight;
out vec4 fragColor;
void main() {
  vec4 c = texture(uWorld, vUv);
  fragColor = vec4(c.rgb * uLight, c.a);
}
)";

}  // namespace

GlWorldTarget::~GlWorldTarget() {
    Release();
    ReleaseKept();
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Where drawing is off nothing is defined, and Program returns null before touching either shader,
// so StretchOnto falls to its blit.
void GlWorldTarget::Init(GlShaderSet& shaders) {
    if (!kStretchByDrawing) return;
    bgra_ = HasExtension("GL_EXT_texture_format_BGRA8888");
    stretch_.Define("world stretch shader", kStretchVertex, kStretchFragment, {"aPos"});
    dimmedStretch_.Define("dimmed world stretch shader", kStretchVertex, kDimmedStretchFragment, {"aPos"});
    shaders.Add(&stretch_);
    shaders.Add(&dimmedStretch_);
}

bool GlWorldTarget::Bind(int width, int height, GLint screenFramebuffer) {
    if (broken_) return false;
    if (width != width_ || height != height_) Make(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
    if (bgra_) {
        // A driver that samples BGRA but cannot draw into it: the usual RGBA8 serves.
        bgra_ = false;
        Make(width, height);
        // Recurses at most once, since bgra_ is now false.
        return Bind(width, height, screenFramebuffer);
    }
    // The screen is bound before Release, because deleting the bound framebuffer would leave
    // binding 0, which need not be the screen's.
    broken_ = true;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFramebuffer));
    Release();
    return false;
}

bool GlWorldTarget::StretchIntoKept(GLint screenFramebuffer, int width, int height) {
    if (keptBroken_ || !Program(1)) return false;
    if (!keptChecked_) {
        GLint samples = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFramebuffer));
        glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
        keptBroken_ = samples > 0;
        if (keptBroken_) return false;
    }
    if (width != keptWidth_ || height != keptHeight_) MakeKept(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, kept_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        keptBroken_ = true;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFramebuffer));
        return false;
    }
    DrawStretch(colour_, width, height, 1, {});
    // Errors raised so far are dropped, so the check after ShowKept speaks only for the draw onto
    // the screen.
    if (!keptChecked_)
        while (glGetError() != GL_NO_ERROR) {
        }
    ShowKept(screenFramebuffer);
    if (keptChecked_) return true;
    keptChecked_ = true;
    if (glGetError() == GL_NO_ERROR) return true;
    keptBroken_ = true;
    return false;
}

void GlWorldTarget::ShowKept(GLint screenFramebuffer) {
    // Drawn one to one by the plain stretch, which a software rasterizer copies a row at a time; its
    // blit goes through a generic per-pixel path.
    if (!Program(1)) {
        Copy(kept_, keptWidth_, keptHeight_, screenFramebuffer, keptWidth_, keptHeight_, GL_NEAREST);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFramebuffer));
    DrawStretch(keptColour_, keptWidth_, keptHeight_, 1, {});
}

bool GlWorldTarget::tints() { return Program(0) != nullptr; }

GlShader* GlWorldTarget::Program(float light) {
    GlShader& program = light < 1 ? dimmedStretch_ : stretch_;
    return kStretchByDrawing && program.Use() ? &program : nullptr;
}

void GlWorldTarget::StretchOnto(GLint screenFramebuffer, int width, int height, float light,
                                const std::vector<UiBox>& hidden) {
    // Clears errors left by earlier GL calls, so the check below judges this stretch alone.
    if (!checked_)
        while (glGetError() != GL_NO_ERROR) {
        }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFramebuffer));
    // The blit takes neither `light` nor `hidden`: it fills the whole screen undimmed.
    if (Program(light))
        DrawStretch(colour_, width, height, light, hidden);
    else
        Copy(framebuffer_, width_, height_, screenFramebuffer, width, height, GL_LINEAR);
    if (checked_) return;
    checked_ = true;
    if (glGetError() == GL_NO_ERROR) return;
    broken_ = true;
    Release();
}

void GlWorldTarget::DrawStretch(GLuint texture, int width, int height, float light,
                                const std::vector<UiBox>& hidden) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    corners_.clear();
    // Each rectangle left visible becomes two triangles of three corners, 12 floats in all, so two
    // rectangles give 24 floats and a draw of 12 vertices.
    for (const UiBox& b : Uncovered({0, 0, w, h}, hidden))
        corners_.insert(corners_.end(),
                        {b.x0, b.y0, b.x1, b.y0, b.x1, b.y1, b.x0, b.y0, b.x1, b.y1, b.x0, b.y1});
    // The UI covers the whole screen, so there is no draw and no count in drawCalls_.
    if (corners_.empty()) return;
    // The vertex array records the layout together with the buffer bound at glVertexAttribPointer,
    // so vbo_ has to be bound first and this is needed only once.
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    }
    glBindVertexArray(vao_);
    // The array buffer binding is not part of the vertex array, so glBufferData needs it bound
    // again on each draw.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners_.size() * sizeof(float)), corners_.data(),
                 GL_STREAM_DRAW);
    glViewport(0, 0, width, height);
    // These stay disabled on return; code that draws afterwards must set the state it needs.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // Callers have already seen Program succeed for this light, so the pointer is not null here.
    GlShader& program = *Program(light);
    glUniform1i(program.Uniform("uWorld"), 0);
    if (light < 1) glUniform1f(program.Uniform("uLight"), light);
    // The shader divides the corners by this: at 800 x 600 the corner (200, 300) reads the texture
    // at (0.25, 0.5) and lands at (-0.5, 0) in clip space.
    glUniform2f(program.Uniform("uScreen"), w, h);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners_.size() / 2));
    ++drawCalls_;
    glBindVertexArray(0);
}

GLuint GlWorldTarget::NewRenderbuffer(GLenum format, int width, int height) {
    GLuint buffer = 0;
    glGenRenderbuffers(1, &buffer);
    glBindRenderbuffer(GL_RENDERBUFFER, buffer);
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return buffer;
}

GLuint GlWorldTarget::NewColourTexture(int width, int height, GLint filter) const {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // GL_BGRA_EXT is an unsized format, which glTexStorage2D does not take, so this branch
    // allocates with glTexImage2D.
    if (bgra_)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, width, height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
    else
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
    // The default minifying filter expects mipmaps, and a texture from glTexImage2D with only
    // level 0 would be incomplete under it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Clamping keeps linear filtering at the border from mixing in texels of the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

void GlWorldTarget::Copy(GLuint from, int width, int height, GLint to, int toWidth, int toHeight,
                         GLenum filter) {
    // Reading and drawing are bound apart for the blit, then GL_FRAMEBUFFER joins them on `to`, so
    // later reads do not come from the source.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(to));
    glBlitFramebuffer(0, 0, width, height, 0, 0, toWidth, toHeight, GL_COLOR_BUFFER_BIT, filter);
    ++drawCalls_;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(to));
}

// No depth buffer is attached: DrawStretch, which fills this framebuffer, turns the depth test
// off.
void GlWorldTarget::MakeKept(int width, int height) {
    ReleaseKept();
    keptWidth_ = width;
    keptHeight_ = height;
    glGenFramebuffers(1, &kept_);
    keptColour_ = NewColourTexture(width, height, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, kept_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, keptColour_, 0);
}

void GlWorldTarget::ReleaseKept() {
    if (kept_) glDeleteFramebuffers(1, &kept_);
    if (keptColour_) glDeleteTextures(1, &keptColour_);
    kept_ = keptColour_ = 0;
    keptWidth_ = keptHeight_ = 0;
}

void GlWorldTarget::Make(int width, int height) {
    Release();
    width_ = width;
    height_ = height;
    glGenFramebuffers(1, &framebuffer_);
    colour_ = NewColourTexture(width, height, GL_LINEAR);
    depth_ = NewRenderbuffer(GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
}

// Zeroed names make a second call do nothing, and zero sizes make the next Bind of a real size
// build the buffers again.
void GlWorldTarget::Release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colour_) glDeleteTextures(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    framebuffer_ = colour_ = depth_ = 0;
    width_ = height_ = 0;
}

}  // namespace kr
