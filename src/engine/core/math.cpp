#include "platform/math.h"

#include <algorithm>

namespace kr {

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

// Brings an angle into 0 to 360: -90 becomes 270. Values within 1e-4 of 360 snap to 0, so a tiny
// negative rounding error does not read as almost a full turn.
float Wrap360(float degrees) {
    float w = std::fmod(degrees, 360.0f);
    if (w < 0) w += 360.0f;
    if (w >= 360.0f - 1e-4f) w = 0;
    return w;
}
}  // namespace

Color LerpColor(Color a, Color b, float t) {
    t = Clamp01(t);
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

float SmoothStep(float a, float b, float t) {
    t = Clamp01(t);
    return a + (b - a) * (3 * t * t - 2 * t * t * t);
}

float PingPong(float t, float length) {
    if (length <= 0) return 0;
    float r = Repeat(t, length * 2);
    // Folds the doubled range back on itself: with length 2, r = 3 gives 2 - |3 - 2| = 1.
    return length - std::fabs(r - length);
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    float h = degrees * kDeg * 0.5f;
    float s = std::sin(h);
    return {std::cos(h), n.x * s, n.y * s, n.z * s};
}

Quat Quat::FromEuler(Vec3 e) {
    // z first, then x, then y: q = qy · qx · qz.
    return AngleAxis(e.y, {0, 1, 0}) * AngleAxis(e.x, {1, 0, 0}) * AngleAxis(e.z, {0, 0, 1});
}

Vec3 Quat::ToEuler() const {
    // Rotation matrix of R = Ry · Rx · Rz; read the angles back from its entries.
    Quat q = Normalized();
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float m20 = 2 * (q.x * q.z - q.w * q.y);
    // Rounding can push the entry just past 1, where asin would return NaN.
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Beyond about 89.7 degrees of pitch, the four entries used here shrink towards zero and atan2
    // would return mostly rounding noise.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: z and y turn about the same axis; put it all on y.
        y = std::atan2(-m20, m00);
        z = 0;
    }
    return {Wrap360(x / kDeg), Wrap360(y / kDeg), Wrap360(z / kDeg)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.Length() < 1e-6f) return Identity();
    Vec3 r = Cross(up, f).Normalized();
    // With up parallel to forward the cross product vanishes, so the z axis stands in: forward (0,
    // 1, 0) then gives r = (-1, 0, 0).
    if (r.Length() < 1e-6f) r = Cross({0, 0, 1}, f).Normalized();
    Vec3 u = Cross(f, r);
    // Columns r, u, f form the rotation matrix; convert it to a quaternion.
    float trace = r.x + u.y + f.z;
    Quat q;
    // Each branch divides by four times the component it takes from the square root, chosen so
    // that it is not near zero. A half turn about y has trace -1 and w = 0, which would divide by
    // zero here; the u.y branch gets s = 4 and y = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1) * 2;
        q = {0.25f * s, (u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s};
    } else if (r.x > u.y && r.x > f.z) {
        float s = std::sqrt(1 + r.x - u.y - f.z) * 2;
        q = {(u.z - f.y) / s, 0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s};
    } else if (u.y > f.z) {
        float s = std::sqrt(1 + u.y - r.x - f.z) * 2;
        q = {(f.x - r.z) / s, (u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s};
    } else {
        float s = std::sqrt(1 + f.z - r.x - u.y) * 2;
        q = {(r.y - u.x) / s, (f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s};
    }
    return q.Normalized();
}

}  // namespace kr
