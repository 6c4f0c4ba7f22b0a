/*
 * Gathers quads on the CPU as loose triangles and draws them with one buffer upload and one draw
 * call. Init must run before the first Flush, since it makes the vertex array and buffer used
 * there. A batch has a single texture, so quads from different atlases need a Flush between them.
 */
#include "engine/render/gl_world_quads.h"

#include <cstddef>

#include "engine/render/gl_scene_shaders.h"

namespace kr {

GlWorldQuads::~GlWorldQuads() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GlWorldQuads::Init(GlShaderSet& shaders) {
    shader_.Define("world quad shader", shaders::kQuadVertex, shaders::kQuadFragment,
                   {"aPos", "aUv", "aColor"});
    shaders.Add(&shader_);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    // Bound before the attribute pointers are set, because each pointer records the buffer bound
    // at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
}

void GlWorldQuads::Add(const Vec3 corners[4], const AtlasRect& image, Color color) {
    // Corners start at the bottom left, so the first two take v1 and the last two v0.
    const float uv[4][2] = {
        {image.u0, image.v1}, {image.u1, image.v1}, {image.u1, image.v0}, {image.u0, image.v0}};
    Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {corners[i].x, corners[i].y, corners[i].z, uv[i][0], uv[i][1],
                color.r,      color.g,      color.b,      color.a};
    // Without an index buffer, corners 0 and 2 are repeated: six vertices a quad, 216 bytes at
    // nine floats each.
    vertices_.insert(vertices_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

void GlWorldQuads::Flush(const GlView& view, const GlLighting& lighting, GLuint atlas) {
    if (vertices_.empty()) return;
    if (!shader_.Use()) {
        // Dropped even though undrawn, or the list would grow with every frame's quads.
        vertices_.clear();
        return;
    }
    glUniformMatrix4fv(shader_.Uniform("uViewProj"), 1, GL_FALSE, view.viewProjection.m);
    glUniform3f(shader_.Uniform("uCamPos"), view.cameraPosition.x, view.cameraPosition.y,
                view.cameraPosition.z);
    glUniform4f(shader_.Uniform("uFog"), lighting.fogColor.r, lighting.fogColor.g, lighting.fogColor.b,
                FogFalloff(lighting));
    glUniform1i(shader_.Uniform("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glBindVertexArray(vao_);
    // The vertex array does not keep this binding, and glBufferData writes to whichever buffer is
    // bound.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    vertices_.clear();
}

}  // namespace kr
