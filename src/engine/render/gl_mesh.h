#pragma once
// The primitive meshes on the GPU, uploaded once per shape on first use.
#include <GLES3/gl3.h>

#include <array>

#include "engine/render/mesh.h"

namespace kr {

struct GlMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    bool doubleSided = false;
};

class GlMeshes {
public:
    GlMeshes() = default;
    ~GlMeshes();
    GlMeshes(const GlMeshes&) = delete;
    GlMeshes& operator=(const GlMeshes&) = delete;

    const GlMesh& Get(MeshShape shape);
    // Binds the mesh and draws it with the program in use (attributes: aPos 0, aNormal 1, aUv 2).
    void Draw(MeshShape shape);

private:
    static constexpr size_t kShapes = static_cast<size_t>(MeshShape::Arrow) + 1;
    std::array<GlMesh, kShapes> meshes_{};
};

}  // namespace kr
