#pragma once
// The sky: a dome around the camera, a gradient from clear blue overhead to a pale horizon with a sun
// and a few soft clouds. The skybox material's "_Rotation" (degrees) turns the clouds; "_Tint" colours it
// relative to mid-grey (0.5 leaves it as it is, as the classic skybox reads it; the unset tint, white,
// leaves it too), at most 1.25 times brighter.
#include <cstddef>
#include <string>

#include "engine/render/gl_mesh.h"
#include "engine/render/gl_shader.h"
#include "engine/render/gl_view.h"
#include "engine/render/mesh.h"
#include "platform/render.h"

namespace kr {

class GlSky {
public:
    GlSky() = default;
    ~GlSky();
    GlSky(const GlSky&) = delete;
    GlSky& operator=(const GlSky&) = delete;

    // Defines the sky's two programs into `shaders`: the clouds' one is compiled when first drawn, the lower
    // half's when the set builds it ahead (see Draw); the clouds are baked at the first Draw.
    void Init(GlShaderSet& shaders);
    // Draws the sky on the far plane where nothing was drawn yet (depth test on), so the pixels the city
    // covers cost nothing. The dome's upper half is drawn with the clouds' program, the lower without.
    void Draw(const GlView& view, const GlLighting& lighting, const Material* skybox);

    // How many of the mesh's leading indices make triangles with no corner below the horizon (y < 0), when
    // every triangle after them has none above it; all of them when the triangles are not ordered so (the
    // clouds' program serves any direction, so then it draws the whole dome).
    static size_t IndicesAboveHorizon(const MeshData& dome);

    // The draw calls the last Draw took: the dome's two halves, or one while the lower half's program is
    // not built yet; none when the sky's program could not be used.
    size_t drawCalls() const { return drawCalls_; }

private:
    struct Frame;
    void SetUniforms(GlShader& shader, const Frame& frame);

    GlShader above_, below_;
    GlMeshes meshes_;
    size_t aboveIndices_ = 0;
    size_t drawCalls_ = 0;
    unsigned clouds_ = 0;
};

}  // namespace kr
