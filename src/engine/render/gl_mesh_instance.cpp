#include "engine/render/gl_mesh_instance.h"

#include <algorithm>

#include "engine/render/gl_matrix.h"

namespace kr {

Color GlowOf(const Material& m) {
    if (!m.IsKeywordEnabled("_EMISSION")) return {0, 0, 0, 0};
    Color g = m.GetColor("_EmissionColor");
    return g == Color::White() ? m.color : g;
}

GlInstance InstanceOf(const MeshRenderer& r) {
    const Transform& t = r.transform();
    const Mat4 model = Mat4::Trs(t.position(), t.rotation(), t.lossyScale());
    GlInstance i{};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) i.rows[row][col] = model.at(row, col);
    const Material& m = *r.sharedMaterial();
    const Color c = m.color;
    i.color[0] = c.r;
    i.color[1] = c.g;
    i.color[2] = c.b;
    i.color[3] = r.transparent ? c.a : 1.0f;
    // A glowing surface gives light rather than taking it: drawn at full strength, a little brighter.
    const Color glow = GlowOf(m);
    i.glow[0] = glow.r * 0.35f;
    i.glow[1] = glow.g * 0.35f;
    i.glow[2] = glow.b * 0.35f;
    i.glow[3] = r.unlit || glow.a > 0 ? 0.0f : 1.0f;
    if (!m.texture.empty()) {
        const Vec2 offset = m.GetTextureOffset("_MainTex");
        i.texOffset[0] = offset.x;
        i.texOffset[1] = offset.y;
    }
    return i;
}

GlInstanceBuffer::~GlInstanceBuffer() {
    if (id_) glDeleteBuffers(1, &id_);
}

void GlInstanceBuffer::Upload(const std::vector<GlInstance>& instances) {
    if (!id_) glGenBuffers(1, &id_);
    glBindBuffer(GL_ARRAY_BUFFER, id_);
    const size_t bytes = instances.size() * sizeof(GlInstance);
    // A fresh store when it grows (or for every frame's stream, so the driver need not wait for the last
    // frame's draws), else the old one overwritten.
    if (bytes > capacity_ || usage_ == GL_STREAM_DRAW) {
        capacity_ = std::max(bytes, capacity_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, usage_);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

}  // namespace kr
