#pragma once
// 4x4 matrices for the renderer, column-major as GLSL reads them.
#include <cmath>

#include "platform/math.h"

namespace kr {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    friend Mat4 operator*(const Mat4& a, const Mat4& b) {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
                r.at(row, c) = s;
            }
        return r;
    }
    Vec3 TransformPoint(Vec3 p) const {
        float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
        Vec3 r{at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
               at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
               at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
        return std::fabs(w) > 1e-12f ? r / w : r;
    }

    // Position, rotation and scale, applied scale first: the same placement as Transform::TransformPoint.
    static Mat4 Trs(Vec3 position, Quat rotation, Vec3 scale) {
        Vec3 x = rotation.Rotate({scale.x, 0, 0});
        Vec3 y = rotation.Rotate({0, scale.y, 0});
        Vec3 z = rotation.Rotate({0, 0, scale.z});
        Mat4 r;
        float cols[4][3] = {
            {x.x, x.y, x.z}, {y.x, y.y, y.z}, {z.x, z.y, z.z}, {position.x, position.y, position.z}};
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 3; ++row) r.at(row, c) = cols[c][row];
        return r;
    }
    // The camera's view: world to camera space. The world is left-handed (x right, y up, z forward) and GL's
    // eye space looks down -z, so camera z is negated; that mirror turns triangle winding round.
    static Mat4 View(Vec3 position, Quat rotation) {
        Quat inv = rotation.Inverse();
        Vec3 x = inv.Rotate({1, 0, 0}), y = inv.Rotate({0, 1, 0}), z = inv.Rotate({0, 0, 1});
        Vec3 t = inv.Rotate(-position);
        Mat4 r;
        float rows[3][4] = {{x.x, y.x, z.x, t.x}, {x.y, y.y, z.y, t.y}, {-x.z, -y.z, -z.z, -t.z}};
        for (int row = 0; row < 3; ++row)
            for (int c = 0; c < 4; ++c) r.at(row, c) = rows[row][c];
        return r;
    }
    // Vertical field of view in degrees.
    static Mat4 Perspective(float fovDegrees, float aspect, float nearClip, float farClip) {
        float f = 1.0f / std::tan(fovDegrees * 3.14159265f / 360.0f);
        Mat4 r;
        r.at(0, 0) = f / aspect;
        r.at(1, 1) = f;
        r.at(2, 2) = (farClip + nearClip) / (nearClip - farClip);
        r.at(2, 3) = 2 * farClip * nearClip / (nearClip - farClip);
        r.at(3, 2) = -1;
        r.at(3, 3) = 0;
        return r;
    }
};

}  // namespace kr
