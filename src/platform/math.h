#pragma once
// Vectors, colours and rotations. y is up, +z is forward, units are metres, angles are degrees.
// A heading θ about the vertical axis means forward = (sin θ, 0, cos θ). Euler angles apply z, then x,
// then y.
#include <cmath>
#include <cstring>

namespace kr {

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
    Vec3& operator+=(Vec3 b) { return *this = *this + b; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    Vec3 Normalized() const;
};

inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }
inline Vec3 Vec3::Normalized() const {
    float l = Length();
    return l > 1e-9f ? *this / l : Vec3{};
}

// Red, green, blue, alpha in 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(Color a, Color b) = default;
    static Color White() { return {1, 1, 1, 1}; }
    static Color Black() { return {0, 0, 0, 1}; }
};

// Blends each channel linearly; the factor is clamped to 0..1.
Color LerpColor(Color a, Color b, float t);
// a + (b − a)·(3t² − 2t³) with t clamped to 0..1.
float SmoothStep(float a, float b, float t);
// Triangle wave over [0, length]: rises from 0 to length and falls back, period 2·length.
float PingPong(float t, float length);
// Floating-point remainder that keeps the sign of x (like fmod), as float.
inline float Repeat(float t, float length) { return t - std::floor(t / length) * length; }

struct Quat {
    float w = 1, x = 0, y = 0, z = 0;
    static Quat Identity() { return {}; }
    static Quat AngleAxis(float degrees, Vec3 axis);
    // Builds the rotation that applies z, then x, then y (degrees).
    static Quat FromEuler(Vec3 degrees);
    // The Euler angles (degrees) of this rotation, each in [0, 360).
    Vec3 ToEuler() const;
    // The rotation whose forward (+z) points along `forward`, with `up` as close to up as it can be.
    static Quat LookRotation(Vec3 forward, Vec3 up = {0, 1, 0});
    Quat Inverse() const { return {w, -x, -y, -z}; }
    Quat Normalized() const;
    Vec3 Rotate(Vec3 v) const;
    friend Quat operator*(Quat a, Quat b);
};

// The small rotation maths sits here so that callers inline it: everything that moves calls it many
// times a step. The same operations in the same order give the same bits as a call would.
inline Quat Quat::Normalized() const {
    float l = std::sqrt(w * w + x * x + y * y + z * z);
    if (l < 1e-12f) return Identity();
    return {w / l, x / l, y / l, z / l};
}

inline Vec3 Quat::Rotate(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = Cross(u, v) * 2.0f;
    return v + t * w + Cross(u, t);
}

inline Quat operator*(Quat a, Quat b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

// The same bits, unlike ==, which takes −0 for +0 and a NaN for unequal to itself. What keeps the result of
// a pure function for inputs seen before compares them with this, so the result is the one a new call
// would give. For floats and structs of them with no padding (Vec3, Quat, a physics pose): bytes that no
// member holds would make equal values look different, never different ones look equal.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace kr
