#pragma once
// Vectors, quaternions and the Euler-angle convention the game uses: a left-handed, y-up,
// z-forward world; Euler angles in degrees, applied z first, then x, then y.

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Platform {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

namespace Math {

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

inline const Vector3 kForward{0.f, 0.f, 1.f};
inline const Vector3 kUp{0.f, 1.f, 0.f};
inline const Vector3 kRight{1.f, 0.f, 0.f};

/// The identity rotation.
inline Quaternion Identity() { return Quaternion(1.f, 0.f, 0.f, 0.f); }

/// Rotation of `degrees` about `axis` (the axis need not be normalised; a zero axis gives identity).
Quaternion AngleAxis(float degrees, const Vector3& axis);

/// Rotation from Euler angles in degrees: z about the z axis, then x about x, then y about y.
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }

/// The Euler angles (degrees, each in [0, 360)) of a rotation, inverse of Euler.
Vector3 EulerAngles(const Quaternion& q);

/// Normalised linear blend of two rotations, taking the short way (factor clamped to 0..1).
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
/// Spherical blend of two rotations, taking the short way (factor clamped to 0..1).
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);

/// Angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);

inline float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
inline float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }
/// Moves `current` toward `target` by at most `maxDelta`.
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);

}  // namespace Math
}  // namespace Platform
