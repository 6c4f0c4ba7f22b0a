/*
 * Assembles the GLSL source of six programs from one vertex body, one fragment head and a few
 * small functions, then selects among them for drawing. The defines of a table row switch on the
 * same varyings in both stages, so the two always link. Init has to run before either Use, because
 * it gives each program its source; after that the Use calls make a program current and set its
 * uniforms.
 */
#include "engine/render/ui/gl_ui_programs.h"

#include <array>

namespace kr {

namespace {

// Every kind's vertex shader: the defines say which of the shape's values its fragments need.
const char* kVertexBody = R"(
in vec2 aPos;
in vec2 aUv;
in vec4 aColor;
in vec2 aLocal;
in vec4 aShape;
uniform vec2 uScreen;
flat out vec4 vColor;
#ifdef USES_UV
out vec2 vUv;
#endif
#ifdef USES_LOCAL
out vec2 vLocal;
#endif
#ifdef USES_SHAPE
flat out vec4 vShape;
#endif
void main() {
  vColor = aColor;
#ifdef USES_UV
  vUv = aUv;
#endif
#ifdef USES_LOCAL
  vLocal = aLocal;
#endif
#ifdef USES_SHAPE
  vShape = aShape;
#endif
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Coverage is half on the outline and reaches 1 at half the softness inside it. With half size 50
// by 20, radius 8 and softness 1, the point (50, 0) gives q = (8, -12), d = 0 and coverage 0.5; at
// x = 49.5, d is -0.5 and coverage is 1. FullyCovered in gl_ui_quads.cpp relies on this formula
// and on the minimum softness of 1, so change them together.
const char* kFragmentHead = R"(
precision highp float;
flat in vec4 vColor;
#ifdef USES_UV
in vec2 vUv;
uniform sampler2D uAtlas;
#endif
#ifdef USES_LOCAL
in vec2 vLocal;
#endif
#ifdef USES_SHAPE
// half width, half height, corner radius, and the edge's softness in pixels (a distance field's cut)
flat in vec4 vShape;
#endif
out vec4 fragColor;
#ifdef USES_LOCAL
// How much of the pixel the rounded rectangle covers.
float Coverage() {
  vec2 q = abs(vLocal) - vShape.xy + vShape.z;
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
  return clamp(0.5 - d / max(vShape.w, 1.0), 0.0, 1.0);
}
#endif
)";

// What each kind's fragments are, as a function of the head's inputs.
const char* kRoundedRect = "vec4 RoundedRect() { return vec4(vColor.rgb, vColor.a * Coverage()); }\n";
// The blend's half width follows how fast the field changes per pixel, so edges stay equally sharp
// at any scale. The floor of 0.004 keeps smoothstep's two limits apart where the field is flat.
const char* kDistanceField = R"(vec4 DistanceField() {
  float d = texture(uAtlas, vUv).a;
  float w = max(fwidth(d) * 0.75, 0.004);
  return vec4(vColor.rgb, vColor.a * smoothstep(vShape.w - w, vShape.w + w, d));
}
)";

// Unused shades are empty strings, not null, because Init appends both every time.
struct Kind {
    const char* defines;
    std::array<const char*, 2> shades;  // the functions its main calls
    const char* main;
};

// Indexed by UiKind; the last one is the boxes' and text's shared program.
const Kind kKinds[] = {
    {"#define USES_LOCAL\n#define USES_SHAPE\n",
     {kRoundedRect, ""},
     "void main() { fragColor = RoundedRect(); }"},
    {"", {"", ""}, "void main() { fragColor = vColor; }"},
    {"#define USES_UV\n#define USES_SHAPE\n",
     {kDistanceField, ""},
     "void main() { fragColor = DistanceField(); }"},
    {"#define USES_UV\n",
     {"", ""},
     "void main() { fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).a); }"},
    {"#define USES_UV\n#define USES_LOCAL\n#define USES_SHAPE\n",
     {"", ""},
     R"(void main() {
  vec4 picture = texture(uAtlas, vUv);
  fragColor = vec4(vColor.rgb * picture.rgb, vColor.a * Coverage() * picture.a);
})"},
    {"#define USES_UV\n#define USES_LOCAL\n#define USES_SHAPE\n",
     {kRoundedRect, kDistanceField},
     R"(uniform bool uText;
void main() {
  if (uText)
    fragColor = DistanceField();
  else
    fragColor = RoundedRect();
})"},
};

// The kinds' names in messages, in the same order.
const char* const kKindNames[] = {
    "rounded rectangle", "fill", "distance field", "mask", "picture", "rounded rectangle and distance field"};

}  // namespace

void GlUiPrograms::Init(GlShaderSet& shaders) {
    for (size_t i = 0; i < programs_.size(); ++i) {
        // GLSL wants the version line first, and the defines must precede the #ifdefs they
        // control.
        const std::string head = std::string("#version 300 es\n") + kKinds[i].defines;
        programs_[i].Define(std::string("UI ") + kKindNames[i] + " shader", head + kVertexBody,
                            head + kFragmentHead + kKinds[i].shades[0] + kKinds[i].shades[1] + kKinds[i].main,
                            {kAttributes[0], kAttributes[1], kAttributes[2], kAttributes[3], kAttributes[4]});
        shaders.Add(&programs_[i]);
    }
}

bool GlUiPrograms::Use(UiKind kind, int width, int height) {
    // OpaqueFill has the value 5, which is also kShared: without this mapping it would pick the
    // shared program.
    return Use(programs_[static_cast<size_t>(kind == UiKind::OpaqueFill ? UiKind::Fill : kind)], width,
               height);
}

bool GlUiPrograms::UseShared(bool text, int width, int height) {
    GlShader& program = programs_[kShared];
    if (!Use(program, width, height)) return false;
    // Set only after Use has succeeded, since glUniform writes to the current program.
    glUniform1i(program.Uniform("uText"), text ? 1 : 0);
    return true;
}

bool GlUiPrograms::Use(GlShader& program, int width, int height) {
    if (!program.Use()) return false;
    glUniform2f(program.Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
    // Programs that sample no texture have no such uniform, and their location is -1.
    if (GLint atlas = program.Uniform("uAtlas"); atlas >= 0) glUniform1i(atlas, 0);
    return true;
}

}  // namespace kr
