// The primitive meshes: closed shapes face outwards, fit the unit cube, and their normals are unit length.
#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kr {
namespace {

const MeshShape kShapes[] = {MeshShape::Box,   MeshShape::Sphere, MeshShape::Cylinder, MeshShape::Cone,
                             MeshShape::Plane, MeshShape::Quad,   MeshShape::Torus,    MeshShape::Arrow};

TEST(Mesh, EveryShapeFitsTheUnitCubeWithUnitNormalsAndValidIndices) {
    for (MeshShape shape : kShapes)
        for (int detail = 0; detail < kMeshDetails; ++detail) {
            const MeshData m = BuildMesh(shape, detail);
            SCOPED_TRACE(testing::Message() << "shape " << static_cast<int>(shape) << " detail " << detail);
            ASSERT_FALSE(m.indices.empty());
            ASSERT_EQ(m.indices.size() % 3, 0u);
            Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
            for (const MeshVertex& v : m.vertices) {
                EXPECT_NEAR(v.normal.Length(), 1, 1e-3);
                lo = {std::fmin(lo.x, v.position.x), std::fmin(lo.y, v.position.y),
                      std::fmin(lo.z, v.position.z)};
                hi = {std::fmax(hi.x, v.position.x), std::fmax(hi.y, v.position.y),
                      std::fmax(hi.z, v.position.z)};
            }
            for (float c : {lo.x, lo.y, lo.z}) EXPECT_GE(c, -0.5001f);
            for (float c : {hi.x, hi.y, hi.z}) EXPECT_LE(c, 0.5001f);
            EXPECT_NEAR(hi.x - lo.x, 1, 1e-3) << "the shape should span the cube's width";
            for (uint16_t i : m.indices) EXPECT_LT(i, m.vertices.size());
        }
}

// A triangle that winds the wrong way is culled as a back face and leaves a hole: each triangle's winding
// must agree with the normals of its corners.
TEST(Mesh, TrianglesWindTheWayTheirNormalsPoint) {
    for (MeshShape shape : kShapes)
        for (int detail = 0; detail < kMeshDetails; ++detail) {
            const MeshData m = BuildMesh(shape, detail);
            int disagree = 0, total = 0;
            for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
                const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                                 &c = m.vertices[m.indices[t + 2]];
                const Vec3 face = Cross(b.position - a.position, c.position - a.position);
                if (face.Length() < 1e-7f) continue;  // a sliver at a pole
                ++total;
                if (Dot(face, a.normal + b.normal + c.normal) <= 0) ++disagree;
            }
            EXPECT_GT(total, 0);
            EXPECT_EQ(disagree, 0) << "shape " << static_cast<int>(shape) << " detail " << detail << ": "
                                   << disagree << " of " << total;
        }
}

TEST(Mesh, ClosedShapesFaceOutwardsAndFlatOnesAreSeenFromBothSides) {
    for (MeshShape shape :
         {MeshShape::Box, MeshShape::Sphere, MeshShape::Cylinder, MeshShape::Cone, MeshShape::Torus}) {
        const MeshData m = BuildMesh(shape);
        EXPECT_FALSE(m.doubleSided);
        float outward = 0;
        for (const MeshVertex& v : m.vertices) outward += Dot(v.position, v.normal);
        EXPECT_GT(outward, 0) << "normals point inwards for shape " << static_cast<int>(shape);
    }
    EXPECT_TRUE(BuildMesh(MeshShape::Plane).doubleSided);
    EXPECT_TRUE(BuildMesh(MeshShape::Quad).doubleSided);
    EXPECT_EQ(BuildMesh(MeshShape::Plane).vertices[0].normal, (Vec3{0, 1, 0}));
    EXPECT_EQ(BuildMesh(MeshShape::Quad).vertices[0].normal, (Vec3{0, 0, -1}));
}

// Flat-faced shapes are lit per vertex (see kMeshVertex): a round one taken for flat would show facets.
TEST(Mesh, OnlyShapesWhoseTrianglesAreFlatAreMarkedFlatFaced) {
    for (MeshShape shape : {MeshShape::Box, MeshShape::Plane, MeshShape::Quad, MeshShape::Arrow})
        EXPECT_TRUE(BuildMesh(shape).flatFaces) << static_cast<int>(shape);
    for (MeshShape shape : {MeshShape::Sphere, MeshShape::Cylinder, MeshShape::Cone, MeshShape::Torus})
        for (int detail = 0; detail < kMeshDetails; ++detail)
            EXPECT_FALSE(BuildMesh(shape, detail).flatFaces)
                << static_cast<int>(shape) << " detail " << detail;
}

// A round shape small on screen takes a coarser mesh, never one whose outline is a third of a pixel off;
// a shape with no round outline keeps its one mesh.
TEST(Mesh, RoundShapesSmallOnScreenTakeFewerTriangles) {
    for (MeshShape shape : {MeshShape::Sphere, MeshShape::Cylinder, MeshShape::Cone, MeshShape::Torus})
        for (int detail = 1; detail < kMeshDetails; ++detail)
            EXPECT_LT(BuildMesh(shape, detail).indices.size(), BuildMesh(shape, detail - 1).indices.size())
                << static_cast<int>(shape) << " detail " << detail;
    const struct {
        MeshShape shape;
        float pixels;
        int detail;
    } cases[] = {{MeshShape::Sphere, 200, 0},  {MeshShape::Sphere, 10.5f, 0}, {MeshShape::Sphere, 9, 1},
                 {MeshShape::Sphere, 4.5f, 1}, {MeshShape::Sphere, 4, 2},     {MeshShape::Cylinder, 0.5f, 2},
                 {MeshShape::Box, 0.5f, 0},    {MeshShape::Plane, 0.5f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(DetailFor(c.shape, c.pixels), c.detail)
            << static_cast<int>(c.shape) << " at " << c.pixels << " px";
    // A pole's round outline is its width, not its height.
    EXPECT_FLOAT_EQ(RoundRadius(MeshShape::Cylinder, {0.2f, 4, 0.2f}), 0.1f);
    EXPECT_FLOAT_EQ(RoundRadius(MeshShape::Sphere, {1, 3, 1}), 1.5f);
    EXPECT_FLOAT_EQ(RoundRadius(MeshShape::Box, {5, 5, 5}), 0);
}

}  // namespace
}  // namespace kr
