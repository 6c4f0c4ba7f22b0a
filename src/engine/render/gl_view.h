#pragma once
// What one frame of the world is seen with: the camera's matrices and the scene's light and fog.
#include <cmath>

#include "engine/render/gl_matrix.h"
#include "platform/math.h"

namespace kr {

struct GlView {
    Mat4 view, projection, viewProjection;
    Vec3 cameraPosition;
    Quat cameraRotation;
    float farClip = 1500;
    int width = 1, height = 1;
};

struct GlLighting {
    Vec3 lightDirection{0.35f, -0.8f, 0.45f};  // the way sunlight travels
    Color lightColor{1, 0.95f, 0.85f, 1};      // colour times intensity
    Color ambient{0.45f, 0.47f, 0.52f, 1};
    Color fogColor{0.75f, 0.82f, 0.9f, 1};
    float fogDensity = 0;  // 0: no fog
};

// The fog's falloff as the world shaders read it: exp(-(d a)^2) = exp2(d^2 k) for a distance d and a
// density a, with k = -a^2 log2(e); 0 without fog.
inline float FogFalloff(const GlLighting& lighting) {
    return -lighting.fogDensity * lighting.fogDensity * 1.44269504f;
}

// How many pixels `metres` at `distance` from the camera span on screen (at the middle of the view).
inline float PixelsAt(const GlView& view, float metres, float distance) {
    return metres * view.projection.at(1, 1) * 0.5f * static_cast<float>(view.height) /
           std::fmax(distance, 1e-3f);
}

// Whether a sphere is in front of the camera, inside the frustum's sides and nearer than `cullDistance`
// along the view; `distance` gets the camera's distance to its centre.
inline bool SphereInView(const GlView& view, Vec3 centre, float radius, float cullDistance, float* distance) {
    const Vec3 v = view.view.TransformPoint(centre);
    const float d = -v.z;
    *distance = (centre - view.cameraPosition).Length();
    if (d + radius < 0 || d - radius > cullDistance) return false;
    // Side planes through the eye: |x| against the half-widths of the frustum at that depth.
    const float ty = 1.0f / view.projection.at(1, 1), tx = 1.0f / view.projection.at(0, 0);
    if (std::fabs(v.x) - d * tx > radius * std::sqrt(1 + tx * tx)) return false;
    if (std::fabs(v.y) - d * ty > radius * std::sqrt(1 + ty * ty)) return false;
    return true;
}

}  // namespace kr
