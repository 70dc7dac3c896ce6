/*
 * Checks the node tree: conversion between local and world poses, moving nodes between parents,
 * lookup by index, name and path, and the active state taken from ancestors. The tests build their
 * nodes in the one World that World::Get returns, and the fixture clears it after each test so
 * that roots left by one cannot be found by the next. Expected poses are worked out by hand and
 * compared within a tolerance, because they pass through rotations in float arithmetic.
 */
#include "engine/node.h"

#include <gtest/gtest.h>

#include "engine/world.h"

namespace dw {
namespace {

class NodeTest : public ::testing::Test {
  protected:
    // Runs even when an assertion ended the test early, so the shared world is emptied in that
    // case too.
    void TearDown() override { World::Get().Clear(); }
    World& world = World::Get();
};

// Compares each axis by itself so that a failure names the one that is off.
void ExpectVec(const Vec3& actual, const Vec3& expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps) << "x";
    EXPECT_NEAR(actual.y, expected.y, eps) << "y";
    EXPECT_NEAR(actual.z, expected.z, eps) << "z";
}

TEST_F(NodeTest, EulerAnglesApplyZThenXThenYAndReadBackInRange) {
    struct Case {
        Vec3 set, readBack;
    };
    // Angles come back wrapped into one turn: -30 as 330, 370 as 10 and 725 as 5. With x at 90 the
    // y and z turns share an axis and cannot be told apart, so that case leaves both at 0.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},     {{90, 0, 0}, {90, 0, 0}},      {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, -90}, {0, 0, 270}}, {{30, 45, 60}, {30, 45, 60}},  {{-30, 370, 725}, {330, 10, 5}},
        {{0, 180, 0}, {0, 180, 0}}, {{10, -180, 0}, {10, 180, 0}},
    };
    for (const Case& c : cases) {
        Node* n = world.CreateRoot("n");
        n->SetLocalEulerAngles(c.set);
        ExpectVec(n->localEulerAngles(), c.readBack, 2e-3f);
        const Vec3 e = n->localEulerAngles();
        // The upper bound is strict. Adding 360 to a tiny negative angle such as -1e-6 rounds to
        // exactly 360 in a float, which must not be returned.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
    }
    // z first, then x, then y: a point on +x turned by z 90 goes to +y, then x 90 takes +y to +z,
    // then y 90 takes +z to +x.
    Node* n = world.CreateRoot("order");
    n->SetLocalEulerAngles({90, 90, 90});
    ExpectVec(n->TransformPoint({1, 0, 0}), {1, 0, 0});
    // The three turns above bring +x back to itself, as no turn at all would, so single turns
    // check the directions.
    n->SetLocalEulerAngles({0, 0, 90});
    ExpectVec(n->TransformPoint({1, 0, 0}), {0, 1, 0});
    n->SetLocalEulerAngles({90, 0, 0});
    ExpectVec(n->TransformPoint({0, 1, 0}), {0, 0, 1});
}

TEST_F(NodeTest, WorldPoseUnderRotatedAndScaledParents) {
    Node* root = world.CreateRoot("root");
    root->SetLocalPosition({10, 0, 0});
    root->SetLocalEulerAngles({0, 90, 0});
    root->SetLocalScale({2, 2, 2});
    Node* child = root->CreateChild("child");
    child->SetLocalPosition({1, 0, 0});
    child->SetLocalEulerAngles({0, 90, 0});
    // Yaw 90 takes +x to -z; scale 2 doubles it.
    ExpectVec(child->position(), {10, 0, -2});
    ExpectVec(child->eulerAngles(), {0, 180, 0});
    ExpectVec(child->lossyScale(), {2, 2, 2});

    // The target is (0, 4, 0) away from the root. Yaw leaves y alone and the parent's scale of 2
    // halves the distance, giving a local y of 2.
    child->SetPosition({10, 4, 0});
    ExpectVec(child->localPosition(), {0, 2, 0});
    // Facing world zero under a parent turned by 90 takes a local yaw of -90, read back as 270.
    child->SetEulerAngles({0, 0, 0});
    ExpectVec(child->localEulerAngles(), {0, 270, 0});
    ExpectVec(child->InverseTransformPoint(child->position()), {0, 0, 0});
}

