#include "platform/log_look.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace dw::log_look {

namespace {

Vec3 Column(const Mat4& m, int i) {
    return Vec3(m[i]);
}

// A phase per log from where it lies, so neighbouring logs do not bob in step.
float Phase(const Vec3& p) {
    return std::fmod(std::fabs(p.x * 1.37f + p.z * 2.11f), 6.2831853f);
}

// The log's length-wise axis (its local y) in world space, and its length scale.
Vec3 Axis(const Mat4& world, float* scale) {
    const Vec3 y = Column(world, 1);
    const float len = glm::length(y);
    if (scale) *scale = len;
    return len > 1e-6f ? y / len : Vec3(0, 1, 0);
}

}  // namespace

bool Floats(const Mat4& world) {
    // On land a log's centre is at the tile top or higher; in the sea it floats at the water
    // level and dips lower while it falls in.
    return Column(world, 3).y < kGroundY - 0.12f;
}

Mat4 DrawnPose(const Mat4& world, double time) {
    float scale = 1.0f;
    const Vec3 axis = Axis(world, &scale);
    const Vec3 centre = Column(world, 3);
    const float lying = std::sqrt(std::max(0.0f, 1.0f - axis.y * axis.y));
    const float radius = kRadius * glm::length(Column(world, 0));
    if (!Floats(world)) {
        // Lift it out of the tile: its lowest point never goes below the grass.
        const float lowest = centre.y - kHalfLength * scale * std::fabs(axis.y) - radius * lying;
        const float lift = std::max(0.0f, kGroundY - lowest);
        if (lift <= 0.0f || centre.y > kGroundY + 0.3f) return world;
        return glm::translate(Mat4(1.0f), Vec3(0, lift, 0)) * world;
    }
    // Afloat: ride a little above half depth, bob and roll about the length-wise axis.
    const float t = static_cast<float>(time), ph = Phase(centre);
    const float bob = lying * (0.05f + 0.028f * std::sin(t * 1.9f + ph));
    const float roll = lying * 0.07f * std::sin(t * 1.3f + ph * 1.7f);
    Mat4 m = glm::translate(Mat4(1.0f), centre + Vec3(0, bob, 0));
    m = glm::rotate(m, roll, axis);
    m = glm::translate(m, -centre);
    return m * world;
}

int Ripples(const Mat4& world, double time, Mat4 out[kMaxRipples], float alpha[kMaxRipples]) {
    if (!Floats(world)) return 0;
    float scale = 1.0f;
    const Vec3 axis = Axis(world, &scale);
    const float lying = std::sqrt(std::max(0.0f, 1.0f - axis.y * axis.y));
    if (lying < 0.7f) return 0;
    const Vec3 centre = Column(world, 3);
    // Horizontal direction of the log, the ring stretched along it.
    Vec3 along(axis.x, 0, axis.z);
    along = glm::length(along) > 1e-4f ? glm::normalize(along) : Vec3(1, 0, 0);
    const float yaw = std::atan2(-along.z, along.x);
    constexpr float kPeriod = 2.6f;
    const float ph = Phase(centre);
    for (int i = 0; i < kMaxRipples; ++i) {
        float k = std::fmod(static_cast<float>(time) / kPeriod + ph / 6.2831853f + 0.5f * i, 1.0f);
        const float grow = 0.75f + 0.6f * k;
        Mat4 m = glm::translate(Mat4(1.0f), Vec3(centre.x, kWaterY + 0.035f, centre.z));
        m = glm::rotate(m, yaw, Vec3(0, 1, 0));
        m = glm::scale(m, Vec3((kHalfLength * scale + 0.2f) * 1.5f * grow, 1.0f, 0.55f * grow));
        out[i] = m;
        // Fade in quickly, out slowly.
        alpha[i] = 0.55f * std::min(1.0f, k * 6.0f) * (1.0f - k);
    }
    return kMaxRipples;
}

}  // namespace dw::log_look
