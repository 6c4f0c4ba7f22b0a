#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>

namespace kr {

namespace {

constexpr float kPi = 3.14159265358979f;

// Segments around the round shapes at each detail; rings from the sphere's pole to pole (even, so one
// lies on its equator), sides round the torus's tube.
constexpr int kSegments[kMeshDetails] = {24, 12, 8};
constexpr int kSphereRings[kMeshDetails] = {14, 8, 6};
constexpr int kTorusRings[kMeshDetails] = {32, 16, 10};
constexpr int kTorusSides[kMeshDetails] = {10, 6, 5};

class Builder {
public:
    MeshData data;
    uint16_t Vertex(Vec3 p, Vec3 n, Vec2 uv) {
        data.vertices.push_back({p, n, uv});
        return static_cast<uint16_t>(data.vertices.size() - 1);
    }
    void Triangle(uint16_t a, uint16_t b, uint16_t c) { data.indices.insert(data.indices.end(), {a, b, c}); }
    // A flat quad from four corners in counter-clockwise order seen from the side `n` points to.
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
        uint16_t i0 = Vertex(a, n, {0, 0}), i1 = Vertex(b, n, {1, 0}), i2 = Vertex(c, n, {1, 1}),
                 i3 = Vertex(d, n, {0, 1});
        Triangle(i0, i1, i2);
        Triangle(i0, i2, i3);
    }
    // A flat polygon (convex, counter-clockwise seen from `n`) as a fan.
    void Fan(const std::vector<Vec3>& points, Vec3 n) {
        uint16_t first = static_cast<uint16_t>(data.vertices.size());
        for (Vec3 p : points) Vertex(p, n, {p.x + 0.5f, p.z + 0.5f});
        for (size_t i = 1; i + 1 < points.size(); ++i)
            Triangle(first, static_cast<uint16_t>(first + i), static_cast<uint16_t>(first + i + 1));
    }
};

// The outward face of a box side: right-handed counter-clockwise corners.
void BoxFace(Builder& b, Vec3 n, Vec3 u, Vec3 v) {
    Vec3 c = n * 0.5f;
    Vec3 hu = u * 0.5f, hv = v * 0.5f;
    b.Quad(c - hu - hv, c + hu - hv, c + hu + hv, c - hu + hv, n);
}

MeshData Box() {
    Builder b;
    // u × v = n for each face, so the corners run counter-clockwise seen from outside.
    BoxFace(b, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    BoxFace(b, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    BoxFace(b, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    BoxFace(b, {0, -1, 0}, {1, 0, 0}, {0, 0, 1});
    BoxFace(b, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
    BoxFace(b, {0, 0, -1}, {0, 1, 0}, {1, 0, 0});
    return b.data;
}

MeshData Sphere(int detail) {
    Builder b;
    const int rings = kSphereRings[detail], segments = kSegments[detail];
    for (int r = 0; r <= rings; ++r) {
        float phi = kPi * r / rings;
        for (int s = 0; s <= segments; ++s) {
            float theta = 2 * kPi * s / segments;
            Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            b.Vertex(n * 0.5f, n, {static_cast<float>(s) / segments, 1 - static_cast<float>(r) / rings});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            auto i = [&](int rr, int ss) { return static_cast<uint16_t>(rr * (segments + 1) + ss); };
            // At the poles one of the quad's two triangles has no area: left out.
            if (r > 0) b.Triangle(i(r, s), i(r, s + 1), i(r + 1, s + 1));
            if (r < rings - 1) b.Triangle(i(r, s), i(r + 1, s + 1), i(r + 1, s));
        }
    return b.data;
}

// A side wall from radius r0 at y0 to radius r1 at y1, with smooth normals.
void Wall(Builder& b, float r0, float y0, float r1, float y1, int segments) {
    uint16_t first = static_cast<uint16_t>(b.data.vertices.size());
    float slope = (r0 - r1) / (y1 - y0);
    for (int s = 0; s <= segments; ++s) {
        float theta = 2 * kPi * s / segments;
        float c = std::cos(theta), sn = std::sin(theta);
        Vec3 n = Vec3{c, slope, sn}.Normalized();
        float u = static_cast<float>(s) / segments;
        b.Vertex({c * r0, y0, sn * r0}, n, {u, 0});
        b.Vertex({c * r1, y1, sn * r1}, n, {u, 1});
    }
    for (int s = 0; s < segments; ++s) {
        uint16_t a = static_cast<uint16_t>(first + 2 * s);
        b.Triangle(a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 3));
        b.Triangle(a, static_cast<uint16_t>(a + 3), static_cast<uint16_t>(a + 2));
    }
}

// A disc at height y facing up (or down).
void Disc(Builder& b, float y, float radius, bool up, int segments) {
    std::vector<Vec3> points;
    for (int s = 0; s < segments; ++s) {
        float theta = 2 * kPi * (up ? segments - s : s) / segments;
        points.push_back({std::cos(theta) * radius, y, std::sin(theta) * radius});
    }
    b.Fan(points, {0, up ? 1.0f : -1.0f, 0});
}

MeshData Cylinder(int detail) {
    Builder b;
    const int segments = kSegments[detail];
    Wall(b, 0.5f, -0.5f, 0.5f, 0.5f, segments);
    Disc(b, 0.5f, 0.5f, true, segments);
    Disc(b, -0.5f, 0.5f, false, segments);
    return b.data;
}

MeshData Cone(int detail) {
    Builder b;
    const int segments = kSegments[detail];
    Wall(b, 0.5f, -0.5f, 0.001f, 0.5f, segments);
    Disc(b, -0.5f, 0.5f, false, segments);
    return b.data;
}

MeshData Plane() {
    Builder b;
    b.Quad({-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
    b.data.doubleSided = true;
    return b.data;
}

MeshData QuadShape() {
    Builder b;
    b.Quad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
    // Texture coordinates read left to right as seen from the front.
    for (auto& v : b.data.vertices) v.uv = {v.position.x + 0.5f, v.position.y + 0.5f};
    b.data.doubleSided = true;
    return b.data;
}

MeshData Torus(int detail) {
    Builder b;
    const int rings = kTorusRings[detail], sides = kTorusSides[detail];
    const float tube = 0.1f, radius = 0.4f;
    for (int r = 0; r <= rings; ++r) {
        float theta = 2 * kPi * r / rings;
        Vec3 dir{std::cos(theta), 0, std::sin(theta)};
        for (int s = 0; s <= sides; ++s) {
            float phi = 2 * kPi * s / sides;
            Vec3 n = dir * std::cos(phi) + Vec3{0, std::sin(phi), 0};
            b.Vertex(dir * radius + n * tube, n,
                     {static_cast<float>(r) / rings, static_cast<float>(s) / sides});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            auto i = [&](int rr, int ss) { return static_cast<uint16_t>(rr * (sides + 1) + ss); };
            b.Triangle(i(r, s), i(r, s + 1), i(r + 1, s + 1));
            b.Triangle(i(r, s), i(r + 1, s + 1), i(r + 1, s));
        }
    return b.data;
}

// An outline in the x-z plane extruded to a slab 0.2 thick: top, bottom and one side quad per edge.
// The outline (x, z) runs counter-clockwise seen from above in a right-handed reading, where -z is up.
MeshData Extrude(const std::vector<Vec2>& outline, const std::vector<std::vector<int>>& convexParts) {
    Builder b;
    const float h = 0.1f;
    for (const auto& part : convexParts) {
        std::vector<Vec3> top, bottom;
        for (int i : part) top.push_back({outline[i].x, h, outline[i].y});
        for (auto it = part.rbegin(); it != part.rend(); ++it)
            bottom.push_back({outline[*it].x, -h, outline[*it].y});
        b.Fan(top, {0, 1, 0});
        b.Fan(bottom, {0, -1, 0});
    }
    for (size_t i = 0; i < outline.size(); ++i) {
        Vec2 p = outline[i], q = outline[(i + 1) % outline.size()];
        Vec3 n = Vec3{-(q.y - p.y), 0, q.x - p.x}.Normalized();
        b.Quad({p.x, -h, p.y}, {q.x, -h, q.y}, {q.x, h, q.y}, {p.x, h, p.y}, n);
    }
    return b.data;
}

MeshData Arrow() {
    // Tip at +z; the head is 1 wide, the shaft 0.4 wide.
    const std::vector<Vec2> outline = {{0, 0.5f},      {0.5f, 0},  {0.2f, 0}, {0.2f, -0.5f},
                                       {-0.2f, -0.5f}, {-0.2f, 0}, {-0.5f, 0}};
    return Extrude(outline, {{0, 1, 2, 5, 6}, {2, 3, 4, 5}});
}

MeshData Shape(MeshShape shape, int detail) {
    switch (shape) {
        case MeshShape::Box:
            return Box();
        case MeshShape::Sphere:
            return Sphere(detail);
        case MeshShape::Cylinder:
            return Cylinder(detail);
        case MeshShape::Cone:
            return Cone(detail);
        case MeshShape::Plane:
            return Plane();
        case MeshShape::Quad:
            return QuadShape();
        case MeshShape::Torus:
            return Torus(detail);
        case MeshShape::Arrow:
            return Arrow();
    }
    return Box();
}

bool FlatFaces(const MeshData& data) {
    for (size_t i = 0; i + 2 < data.indices.size(); i += 3) {
        const Vec3 n = data.vertices[data.indices[i]].normal;
        for (size_t k = 1; k < 3; ++k)
            if (!(data.vertices[data.indices[i + k]].normal == n)) return false;
    }
    return true;
}

}  // namespace

MeshData BuildMesh(MeshShape shape, int detail) {
    MeshData data = Shape(shape, std::clamp(detail, 0, kMeshDetails - 1));
    data.flatFaces = FlatFaces(data);
    return data;
}

float RoundRadius(MeshShape shape, Vec3 size) {
    const float across = std::max(std::fabs(size.x), std::fabs(size.z));
    switch (shape) {
        case MeshShape::Sphere:
            return 0.5f * std::max(across, std::fabs(size.y));
        case MeshShape::Cylinder:
        case MeshShape::Cone:
        case MeshShape::Torus:
            return 0.5f * across;
        default:
            return 0;
    }
}

int DetailFor(MeshShape shape, float pixels) {
    if (RoundRadius(shape, {1, 1, 1}) == 0) return 0;
    // A circle of n segments falls short of the round outline by r (1 - cos(pi / n)) at most.
    int detail = 0;
    for (int d = 1; d < kMeshDetails; ++d)
        if (pixels * (1 - std::cos(kPi / static_cast<float>(kSegments[d]))) <= 1.0f / 3) detail = d;
    return detail;
}

}  // namespace kr
