// Ray casts against box colliders on numbered layers.
#pragma once

#include <optional>

#include "engine/math.h"
#include "engine/node.h"

namespace dw {

// An axis-aligned box in its node's local space; it turns and scales with the node.
class BoxCollider : public ComponentOf<BoxCollider> {
  public:
    Vec3 center{0.0f};
    Vec3 size{1.0f};
};

struct RaycastHit {
    Node* node = nullptr;
    Vec3 point{0.0f};
    float distance = 0.0f;
};

class Physics {
  public:
    static constexpr int kAllLayers = ~0;

    // The nearest collider of an active node on a layer in `layerMask` that the ray from
    // `origin` along `direction` meets within `maxDistance`. A ray that starts inside a box
    // does not strike that box.
    static std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                             int layerMask = kAllLayers);

    // The collider's box in world space as an axis-aligned min and max.
    static void WorldBounds(const BoxCollider& collider, Vec3* min, Vec3* max);
};

}  // namespace dw
