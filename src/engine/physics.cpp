/*
 * Casts rays by walking the node tree from each root and testing box colliders in their own local
 * space. Raycast normalizes the direction, Visit carries the best hit so far through the
 * recursion, and RayBox does the slab test.
 */
#include "engine/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/world.h"

namespace dw {

namespace {

// Slab test in the box's local space; returns the entry parameter along the ray.
std::optional<float> RayBox(const Vec3& o, const Vec3& d, const Vec3& min, const Vec3& max) {
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to this pair of faces never crosses them, so it misses unless it starts
        // between them; dividing by d would be meaningless here.
        if (std::fabs(d[axis]) < 1e-12f) {
            if (o[axis] < min[axis] || o[axis] > max[axis]) return std::nullopt;
            continue;
        }
        // For a box from -0.5 to 0.5, a start at -3 and direction 1, the slab is entered at 2.5
        // and left at 3.5. The ray hits when the latest entry comes no later than the earliest
        // exit.
        float t1 = (min[axis] - o[axis]) / d[axis];
        float t2 = (max[axis] - o[axis]) / d[axis];
        if (t1 > t2) std::swap(t1, t2);
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return std::nullopt;
    }
    if (tNear < 0.0f) return std::nullopt;
    return tNear;
}

void Visit(Node* node, const Vec3& origin, const Vec3& dir, float maxDistance, int mask,
           std::optional<RaycastHit>& best) {
    // Returning here drops the whole subtree, whereas a layer outside the mask skips only this
    // node's own colliders.
    if (!node->activeSelf() || node->isDestroyed()) return;
    if (mask & (1 << (node->layer() & 31))) {
        for (auto& c : node->components()) {
            auto* box = dynamic_cast<BoxCollider*>(c.get());
            if (!box || !box->enabled() || box->destroyed()) continue;
            const Mat4 toLocal = node->worldToLocal();
            const Vec3 o = Vec3(toLocal * Vec4(origin, 1.0f));
            // The direction has w = 0, so translation leaves it alone. It is not normalized again,
            // since under a scaled node its length differs from 1 while t stays the same in both
            // spaces.
            const Vec3 d = Vec3(toLocal * Vec4(dir, 0.0f));
            const Vec3 half = box->size * 0.5f;
            auto t = RayBox(o, d, box->center - half, box->center + half);
            if (!t) continue;
            const Vec3 point = node->TransformPoint(o + d * *t);
            const float distance = glm::length(point - origin);
            if (distance > maxDistance) continue;
            // The strict comparison keeps the first collider visited when two are equally far.
            if (!best || distance < best->distance) best = RaycastHit{node, point, distance};
        }
    }
    for (auto& child : node->children()) Visit(child.get(), origin, dir, maxDistance, mask, best);
}

}  // namespace

std::optional<RaycastHit> Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                           int layerMask) {
    const float len = glm::length(direction);
    if (len <= 0.0f) return std::nullopt;
    const Vec3 dir = direction / len;
    std::optional<RaycastHit> best;
    World::Get().ForEachRoot([&](Node* root) { Visit(root, origin, dir, maxDistance, layerMask, best); });
    return best;
}

void Physics::WorldBounds(const BoxCollider& collider, Vec3* min, Vec3* max) {
    const Node* node = collider.node();
    const Vec3 half = collider.size * 0.5f;
    Vec3 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick the signs: i = 5 is binary 101 and gives +x, -y, +z.
        const Vec3 corner = collider.center + Vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                                   (i & 4) ? half.z : -half.z);
        const Vec3 w = node ? node->TransformPoint(corner) : corner;
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    *min = lo;
    *max = hi;
}

}  // namespace dw
