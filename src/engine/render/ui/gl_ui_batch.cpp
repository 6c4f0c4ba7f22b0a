#include "engine/render/ui/gl_ui_batch.h"

#include <cmath>
#include <cstddef>

namespace kr {

namespace {

const char* kVertex = R"(#version 300 es
in vec2 aPos;
in vec2 aUv;
in vec4 aColor;
in vec2 aLocal;
in vec4 aShape;
in vec2 aEdge;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
out vec2 vEdge;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vShape = aShape;
  vEdge = aEdge;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
// half width, half height, corner radius, mode (0 rectangle, 1 distance field, 2 image mask, 3 picture:
// a full-colour texture in a rounded rectangle)
in vec4 vShape;
in vec2 vEdge;   // softness in pixels, distance-field edge
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  float a;
  vec3 rgb = vColor.rgb;
  if (vShape.w < 0.5 || vShape.w > 2.5) {
    vec2 q = abs(vLocal) - vShape.xy + vShape.z;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
    a = clamp(0.5 - d / max(vEdge.x, 1.0), 0.0, 1.0);
    if (vShape.w > 2.5) {
      vec4 picture = texture(uAtlas, vUv);
      rgb *= picture.rgb;
      a *= picture.a;
    }
  } else if (vShape.w < 1.5) {
    float d = texture(uAtlas, vUv).a;
    float w = max(fwidth(d) * 0.75, 0.004);
    a = smoothstep(vEdge.y - w, vEdge.y + w, d);
  } else {
    a = texture(uAtlas, vUv).a;
  }
  fragColor = vec4(rgb, vColor.a * a);
}
)";

}  // namespace

GlUiBatch::~GlUiBatch() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool GlUiBatch::Init(std::string* error) {
    if (!shader_.Build(kVertex, kFragment, {"aPos", "aUv", "aColor", "aLocal", "aShape", "aEdge"}, error)) return false;
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex);
    const struct {
        GLint size;
        size_t offset;
    } attributes[] = {{2, offsetof(Vertex, x)},      {2, offsetof(Vertex, u)},     {4, offsetof(Vertex, r)},
                      {2, offsetof(Vertex, localX)}, {4, offsetof(Vertex, halfW)}, {2, offsetof(Vertex, softness)}};
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, attributes[i].size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(attributes[i].offset));
    }
    glBindVertexArray(0);
    return true;
}

void GlUiBatch::Begin(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    covered_ = false;
    Restart();
}

void GlUiBatch::Restart() {
    vertices_.clear();
    segments_.assign(1, {texture_, 0});
}

// Every pixel of the screen comes out as exactly the rectangle's colour: opaque, square to the screen, crisp,
// and reaching past each edge by its corner radius.
bool GlUiBatch::Covers(Rect r, Color color, float radius, float softness, float degrees) const {
    return color.a >= 1 && degrees == 0 && softness <= 1 && r.x <= -radius && r.y <= -radius &&
           r.x + r.width >= width_ + radius && r.y + r.height >= height_ + radius;
}

void GlUiBatch::Quad(Rect r, float margin, float degrees, const Vertex& shared, const AtlasRect* uv) {
    const Vec2 c = r.center();
    const float hw = r.width / 2 + margin, hh = r.height / 2 + margin;
    const float rad = degrees * 3.14159265f / 180, cs = std::cos(rad), sn = std::sin(rad);
    const float corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = shared;
        const float lx = corners[i][0], ly = corners[i][1];
        v[i].localX = lx;
        v[i].localY = ly;
        v[i].x = c.x + lx * cs - ly * sn;
        v[i].y = c.y + lx * sn + ly * cs;
        if (uv) {
            // The image's top row is at the top of the rectangle.
            v[i].u = i == 0 || i == 3 ? uv->u0 : uv->u1;
            v[i].v = i < 2 ? uv->v1 : uv->v0;
        }
    }
    vertices_.insert(vertices_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

void GlUiBatch::RoundedRect(Rect r, Color color, float radius, float softness, float degrees) {
    if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
    radius = std::fmin(std::fmax(radius, 0.0f), std::fmin(r.width, r.height) / 2);
    if (Covers(r, color, radius, softness, degrees)) {
        Restart();  // all that came before is hidden
        covered_ = true;
    }
    Vertex s{};
    s.r = color.r, s.g = color.g, s.b = color.b, s.a = color.a;
    s.halfW = r.width / 2, s.halfH = r.height / 2, s.radius = radius, s.mode = 0;
    s.softness = softness;
    Quad(r, softness, degrees, s, nullptr);
}

void GlUiBatch::Picture(Rect r, const AtlasRect& uv, Color tint, float radius, float degrees) {
    if (r.width <= 0 || r.height <= 0 || tint.a <= 0) return;
    Vertex s{};
    s.r = tint.r, s.g = tint.g, s.b = tint.b, s.a = tint.a;
    s.halfW = r.width / 2, s.halfH = r.height / 2;
    s.radius = std::fmin(std::fmax(radius, 0.0f), std::fmin(r.width, r.height) / 2);
    s.mode = 3;
    s.softness = 1;
    Quad(r, 0, degrees, s, &uv);
}

void GlUiBatch::Image(Rect r, const AtlasRect& image, Color color, float degrees, float edge) {
    if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
    Vertex s{};
    s.r = color.r, s.g = color.g, s.b = color.b, s.a = color.a;
    s.halfW = r.width / 2, s.halfH = r.height / 2;
    s.mode = image.distanceField ? 1.0f : 2.0f;
    s.edge = edge;
    Quad(r, 0, degrees, s, &image);
}

void GlUiBatch::UseTexture(GLuint texture) {
    if (texture == texture_) return;
    texture_ = texture;
    if (segments_.back().first == vertices_.size()) segments_.back().texture = texture;
    else segments_.push_back({texture, vertices_.size()});
}

void GlUiBatch::Flush() {
    if (vertices_.empty()) {
        Restart();
        return;
    }
    shader_.Use();
    glUniform2f(shader_.Uniform("uScreen"), static_cast<float>(width_), static_cast<float>(height_));
    glUniform1i(shader_.Uniform("uAtlas"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (size_t i = 0; i < segments_.size(); ++i) {
        const size_t end = i + 1 < segments_.size() ? segments_[i + 1].first : vertices_.size();
        if (end == segments_[i].first) continue;
        glBindTexture(GL_TEXTURE_2D, segments_[i].texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(segments_[i].first), static_cast<GLsizei>(end - segments_[i].first));
    }
    glBindVertexArray(0);
    Restart();
}

}  // namespace kr
