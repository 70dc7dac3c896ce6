/*
 * Checks ray casts against box colliders: the nearest hit wins, subject to layer mask, range and
 * direction, and boxes follow the pose and active state of their node. Tiles are roots in the
 * shared World, which is cleared after each test.
 */
#include "engine/physics.h"

#include <gtest/gtest.h>

#include "engine/world.h"

namespace dw {
namespace {

class PhysicsTest : public ::testing::Test {
  protected:
    void TearDown() override { World::Get().Clear(); }
    // The collider keeps its default size, a unit cube centred on the node: a tile at x 3 is
    // struck at 2.5.
    Node* Tile(const std::string& name, Vec3 pos, int layer) {
        Node* n = World::Get().CreateRoot(name);
        n->SetLocalPosition(pos);
        n->SetLayer(layer);
        n->AddComponent<BoxCollider>();
        return n;
    }
};

TEST_F(PhysicsTest, RayStrikesTheNearestBoxOnTheMaskedLayersWithinRange) {
    Tile("far", {5, 0, 0}, 8);
    Tile("near", {3, 0, 0}, 8);
    // Closest to the origin, but its layer is outside the mask 1 << 8. The last cast gives no mask
    // and strikes it.
    Tile("other", {2, 0, 0}, 4);
    auto hit = Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, 1 << 8);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node->name(), "near");
    EXPECT_NEAR(hit->point.x, 2.5f, 1e-5f);
    EXPECT_NEAR(hit->distance, 2.5f, 1e-5f);

    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 2.0f, 1 << 8)) << "beyond the maximum distance";
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {-1, 0, 0}, 100, 1 << 8)) << "behind the ray";
    EXPECT_EQ(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100)->node->name(), "other");
}

TEST_F(PhysicsTest, BoxesTurnAndScaleWithTheirNodeAndInactiveOnesAreSkipped) {
    Node* plank = Tile("plank", {0, 0, 4}, 8);
    // The box is 4 long in z. Yaw 90 lays that length along x, from -2 to 2, and leaves a width of
    // 1 in z, from 3.5 to 4.5.
    plank->SetLocalScale({1, 1, 4});
    plank->SetLocalEulerAngles({0, 90, 0});  // now long along x
    auto hit = Physics::Raycast({-10, 0, 4}, {1, 0, 0}, 100, 1 << 8);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.x, -2.0f, 1e-4f);
    Vec3 lo, hi;
    Physics::WorldBounds(*plank->GetComponent<BoxCollider>(), &lo, &hi);
    EXPECT_NEAR(lo.x, -2.0f, 1e-4f);
    EXPECT_NEAR(hi.z, 4.5f, 1e-4f);
    plank->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({-10, 0, 4}, {1, 0, 0}, 100, 1 << 8));
}

}  // namespace
}  // namespace dw
