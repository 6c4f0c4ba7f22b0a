/*
 * Uploads the vertex and index buffers of a shape at a detail the first time they are asked for,
 * then draws from them, once or instanced. Each mesh has a vertex array object that remembers its
 * index buffer and attribute layout, so binding that object brings them back. The per-vertex
 * attributes (0 to 2) are set once at upload, while the per-instance ones (3 to 8) are pointed at
 * the run's buffer before each instanced draw. Uploading, drawing and deleting all need a current
 * GL context.
 */
#include "engine/render/gl_mesh.h"

#include <cstddef>

namespace kr {

namespace {

GlMesh Upload(const MeshData& data) {
    GlMesh m;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // Unbound here so that a later index buffer bind does not replace the one this vertex array
    // recorded.
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    m.doubleSided = data.doubleSided;
    m.flatFaces = data.flatFaces;
    return m;
}

}  // namespace

GlMeshes::~GlMeshes() {
    for (auto& details : meshes_)
        for (GlMesh& m : details) {
            if (!m.vao) continue;
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
}

const GlMesh& GlMeshes::Get(MeshShape shape, int detail) {
    GlMesh& m = meshes_[static_cast<size_t>(shape)][static_cast<size_t>(detail)];
    // A zero vao marks a slot not uploaded yet. Neither index is checked, so `detail` must lie in
    // 0 to kMeshDetails - 1.
    if (!m.vao) m = Upload(BuildMesh(shape, detail));
    return m;
}

void GlMeshes::Draw(MeshShape shape) {
    const GlMesh& m = Get(shape);
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr);
}

void GlMeshes::DrawInstances(const GlMeshRun& run) {
    Get(run.shape, run.detail);
    // Get has uploaded the mesh if need be but returns it const; the slot is looked up again
    // because `instanced` is written below.
    GlMesh& m = meshes_[static_cast<size_t>(run.shape)][static_cast<size_t>(run.detail)];
    glBindVertexArray(m.vao);
    if (!m.instanced) {
        // The vertex array stores these switches, so once per mesh is enough. Divisor 1 steps the
        // attribute per instance instead of per vertex.
        for (GLuint a = 3; a <= 8; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        m.instanced = true;
    }
    // ES 3.0 has no base instance: the run's first instance is where the attributes start reading.
    glBindBuffer(GL_ARRAY_BUFFER, run.buffer);
    const GLsizei stride = sizeof(GlInstance);
    // An instance is 24 floats, 96 bytes, so a run with `first` 10 starts at byte 960 and its
    // colour at 960 + 48 = 1008.
    const size_t base = static_cast<size_t>(run.first) * sizeof(GlInstance);
    const size_t fields[6] = {offsetof(GlInstance, rows[0]), offsetof(GlInstance, rows[1]),
                              offsetof(GlInstance, rows[2]), offsetof(GlInstance, color),
                              offsetof(GlInstance, glow),    offsetof(GlInstance, texOffset)};
    for (GLuint a = 0; a < 6; ++a)
        glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + fields[a]));
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, run.count);
}

}  // namespace kr
