#pragma once
// GLSL ES 3.00 sources of the world: lit meshes, the sky dome and camera-facing or flat quads.

namespace kr::shaders {

// Shared by the meshes and the world quads: exponential-squared fog towards the fog colour, read from the
// way from the camera to the point (linear over a triangle, so it is worked out per vertex). exp(-(d a)^2)
// is written exp2(|v|^2 k) with k = -a^2 log2(e) (see FogFalloff): no length and no exp per pixel.
#define KR_FOG_GLSL                                                       \
    "uniform vec4 uFog;\n" /* rgb colour, a: the falloff k (0: no fog) */ \
    "vec3 applyFog(vec3 c, vec3 eye) {\n"                                 \
    "  return mix(uFog.rgb, c, exp2(dot(eye, eye) * uFog.a));\n"          \
    "}\n"

// Every mesh is drawn instanced: its placement and material arrive per instance (see gl_mesh_instance.h).
// The source is built in four variants (see GlMeshPrograms), by two switches put in front of it:
//   FLAT_FACES  every triangle of the shape is flat (a box, a plane, an arrow): its face, its texture
//               coordinates and its sun and sky light are the same at its three corners, so they are
//               worked out here once per vertex and the pixels only read them. Off for round shapes,
//               whose light follows the interpolated normal per pixel.
//   TEXTURED    the material has a texture; without it no texture coordinates are made or read.
inline constexpr const char* kMeshVertex = R"(
in vec3 aPos;
in vec3 aNormal;
in vec2 aUv;
in vec4 aRow0;  // the placement's top three rows
in vec4 aRow1;
in vec4 aRow2;
in vec4 aColor;
in vec4 aGlow;
in vec4 aTexOffset;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
out vec3 vEye;  // from the camera to the point, for the fog
#if FLAT_FACES
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec4 uTexMap;
flat out vec3 vShade;  // the colour in its light
flat out vec3 vGlow;
flat out float vAlpha;
#if TEXTURED
out vec2 vUv;
flat out float vPlain;  // 1: a top under a walls-only texture, drawn in its colour (darkened in vShade)
#endif
#else
out vec3 vNormal;
flat out vec4 vColor;
flat out vec4 vGlow;
#if TEXTURED
out vec3 vLocal;
out vec3 vLocalNormal;
flat out vec3 vScale;
flat out vec2 vTexOffset;
#endif
#endif
)"
                                           R"(
#if FLAT_FACES
// The sun wraps a little round the shaded side, as bounced daylight does, so a van seen from behind is not
// a flat grey block; sky light comes from above, a little less from the ground.
vec3 lightOn(vec3 n) {
  float sun = clamp(dot(n, -uLightDir) * 0.8 + 0.2, 0.0, 1.0);
  return uAmbient * (0.85 + 0.25 * n.y) + uLightColor * sun;
}
#endif

void main() {
  vec4 p = vec4(aPos, 1.0);
  vec3 world = vec3(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p));
  mat3 turnAndScale = mat3(aRow0.x, aRow1.x, aRow2.x, aRow0.y, aRow1.y, aRow2.y, aRow0.z, aRow1.z, aRow2.z);
  vec3 scale = vec3(length(turnAndScale[0]), length(turnAndScale[1]), length(turnAndScale[2]));
  // The inverse transpose of a turn times a scale is the same turn over the scale: keeps normals right
  // under unequal scale (a long flat road box).
  vec3 normal = turnAndScale * (aNormal / max(scale * scale, vec3(1e-12)));
  vEye = world - uCamPos;
  gl_Position = uViewProj * vec4(world, 1.0);
#if FLAT_FACES
  vec3 n = normalize(normal);
  // A flat face shows the side the camera is on (what gl_FrontFacing says of it on screen).
  if (dot(n, vEye) > 0.0) n = -n;
  vec3 light = aGlow.a > 0.5 ? lightOn(n) : vec3(1.0);
  float tint = 1.0;
