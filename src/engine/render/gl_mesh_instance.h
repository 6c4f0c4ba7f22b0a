#pragma once
// One mesh renderer as the mesh shader reads it per instance: its placement, colour, glow and texture
// offset. Renderers of one shape and texture are drawn together from a buffer of these, one draw call
// for many objects.
#include <GLES3/gl3.h>

#include <string>
#include <vector>

#include "platform/render.h"

namespace kr {

struct GlInstance {
    float rows[3][4];  // the top three rows of the placement matrix (position, turn and scale)
    float color[4];
    float glow[4];  // rgb: the light a glowing surface adds; a: 1 lit, 0 drawn in its colour
    float texOffset[4];
};

// The instance of a renderer where it stands now, with its first material.
GlInstance InstanceOf(const MeshRenderer& r);

// The colour a glowing material ("_EMISSION") gives off: its "_EmissionColor", or its own colour when none
// was set; alpha 0 when it does not glow.
Color GlowOf(const Material& m);

// A mesh to draw this frame.
struct GlDrawItem {
    const std::string* texture;  // the material's, alive while its renderer is
    MeshShape shape;
    float distance;  // from the camera
    GlInstance instance;
    int detail = 0;  // of a round shape (see DetailFor)
};

// Instances of one shape and one texture that are drawn in one call.
struct GlMeshRun {
    MeshShape shape = MeshShape::Box;
    int detail = 0;
    std::string texture;
    GLuint buffer = 0;
    GLint first = 0;
    GLsizei count = 0;
    float distance = 0;  // from the camera, for ordering
};

// A GPU buffer of instances, filled whole: once for what stays put, every frame for what moves.
class GlInstanceBuffer {
public:
    explicit GlInstanceBuffer(GLenum usage) : usage_(usage) {}
    ~GlInstanceBuffer();
    GlInstanceBuffer(const GlInstanceBuffer&) = delete;
    GlInstanceBuffer& operator=(const GlInstanceBuffer&) = delete;

    void Upload(const std::vector<GlInstance>& instances);
    GLuint id() const { return id_; }

private:
    GLenum usage_;
    GLuint id_ = 0;
    size_t capacity_ = 0;
};

}  // namespace kr
