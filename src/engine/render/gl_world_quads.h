#pragma once
// Textured, coloured quads in the world, gathered per frame and drawn in one call per texture: blob
// shadows, particles and sprite renderers.
#include <GLES3/gl3.h>

#include <string>
#include <vector>

#include "engine/render/gl_shader.h"
#include "engine/render/gl_view.h"
#include "engine/render/ui/gl_ui_atlas.h"

namespace kr {

class GlWorldQuads {
public:
    GlWorldQuads() = default;
    ~GlWorldQuads();
    GlWorldQuads(const GlWorldQuads&) = delete;
    GlWorldQuads& operator=(const GlWorldQuads&) = delete;

    // Defines the quads' program into `shaders` (compiled when first drawn) and makes the vertex buffer.
    void Init(GlShaderSet& shaders);
    // Four corners counter-clockwise from bottom-left, with the atlas image over them.
    void Add(const Vec3 corners[4], const AtlasRect& image, Color color);
    // Draws what was added with the view's camera and fog, blended, and clears the list. Distance-field
    // sprites are cut at their outline.
    void Flush(const GlView& view, const GlLighting& lighting, GLuint atlas);
    bool empty() const { return vertices_.empty(); }

private:
    struct Vertex {
        float x, y, z, u, v, r, g, b, a;
    };
    GlShader shader_;
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<Vertex> vertices_;
};

}  // namespace kr