#if TEXTURED
  // Texture coordinates from the face: tops read x and z, sides their width and y.
  vec3 a = abs(aNormal);
  bool top = a.y >= a.x && a.y >= a.z;
  vPlain = uTexMap.w > 0.5 && top ? 1.0 : 0.0;
  tint = 1.0 - 0.38 * vPlain;
  vec3 q = aPos + 0.5;
  vec2 unit, metres;
  if (top) { unit = q.xz; metres = q.xz * scale.xz; }
  else if (a.x >= a.z) { unit = q.zy; metres = q.zy * scale.zy; }
  else { unit = q.xy; metres = q.xy * scale.xy; }
  vUv = vec2(uTexMap.x > 0.0 ? metres.x / uTexMap.x : unit.x,
             uTexMap.y > 0.0 ? metres.y / uTexMap.y : unit.y) + aTexOffset.xy;
#endif
  vShade = aColor.rgb * tint * light;
  vGlow = aGlow.rgb;
  vAlpha = aColor.a;
#else
  vNormal = normal;
  vColor = aColor;
  vGlow = aGlow;
#if TEXTURED
  vLocal = aPos;
  vLocalNormal = aNormal;
  vScale = scale;
  vTexOffset = aTexOffset.xy;
#endif
#endif
}
)";

inline constexpr const char* kMeshFragment = R"(
precision highp float;
)" KR_FOG_GLSL R"(
in vec3 vEye;
out vec4 fragColor;
#if TEXTURED
uniform sampler2D uTex;
#endif
#if FLAT_FACES
flat in vec3 vShade;
flat in vec3 vGlow;
flat in float vAlpha;
#if TEXTURED
in vec2 vUv;
flat in float vPlain;
#endif

void main() {
#if TEXTURED
  vec4 t = mix(texture(uTex, vUv), vec4(1.0), vPlain);
#else
  vec4 t = vec4(1.0);
#endif
  fragColor = vec4(applyFog(t.rgb * vShade + vGlow, vEye), vAlpha * t.a);
}
)"
                                             R"(
#else
in vec3 vNormal;
flat in vec4 vColor;
flat in vec4 vGlow;         // rgb: added light of a glowing surface; a: 1 lit, 0 drawn in its colour
uniform vec3 uLightDir;     // the way the sunlight travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#if TEXTURED
in vec3 vLocal;
in vec3 vLocalNormal;
flat in vec3 vScale;        // the object's size in metres, for textures that tile by the metre
flat in vec2 vTexOffset;
uniform vec4 uTexMap;       // x, y: metres per repeat (0: once across); w: 1 walls only

// Texture coordinates from the face the fragment lies on: tops read x and z, sides their width and y.
vec4 surface() {
  vec4 c = vColor;
  vec3 a = abs(vLocalNormal);
  bool flat_ = a.y >= a.x && a.y >= a.z;
  if (uTexMap.w > 0.5 && flat_) return vec4(c.rgb * 0.62, c.a);
  vec3 p = vLocal + 0.5;
  vec2 unit, metres;
  if (flat_) { unit = p.xz; metres = p.xz * vScale.xz; }
  else if (a.x >= a.z) { unit = p.zy; metres = p.zy * vScale.zy; }
  else { unit = p.xy; metres = p.xy * vScale.xy; }
  vec2 uv = vec2(uTexMap.x > 0.0 ? metres.x / uTexMap.x : unit.x,
                 uTexMap.y > 0.0 ? metres.y / uTexMap.y : unit.y);
  return c * texture(uTex, uv + vTexOffset);
}
#else
vec4 surface() { return vColor; }
#endif

void main() {
  vec4 base = surface();
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 light = vec3(1.0);
  if (vGlow.a > 0.5) {
    // The sun wraps a little round the shaded side, as bounced daylight does; sky light from above, a
    // little less from the ground.
    float sun = clamp(dot(n, -uLightDir) * 0.8 + 0.2, 0.0, 1.0);
    vec3 ambient = uAmbient * (0.85 + 0.25 * n.y);
    light = ambient + uLightColor * sun;
  }
  vec3 c = base.rgb * light + vGlow.rgb;
  fragColor = vec4(applyFog(c, vEye), base.a);
}
#endif
)";

