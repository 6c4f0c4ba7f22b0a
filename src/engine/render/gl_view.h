#pragma once
// What one frame of the world is seen with: the camera's matrices and the scene's light and fog.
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
    Color lightColor{1, 0.95f, 0.85f, 1};       // colour times intensity
    Color ambient{0.45f, 0.47f, 0.52f, 1};
    Color fogColor{0.75f, 0.82f, 0.9f, 1};
    float fogDensity = 0;  // 0: no fog
};

}  // namespace kr
