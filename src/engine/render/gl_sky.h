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
#include "platform/render.h"

namespace kr {

class GlSky {
public:
    GlSky() = default;
    ~GlSky();
    GlSky(const GlSky&) = delete;
    GlSky& operator=(const GlSky&) = delete;

    static constexpr size_t kDrawCalls = 1;  // the dome, one mesh

    // Defines the sky's program into `shaders` (compiled when first drawn); the clouds are baked at the
    // first Draw.
    void Init(GlShaderSet& shaders);
    // Draws the sky on the far plane where nothing was drawn yet (depth test on), so the pixels the city
    // covers cost nothing.
    void Draw(const GlView& view, const GlLighting& lighting, const Material* skybox);

private:
    GlShader shader_;
    GlMeshes meshes_;
    unsigned clouds_ = 0;
};

}  // namespace kr
