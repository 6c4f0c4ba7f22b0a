#pragma once
// The UI batch's shader programs, one per kind of shape, so that a pixel runs only the arithmetic of its
// own shape (a shader with a branch per kind runs every branch on a software rasterizer's SIMD lanes),
// and what is the same over a quad (colour, size, corner radius, softness, cut) is passed flat, not
// interpolated. Beside them, one program draws both rounded rectangles and distance-field text with the
// same arithmetic as theirs: a first screen then waits for the driver's code of one program, not two,
// and the kinds' own programs take over once they are warm.
#include <GLES3/gl3.h>

#include <array>
#include <string>

#include "engine/render/gl_shader.h"
#include "engine/render/ui/gl_ui_quads.h"

namespace kr {

class GlUiPrograms {
public:
    // The vertex attributes, in the order of their locations.
    static constexpr std::array<const char*, 5> kAttributes{"aPos", "aUv", "aColor", "aLocal", "aShape"};

    // Defines every kind's program into `shaders`; each is compiled when first drawn with.
    void Init(GlShaderSet& shaders);
    // Makes the program of `kind` current, for a screen of this size, sampling texture unit 0; false when
    // it cannot be built (nothing is to be drawn with it).
    bool Use(UiKind kind, int width, int height);
    // The same with the shared program, drawing distance-field text (`text`) or rounded rectangles.
    bool UseShared(bool text, int width, int height);

private:
    static constexpr size_t kShared = 5;
    bool Use(GlShader& program, int width, int height);
    std::array<GlShader, kShared + 1> programs_;
};

}  // namespace kr
