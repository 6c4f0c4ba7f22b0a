#pragma once
// The primitive meshes on the GPU, uploaded once per shape on first use, drawn instanced.
#include <GLES3/gl3.h>

#include <array>

#include "engine/render/gl_mesh_instance.h"
#include "engine/render/mesh.h"

namespace kr {

struct GlMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    bool doubleSided = false;
    bool flatFaces = false;  // see MeshData
    bool instanced = false;  // the per-instance attributes are on
};

class GlMeshes {
public:
    GlMeshes() = default;
    ~GlMeshes();
    GlMeshes(const GlMeshes&) = delete;
    GlMeshes& operator=(const GlMeshes&) = delete;

    const GlMesh& Get(MeshShape shape, int detail = 0);
    // Binds the mesh and draws it once with the program in use (attributes: aPos 0, aNormal 1, aUv 2).
    void Draw(MeshShape shape);
    // Draws `run.count` instances of the run's shape at its detail read from its instance buffer with the
    // program in use (attributes: aPos 0, aNormal 1, aUv 2; per instance three placement rows 3-5, colour 6,
    // glow 7, texture offset 8).
    void DrawInstances(const GlMeshRun& run);

private:
    static constexpr size_t kShapes = static_cast<size_t>(MeshShape::Arrow) + 1;
    std::array<std::array<GlMesh, kMeshDetails>, kShapes> meshes_{};
};

}  // namespace kr
