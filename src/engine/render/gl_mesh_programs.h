#pragma once
// The mesh shader's variants: flat-faced or round shapes, with a texture or without (see kMeshVertex).
// llvmpipe runs every branch of a shader for every pixel, so each run of meshes is drawn with the variant
// that holds only what its shape and material need.
#include <array>
#include <string>

#include "engine/render/gl_shader.h"
#include "engine/render/gl_textures.h"
#include "engine/render/gl_view.h"

namespace kr {

class GlMeshPrograms {
public:
    bool Init(std::string* error);
    // The frame's camera, light and fog into every variant.
    void SetFrame(const GlView& view, const GlLighting& lighting);
    // Puts the variant for a shape and a texture (null: none) in use, with the texture's mapping.
    void Use(bool flatFaces, const GlTexture* texture);

private:
    static constexpr size_t kVariants = 4;
    static size_t Index(bool flatFaces, bool textured) { return (flatFaces ? 2 : 0) + (textured ? 1 : 0); }
    std::array<GlShader, kVariants> programs_;
    std::array<GLint, kVariants> texMap_{};
    GlShader* current_ = nullptr;
};

}  // namespace kr
