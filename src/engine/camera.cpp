/*
 * Finds the scene's main camera and turns a camera's node pose and settings into view and
 * projection matrices. The search result is cached against the world's change count.
 * WorldToScreenPoint chains both matrices, so the projection has to keep the left-handed axes that
 * the view matrix is built with.
 */
#include "engine/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/tween/value_tween.h"
#include "engine/world.h"

namespace dw {

namespace {
// Depth first, a node before its children. An inactive node hides its whole subtree, while a node
// with another name is passed over but still searched below.
Camera* FindCamera(Node* node, bool byName) {
    if (!node->activeSelf() || node->isDestroyed()) return nullptr;
    if (!byName || node->name() == "Main Camera")
        if (auto* c = node->GetComponent<Camera>(); c && c->enabled()) return c;
    for (auto& child : node->children())
        if (Camera* c = FindCamera(child.get(), byName)) return c;
    return nullptr;
}
}  // namespace

Camera* Camera::main() {
    // Looked up again only after the tree changed.
    static std::uint64_t foundAt = 0;
    static Camera* found = nullptr;
    World& world = World::Get();
    if (foundAt == world.changeCount()) return found;
    found = nullptr;
    for (bool byName : {true, false}) {
        world.ForEachRoot([&](Node* root) { return (found = FindCamera(root, byName)) != nullptr; });
        if (found) break;
    }
    // Stored even when nothing was found, so a scene without a camera is not searched again until
    // the count moves.
    foundAt = world.changeCount();
    return found;
}

Mat4 Camera::ViewMatrix() const {
    // Left-handed, looking along the node's +z.
    const Vec3 eye = node()->position();
    const Quat rot = node()->rotation();
    const Vec3 forward = rot * Vec3(0, 0, 1);
    const Vec3 up = rot * Vec3(0, 1, 0);
    return glm::lookAtLH(eye, eye + forward, up);
}

// With size 5, keepsWidthOfAspect 1.6 and aspect 0.8 the half height becomes 10, and the half
// width 10 * 0.8 = 8 equals the 5 * 1.6 of the wider screen.
float Camera::OrthographicHalfHeight(float aspect) const {
    if (keepsWidthOfAspect > 0.0f && aspect > 0.0f && aspect < keepsWidthOfAspect)
        return orthographicSize * keepsWidthOfAspect / aspect;
    return orthographicSize;
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    if (orthographic) {
        const float h = OrthographicHalfHeight(aspect);
        const float w = h * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

Vec2 Camera::WorldToScreenPoint(const Vec3& world, int screenWidth, int screenHeight) const {
    const float aspect = screenHeight > 0 ? static_cast<float>(screenWidth) / screenHeight : 1.0f;
    const Vec4 clip = ProjectionMatrix(aspect) * ViewMatrix() * Vec4(world, 1.0f);
    if (clip.w == 0.0f) return Vec2(0.0f);
    const Vec3 ndc = Vec3(clip) / clip.w;
    return Vec2((ndc.x * 0.5f + 0.5f) * screenWidth, (ndc.y * 0.5f + 0.5f) * screenHeight);
}

TweenPtr DoOrthoSize(Camera* camera, float size, double duration) {
    // Both lambdas hold the bare pointer, so the camera must exist whenever the tween reads or
    // writes the size.
    return To<float>([camera] { return camera->orthographicSize; },
                     [camera](const float& v) { camera->orthographicSize = v; }, size, duration, camera);
}

}  // namespace dw
