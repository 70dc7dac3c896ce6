#include "engine/math.h"

#include <algorithm>
#include <cmath>

namespace dw {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
}  // namespace

Quat QuatFromEuler(const Vec3& e) {
    const Quat qx = glm::angleAxis(e.x * kDegToRad, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(e.y * kDegToRad, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(e.z * kDegToRad, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

float NormalizeAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360.0f;
    // Values a hair below 360 read as 0, so that -0.00001 does not become 359.99999.
    if (a >= 360.0f - 1e-4f) a = 0.0f;
    if (a < 1e-4f) a = 0.0f;
    return a;
}

float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

Vec3 EulerFromQuat(const Quat& qIn) {
    // R = Ry * Rx * Rz; glm matrices are column-major, m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    auto r = [&](int row, int col) { return m[col][row]; };
    const float sx = std::clamp(-r(1, 2), -1.0f, 1.0f);
    float x, y, z;
    if (std::fabs(sx) < 0.99999f) {
        x = std::asin(sx);
        y = std::atan2(r(0, 2), r(2, 2));
        z = std::atan2(r(1, 0), r(1, 1));
    } else {
        // Looking straight up or down: y and z turn about the same axis, put it all in y.
        x = sx > 0 ? 3.14159265358979323846f / 2 : -3.14159265358979323846f / 2;
        y = std::atan2(-r(2, 0), r(0, 0));
        z = 0.0f;
    }
    return Vec3(NormalizeAngle(x * kRadToDeg), NormalizeAngle(y * kRadToDeg), NormalizeAngle(z * kRadToDeg));
}

bool NearlyEqual(const Vec3& a, const Vec3& b, float eps) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

}  // namespace dw
