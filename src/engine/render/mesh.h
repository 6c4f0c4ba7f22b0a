#pragma once
// The primitive meshes, built in code. Every shape fits the unit cube centred on the object's origin and
// is sized by the object's scale:
//   Box       1 x 1 x 1
//   Sphere    diameter 1
//   Cylinder  diameter 1, height 1, along y
//   Cone      base of diameter 1 at y = -0.5, tip at y = +0.5
//   Plane     1 x 1 in x and z at y = 0, facing up
//   Quad      1 x 1 in x and y at z = 0, facing -z (towards a camera that looks along +z)
//   Torus     outer diameter 1 in x and z, tube diameter 0.2, at y = 0 (a ring on the ground)
//   Arrow     a flat-topped arrow 0.2 thick pointing +z: a shaft and a head, 1 long and 1 wide
// Triangles wind counter-clockwise seen from outside in a right-handed reading of the coordinates; the
// renderer's view mirror makes that its front face.
#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/render.h"

namespace kr {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    // Flat shapes are seen from both sides.
    bool doubleSided = false;
    // Every triangle is flat: its three corners share one normal (a box, not a sphere).
    bool flatFaces = false;
};

// Round shapes come in kMeshDetails levels, 0 the finest: a coarser one for a shape that is small on
// screen, whose outline then stays within a third of a pixel of the fine one's. Other shapes have one.
inline constexpr int kMeshDetails = 3;
MeshData BuildMesh(MeshShape shape, int detail = 0);

// The radius of the shape's round outline at that size (its x, y, z scale), metres; 0 when it has none.
float RoundRadius(MeshShape shape, Vec3 size);
// The coarsest detail whose outline, for a round part `pixels` in radius on screen, keeps within a third of
// a pixel of the round shape.
int DetailFor(MeshShape shape, float pixels);

}  // namespace kr
