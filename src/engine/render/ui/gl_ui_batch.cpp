#include "engine/render/ui/gl_ui_batch.h"

#include <cmath>
#include <cstddef>
#include <iterator>

namespace kr {

GlUiBatch::~GlUiBatch() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GlUiBatch::Init(GlShaderSet& shaders) {
    programs_.Init(shaders);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex);
    const struct {
        GLint size;
        size_t offset;
    } attributes[] = {{2, offsetof(Vertex, x)},
                      {2, offsetof(Vertex, u)},
                      {4, offsetof(Vertex, r)},
                      {2, offsetof(Vertex, localX)},
                      {4, offsetof(Vertex, halfW)}};
    static_assert(std::size(attributes) == GlUiPrograms::kAttributes.size());
    for (GLuint i = 0; i < std::size(attributes); ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, attributes[i].size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(attributes[i].offset));
    }
    glBindVertexArray(0);
}

void GlUiBatch::Begin(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    covered_ = false;
    quads_.clear();
}

// Every pixel of the screen comes out as exactly the rectangle's colour: opaque, square to the screen, crisp,
// and reaching past each edge by its corner radius.
bool GlUiBatch::Covers(Rect r, Color color, float radius, float softness, float degrees) const {
    // On a 1920-pixel-wide screen, a radius of 20 needs the rectangle to run from -20 or less to
    // 1940 or more, which puts the rounded corners out of sight.
    return color.a >= 1 && degrees == 0 && softness <= 1 && r.x <= -radius && r.y <= -radius &&
           r.x + r.width >= width_ + radius && r.y + r.height >= height_ + radius;
}

// A see-through black rectangle, square to the screen and crisp, reaching past each edge by its corner
// radius: over every pixel it only darkens what is under it.
bool GlUiBatch::ShadesScreen(const UiQuad& q) const {
    return q.kind == UiKind::RoundedRect && !q.turned() && q.color.r == 0 && q.color.g == 0 &&
           q.color.b == 0 && q.color.a < 1 && q.param <= 1 && q.centre.x - q.halfW <= -q.radius &&
           q.centre.y - q.halfH <= -q.radius && q.centre.x + q.halfW >= width_ + q.radius &&
           q.centre.y + q.halfH >= height_ + q.radius;
}

// Drawing c with alpha a over d and then black with alpha s gives (c a + d (1 - a)) (1 - s): the same as
// drawing c (1 - s) over d (1 - s). So the shade's darkening moves into every colour drawn before it and
// into the world's tint.
float GlUiBatch::TakeOutScreenShades() {
    float light = 1;
    std::vector<UiQuad> kept;
    kept.reserve(quads_.size());
    for (const UiQuad& q : quads_) {
        if (!ShadesScreen(q)) {
            kept.push_back(q);
            continue;
        }
        const float left = 1 - q.color.a;
        for (UiQuad& under : kept)
            under.color = {under.color.r * left, under.color.g * left, under.color.b * left, under.color.a};
        light *= left;
    }
    quads_ = std::move(kept);
    return light;
}

std::vector<UiBox> GlUiBatch::OpaqueBoxes(float minArea) const {
    std::vector<UiBox> boxes;
    for (const UiQuad& q : quads_) {
        const UiBox b = OpaqueInside(q);
        if (!b.empty() && (b.x1 - b.x0) * (b.y1 - b.y0) >= minArea) boxes.push_back(b);
    }
    return boxes;
}

// `q` over `r` grown by `margin` on each side, turned by `degrees` about its centre.
void GlUiBatch::Add(UiQuad q, Rect r, float margin, float degrees) {
    const float hw = r.width / 2 + margin, hh = r.height / 2 + margin;
    const float rad = degrees * 3.14159265f / 180;
    // The margin widens only the drawn area. halfW and halfH keep the shape's true size.
    q.local = {-hw, -hh, hw, hh};
    q.centre = r.center();
    q.cs = std::cos(rad), q.sn = std::sin(rad);
    q.texture = texture_;
    quads_.push_back(q);
}

void GlUiBatch::RoundedRect(Rect r, Color color, float radius, float softness, float degrees) {
    if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
    radius = std::fmin(std::fmax(radius, 0.0f), std::fmin(r.width, r.height) / 2);
    if (Covers(r, color, radius, softness, degrees)) {
        quads_.clear();  // all that came before is hidden
        // Every pixel comes out as its colour: the screen is cleared to it instead of shading a pass.
        covered_ = true;
        coverColor_ = color;
        return;
    }
    UiQuad q;
    q.kind = UiKind::RoundedRect;
    q.color = color;
    q.halfW = r.width / 2, q.halfH = r.height / 2, q.radius = radius;
    q.param = softness;
    // Coverage falls to nothing half the softness out from the outline: the quad reaches no further.
    Add(q, r, std::fmin(softness, std::fmax(softness, 1.0f) / 2), degrees);
}

void GlUiBatch::Picture(Rect r, const AtlasRect& uv, Color tint, float radius, float degrees) {
    if (r.width <= 0 || r.height <= 0 || tint.a <= 0) return;
    UiQuad q;
    q.kind = UiKind::Picture;
    q.color = tint;
    q.halfW = r.width / 2, q.halfH = r.height / 2;
    q.radius = std::fmin(std::fmax(radius, 0.0f), std::fmin(r.width, r.height) / 2);
    q.param = 1;
    // The image's top row is at the top of the rectangle.
    q.u0 = uv.u0, q.u1 = uv.u1, q.v0 = uv.v1, q.v1 = uv.v0;
    Add(q, r, 0, degrees);
}

