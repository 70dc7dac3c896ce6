// Vector and rotation types shared by the whole engine.
// Coordinates are left-handed with y up; Euler angles are degrees applied z, then x, then y.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace dw {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// A colour with components in [0, 1]; alpha in w.
using Color = glm::vec4;

// Quaternion from Euler angles in degrees: z first, then x, then y.
Quat QuatFromEuler(const Vec3& eulerDegrees);

// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 EulerFromQuat(const Quat& q);

// An angle in degrees brought into [0, 360).
float NormalizeAngle(float degrees);

// The shortest signed difference to - from, in (-180, 180].
float DeltaAngle(float from, float to);

inline Quat QuatIdentity() {
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// True when the two vectors differ by at most eps in every component.
bool NearlyEqual(const Vec3& a, const Vec3& b, float eps = 1e-4f);

}  // namespace dw