inline constexpr const char* kSkyVertex = R"(#version 300 es
in vec3 aPos;
uniform mat4 uViewProj;  // the camera's turn only: the dome travels with the camera
out vec3 vDir;
void main() {
  vDir = aPos;
  vec4 p = uViewProj * vec4(aPos * 10.0, 1.0);
  gl_Position = p.xyww;  // on the far plane
}
)";

// The sky's colour for a direction, built in two variants by a switch put in front of it (see GlSky):
//   CLOUDS  1: any direction, with the cloud cover's texture read above the horizon. 0: only below the
//           horizon, where there are no clouds, so those pixels neither read the texture nor work out
//           its coordinates.
// llvmpipe runs both sides of a branch for every pixel, so the dome's two halves are drawn apart instead.
inline constexpr const char* kSkyFragment = R"(
precision highp float;
in vec3 vDir;
uniform vec2 uTurn;       // the cosine and sine of the sky's turn
uniform vec3 uTint;
uniform vec3 uSunDir;     // towards the sun
uniform vec4 uFog;
out vec4 fragColor;
#if CLOUDS
uniform sampler2D uClouds;  // tiling cloud cover, baked once
#endif

// The sun: a bright disc in a warm halo, s^900 and s^24 of the cosine s to it, by repeated squaring (a
// pow() is an exp2 of a log2 per pixel on a software rasterizer; this is thirteen multiplies).
float sunLight(float s) {
  float s4 = s * s;
  s4 *= s4;
  float s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16, s64 = s32 * s32;
  float s128 = s64 * s64, s256 = s128 * s128, s512 = s256 * s256;
  return s16 * s8 * 0.25 + s512 * s256 * s128 * s4 * 1.5;
}

void main() {
  vec3 d = normalize(vDir);
  float h = d.y;
  vec3 zenith = vec3(0.20, 0.45, 0.86);
  vec3 horizon = vec3(0.80, 0.88, 0.96);
  vec3 below = mix(horizon, vec3(0.70, 0.74, 0.78), clamp(-h * 4.0, 0.0, 1.0));
#if CLOUDS
  vec3 c = h < 0.0 ? below : mix(horizon, zenith, pow(clamp(h, 0.0, 1.0), 0.55));
#else
  vec3 c = below;
#endif
  c += vec3(1.0, 0.85, 0.6) * sunLight(max(dot(d, uSunDir), 0.0));
#if CLOUDS
  // Soft clouds on a high plane, turned with the sky, thinning to nothing at the horizon.
  vec2 t = vec2(uTurn.x * d.x + uTurn.y * d.z, -uTurn.y * d.x + uTurn.x * d.z);
  vec2 p = t / (h + 0.12) * 1.6;
  float cover = smoothstep(0.52, 0.78, texture(uClouds, p * 0.25).a);
  cover *= smoothstep(0.0, 0.18, h);
  c = mix(c, vec3(0.98, 0.98, 1.0), cover * 0.85);
#endif
  c *= uTint;
  // Far geometry fades into the fog colour: let the horizon meet it.
  if (uFog.a > 0.0) c = mix(uFog.rgb, c, smoothstep(-0.02, 0.16, h));
  fragColor = vec4(c, 1.0);
}
)";

inline constexpr const char* kQuadVertex = R"(#version 300 es
in vec3 aPos;
in vec2 aUv;
in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
out vec2 vUv;
out vec4 vColor;
out vec3 vEye;
void main() {
  vUv = aUv;
  vColor = aColor;
  vEye = aPos - uCamPos;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kQuadFragment =
    "#version 300 es\n"
    "precision highp float;\n" KR_FOG_GLSL
    R"(in vec2 vUv;
in vec4 vColor;
in vec3 vEye;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  vec4 c = texture(uTex, vUv) * vColor;
  fragColor = vec4(applyFog(c.rgb, vEye), c.a);
}
)";

#undef KR_FOG_GLSL

}  // namespace kr::shaders
