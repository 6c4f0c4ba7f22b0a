#pragma once
// The mesh shader's variants: flat-faced or round shapes, with a texture or without (see kMeshVertex).
// llvmpipe runs every branch of a shader for every pixel, so each run of meshes is drawn with the variant
// that holds only what its shape and material need. A variant is compiled when a frame first draws with it
// (or ahead, by the renderer's shader set), and takes the frame's camera and light when first put in use
// in that frame.
#include <array>
#include <cstdint>
#include <string>

#include "engine/render/gl_shader.h"
#include "engine/render/gl_textures.h"
#include "engine/render/gl_view.h"

namespace kr {

class GlMeshPrograms {
public:
    // Defines the variants into `shaders`; none is compiled yet.
    void Init(GlShaderSet& shaders);
    // The frame's camera, light and fog, for every variant the frame uses.
    void SetFrame(const GlView& view, const GlLighting& lighting);
    // Puts the variant for a shape and a texture (null: none) in use, with the texture's mapping; false
    // when that variant cannot be built (nothing is to be drawn with it).
    bool Use(bool flatFaces, const GlTexture* texture);

private:
    static constexpr size_t kVariants = 4;
    static size_t Index(bool flatFaces, bool textured) { return (flatFaces ? 2 : 0) + (textured ? 1 : 0); }
    void UploadFrame(GlShader& p);

    std::array<GlShader, kVariants> programs_;
    std::array<uint64_t, kVariants> framesSet_{};  // the frame whose uniforms each variant holds
    uint64_t frame_ = 0;
    GlView view_;
    GlLighting lighting_;
    GlShader* current_ = nullptr;
};

}  // namespace kr