void GlUiBatch::Image(Rect r, const AtlasRect& image, Color color, float degrees, float edge) {
    if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
    UiQuad q;
    q.kind = image.distanceField ? UiKind::DistanceField : UiKind::Mask;
    q.color = color;
    q.halfW = r.width / 2, q.halfH = r.height / 2;
    q.param = edge;
    // Emit gives q.v0 to the lower corners, so the image's bottom row, v1, goes there.
    q.u0 = image.u0, q.u1 = image.u1, q.v0 = image.v1, q.v1 = image.v0;
    Add(q, r, 0, degrees);
}

// Add copies this into each quad, so a change leaves shapes already added alone and lasts until
// the next call, even across Begin.
void GlUiBatch::UseTexture(GLuint texture) { texture_ = texture; }

// Two triangles over the quad's part, corners anticlockwise from its lower left.
void GlUiBatch::Emit(const UiQuad& q) {
    const float xs[4] = {q.local.x0, q.local.x1, q.local.x1, q.local.x0};
    const float ys[4] = {q.local.y0, q.local.y0, q.local.y1, q.local.y1};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const float lx = xs[i], ly = ys[i];
        v[i] = {q.centre.x + lx * q.cs - ly * q.sn,
                q.centre.y + lx * q.sn + ly * q.cs,
                i == 0 || i == 3 ? q.u0 : q.u1,
                i < 2 ? q.v0 : q.v1,
                q.color.r,
                q.color.g,
                q.color.b,
                q.color.a,
                lx,
                ly,
                q.halfW,
                q.halfH,
                q.radius,
                q.param};
    }
    vertices_.insert(vertices_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

// A fill is the fully covered inside of a rounded rectangle, so the rounded rectangle's program draws it
// with the same pixels (coverage 1, and an opaque colour blended over anything is that colour). Until a
// fill's own program and blending have drawn once, fills take that program: the first frame then waits
// for the driver's code of one program fewer. WarmUpNext gives them theirs between frames.
UiKind GlUiBatch::DrawnAs(UiKind kind) const {
    const bool fill = kind == UiKind::Fill || kind == UiKind::OpaqueFill;
    return fill && !drawn_[static_cast<size_t>(kind)] ? UiKind::RoundedRect : kind;
}

// Rounded rectangles and text take the program they share until their own have drawn.
bool GlUiBatch::Use(UiKind kind) {
    const bool shares = kind == UiKind::RoundedRect || kind == UiKind::DistanceField;
    if (shares && !drawn_[static_cast<size_t>(kind)] && UseShared(kind == UiKind::DistanceField)) return true;
    return UseOwn(kind);
}

bool GlUiBatch::UseShared(bool text) {
    if (!programs_.UseShared(text, width_, height_)) return false;
    glEnable(GL_BLEND);
    return true;
}

// Puts `kind`'s own program in use, blending all but an opaque fill; false when it cannot be built.
bool GlUiBatch::UseOwn(UiKind kind) {
    if (!programs_.Use(kind, width_, height_)) return false;
    if (kind == UiKind::OpaqueFill)
        glDisable(GL_BLEND);
    else
        glEnable(GL_BLEND);
    drawn_[static_cast<size_t>(kind)] = true;
    return true;
}

// One triangle of no area, drawn with blending as the UI draws, over `atlas`.
void GlUiBatch::DrawNothing(GLuint atlas, const std::function<bool()>& use) {
    const Vertex nowhere{};
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(Vertex) * 3, std::vector<Vertex>(3, nowhere).data(), GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, atlas);
    if (use()) glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_BLEND);
    glBindVertexArray(0);
}

void GlUiBatch::WarmUp(UiKind kind, GLuint atlas) {
    DrawNothing(atlas, [this, kind] { return UseOwn(kind); });
    // A program that cannot be built counts as warm: it never draws.
    drawn_[static_cast<size_t>(kind)] = true;
}

void GlUiBatch::WarmUpShared(GLuint atlas) {
    DrawNothing(atlas, [this] { return UseShared(true); });
}

bool GlUiBatch::WarmUpNext(GLuint atlas) {
    // In the order screens want them; a picture samples a downloaded image, whose format the atlas's
    // is not, so it is left to its first draw.
    for (UiKind kind :
         {UiKind::RoundedRect, UiKind::DistanceField, UiKind::Fill, UiKind::OpaqueFill, UiKind::Mask})
        if (!drawn_[static_cast<size_t>(kind)]) {
            WarmUp(kind, atlas);
            return true;
        }
    return false;
}

void GlUiBatch::Flush() {
    drawCalls_ = 0;
    const std::vector<std::vector<UiQuad>> runs = DrawRuns(VisibleParts(quads_));
    quads_.clear();
    if (runs.empty()) return;
    vertices_.clear();
    for (const std::vector<UiQuad>& run : runs)
        for (const UiQuad& q : run) Emit(q);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    size_t first = 0;
    for (const std::vector<UiQuad>& run : runs) {
        if (!Use(DrawnAs(run.front().kind))) {
            first += run.size() * 6;
            continue;
        }
        glBindTexture(GL_TEXTURE_2D, run.front().texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(run.size() * 6));
        first += run.size() * 6;
    }
    drawCalls_ = runs.size();
    glEnable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace kr
