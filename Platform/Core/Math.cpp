/*
 * Rotation and movement helpers over GLM, taking and returning degrees but computing in radians.
 * Euler and EulerAngles assume the same rotation order, so they must change together.
 */
#include "Platform/Core/Math.h"

#include <cmath>

namespace Platform::Math {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    float len = glm::length(axis);
    if (len < 1e-9f) return Identity();
    return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quaternion Euler(const Vector3& degrees) {
    Quaternion qx = glm::angleAxis(degrees.x * kDeg2Rad, kRight);
    Quaternion qy = glm::angleAxis(degrees.y * kDeg2Rad, kUp);
    Quaternion qz = glm::angleAxis(degrees.z * kDeg2Rad, kForward);
    // Applied to a vector, this turns about z first, then x, then y.
    return qy * qx * qz;
}

namespace {
float Wrap360(float degrees) {
    float r = std::fmod(degrees, 360.f);
    if (r < 0.f) r += 360.f;
    // A tiny negative such as -0.000001 rounds to exactly 360 in the addition above; this brings
    // it back to 0.
    if (r >= 360.f) r -= 360.f;
    return r;
}
}  // namespace

Vector3 EulerAngles(const Quaternion& qIn) {
    // R = Ry * Rx * Rz. Row/column terms of the rotation matrix give the three angles:
    // m[2][1] (row 1 of column 2) = -sin(x).
    Quaternion q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);
    float sx = -m[2][1];
    sx = sx > 1.f ? 1.f : (sx < -1.f ? -1.f : sx);
    float x = std::asin(sx);
    float y, z;
    // Beyond about 89.2 degrees of x, cos(x) nears zero and with it both arguments of each atan2.
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put the whole turn about the vertical into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    return Vector3(Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg));
}

Quaternion Lerp(const Quaternion& a, const Quaternion& bIn, float t) {
    t = Clamp01(t);
    // A quaternion and its negative are the same rotation; flipping the sign makes the blend take
    // the shorter way round.
    Quaternion b = glm::dot(a, bIn) < 0.f ? -bIn : bIn;
    Quaternion r(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    float len = glm::length(r);
    return len < 1e-9f ? Identity() : r / len;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& bIn, float t) {
    t = Clamp01(t);
    Quaternion b = glm::dot(a, bIn) < 0.f ? -bIn : bIn;
    return glm::normalize(glm::slerp(a, b, t));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = d > 1.f ? 1.f : d;
    // The dot product is the cosine of half the angle: 90 degrees apart gives about 0.7071, whose
    // acos is 45 degrees.
    return 2.f * std::acos(d) * kRad2Deg;
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float len = glm::length(d);
    // Returning the target itself prevents overshoot: from 0 to 10 in steps of 3 gives 3, 6, 9,
    // 10.
    if (len <= maxDelta || len < 1e-9f) return target;
    return current + d / len * maxDelta;
}

}  // namespace Platform::Math