TEST_F(NodeTest, ReparentKeepsOrDropsTheWorldPose) {
    Node* a = world.CreateRoot("A");
    a->SetLocalPosition({5, 0, 0});
    a->SetLocalEulerAngles({0, 0, 90});
    // The z turn of 90 puts this stretched x axis along world y. The node moved here later is only
    // yawed, so its own y lies on that same axis and a scale of 0.5 there undoes the stretch
    // without skew.
    a->SetLocalScale({2, 1, 1});
    Node* b = world.CreateRoot("B");
    b->SetLocalPosition({0, 0, 3});
    Node* n = b->CreateChild("n");
    n->SetLocalPosition({1, 1, 0});
    n->SetLocalEulerAngles({0, 45, 0});

    const Vec3 worldPos = n->position();
    const Quat worldRot = n->rotation();
    n->SetParent(a, true);
    EXPECT_EQ(n->parent(), a);
    ExpectVec(n->position(), worldPos);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::fabs(glm::dot(n->rotation(), worldRot)), 1.0f, 1e-5f);
    ExpectVec(n->lossyScale(), {1, 1, 1});

    // Under A this is (0.5, 4, 3): the world offset (-4, 1, 3) turned back by 90 is (1, 4, 3), and
    // x is halved by the scale.
    const Vec3 local = n->localPosition();
    n->SetParent(b, false);
    ExpectVec(n->localPosition(), local);
    ExpectVec(n->position(), local + Vec3(0, 0, 3));

    // To the top level and back keeps the pose as well.
    n->SetParent(nullptr, true);
    EXPECT_EQ(n->parent(), nullptr);
    ExpectVec(n->position(), local + Vec3(0, 0, 3));
    // A node without a parent is a root, so its bare name is now a full path.
    EXPECT_EQ(world.FindByPath("n"), n);
}

TEST_F(NodeTest, ChildrenByIndexNameAndPath) {
    Node* root = world.CreateRoot("AllLevel");
    Node* map = root->CreateChild("Map_1");
    Node* cell = map->CreateChild("Floor_1_3");
    Node* twin = map->CreateChild("Floor_1_3");
    Node* tree = cell->CreateChild("SmallTree");
    tree->CreateChild("CentralAxis")->CreateChild("shugan1");

    EXPECT_EQ(map->GetChild(0), cell);
    EXPECT_EQ(map->GetChild(1), twin);
    // An index past the end or below zero gives null, so callers can probe without checking the
    // count first.
    EXPECT_EQ(map->GetChild(2), nullptr);
    EXPECT_EQ(map->GetChild(-1), nullptr);
    EXPECT_EQ(map->FindChild("Floor_1_3"), cell) << "the first of two equal names";
    EXPECT_EQ(tree->Find("CentralAxis/shugan1")->name(), "shugan1");
    EXPECT_EQ(tree->Find("CentralAxis/missing"), nullptr);
    // The full path starts at the root's name, while Find takes a path relative to the node and
    // leaves out that node's own name.
    EXPECT_EQ(tree->Find("CentralAxis/shugan1")->HierarchyPath(),
              "AllLevel/Map_1/Floor_1_3/SmallTree/CentralAxis/shugan1");
    EXPECT_EQ(world.FindByPath("AllLevel/Map_1/Floor_1_3/SmallTree"), tree);
    EXPECT_EQ(world.FindByPath("AllLevel/Nope"), nullptr);
    EXPECT_EQ(twin->siblingIndex(), 1);
    twin->SetSiblingIndex(0);
    EXPECT_EQ(map->GetChild(0), twin);
}

TEST_F(NodeTest, ActiveInHierarchyFollowsAncestors) {
    Node* root = world.CreateRoot("root");
    Node* mid = root->CreateChild("mid");
    Node* leaf = mid->CreateChild("leaf");
    mid->SetActive(false);
    EXPECT_TRUE(leaf->activeSelf());
    EXPECT_FALSE(leaf->activeInHierarchy());
    mid->SetActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());
    // Once moved, the leaf answers to root and no longer to mid.
    leaf->SetParent(root);
    root->SetActive(false);
    EXPECT_FALSE(leaf->activeInHierarchy());
}

TEST_F(NodeTest, ANodeCannotGoUnderItsOwnSubtree) {
    Node* root = world.CreateRoot("root");
    Node* child = root->CreateChild("child");
    // The call is ignored and both links stay as they were. A loop of parents would leave any walk
    // up to the root without an end.
    root->SetParent(child);
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(child->parent(), root);
}

}  // namespace
}  // namespace dw
