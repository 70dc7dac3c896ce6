// Walking along trunks floating in water, and a trunk arriving on top of a floating one: the
// floating trunk makes room or turns, the two end side by side and become one raft.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "game/undo/command_manager.h"
#include "world_fixture.h"

namespace dw::testing {
namespace {

using D = PlayerDirection;

// Same rotation, whichever Euler angles describe it.
void ExpectSameRotation(const Quat& a, const Quat& b) {
    EXPECT_GT(std::fabs(glm::dot(a, b)), 0.9999f);
}

// Where a trunk body's long axis points in the world.
Vec3 LongAxis(Node* body) {
    return body->rotation() * Vec3(0, 1, 0);
}

class WaterTrunkTest : public WorldFixture {
  protected:
    // A model stand-in whose animator knows every state, so that the states played can be read.
    void GiveModel() {
        auto controller = std::make_shared<AnimatorController>();
        for (const char* s : {"Idle", "LeftMove", "RightMove", "JumpUp", "Kick", "Chop", "PushLow",
                              "LogRollIdle", "LookOverEdge", "SitDown", "StandUp", "SitIdle"})
            controller->AddState(s, 5.0, false);
        auto* animator = pm->node()->CreateChild("Model")->AddComponent<Animator>();
        animator->SetController(controller);
        pm->anim = animator;
    }
    // Each move is left a second to play out, as a player waiting for the trunks to settle.
    void Go(const std::vector<D>& moves) {
        for (D d : moves) {
            pm->RoleMove(d);
            Frames(60);
        }
    }
    Node* Root(int i, int j) { return Map("Isle")->At(i, j).Target; }
    Node* Pivot(Node* root) { return root->FindChild("CentralAxis"); }
};

// ---------------------------------------------------------------------------------------------
// Walking along floating trunks.
//
// (1,2) floats along the columns (the tree of (1,1) felled Right into the water), (2,2) along the
// rows (the tree of (3,2) felled Down). No map lies beyond the water right of (1,2).

enum Standing { None, OnStump, OnHorizontal, OnVertical };

struct WalkCase {
    const char* name;
    std::vector<D> path;  // from (4,2), after both trees are down
    D probe;
    const char* state;
    int x, y;
    Standing standing;
    bool recorded;
    float height;  // where the player stands once the step has played
};

const std::vector<D> kToStump = {D::Left, D::Left, D::Down, D::Down, D::Down, D::Right};
std::vector<D> Then(std::vector<D> a, const std::vector<D>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
const std::vector<D> kOnHorizontal = Then(kToStump, {D::Right});
const std::vector<D> kOnVertical = Then(kOnHorizontal, {D::Top});
const std::vector<D> kBelowHorizontal = {D::Left, D::Left, D::Down,  D::Down,
                                         D::Down, D::Down, D::Right, D::Right};
const std::vector<D> kBesideVertical = {D::Right, D::Down, D::Down};

class WalkAlongTest : public WaterTrunkTest, public ::testing::WithParamInterface<WalkCase> {
  protected:
    void BuildChannel() {
        Build({Level("Isle", {".....", ".t~~.", ".~~..", "..t..", "....."})}, {"Isle", 1, 0});
        GiveModel();
        Go({D::Right, D::Top, D::Top, D::Top, D::Right, D::Right, D::Down});
        ASSERT_EQ(Map("Isle")->At(1, 2).Type, FloorType::HorizontalWaterTrunk);
        ASSERT_EQ(Map("Isle")->At(2, 2).Type, FloorType::VerticalWaterTrunk);
    }
};

void ExpectStanding(const PlayerManager& pm, Standing s) {
    EXPECT_EQ(pm.isStump, s == OnStump);
    EXPECT_EQ(pm.isHorizontalWaterTrunk, s == OnHorizontal);
    EXPECT_EQ(pm.isVerticalWaterTrunk, s == OnVertical);
    EXPECT_FALSE(pm.isTrunk);
    EXPECT_FALSE(pm.isRaft);
}

TEST_P(WalkAlongTest, FlagDirectionAndNextCellDecideTheStep) {
    const WalkCase& c = GetParam();
    BuildChannel();
    Go(c.path);
    const int fromX = pm->nowX, fromY = pm->nowY;
    const Vec3 from = pm->node()->localPosition();
    const bool wasStump = pm->isStump, wasH = pm->isHorizontalWaterTrunk, wasV = pm->isVerticalWaterTrunk;
    const size_t records = Records();

    pm->RoleMove(c.probe);
    EXPECT_EQ(State(), c.state);
    EXPECT_EQ(pm->nowX, c.x);
    EXPECT_EQ(pm->nowY, c.y);
    ExpectStanding(*pm, c.standing);
    EXPECT_EQ(Records(), records + (c.recorded ? 1 : 0));
    Frames(18);
    EXPECT_NEAR(pm->node()->localPosition().y, c.height, 1e-4f);
    EXPECT_EQ(Map("Isle")->At(1, 2).Type, FloorType::HorizontalWaterTrunk) << "the trunks never change";
    EXPECT_EQ(Map("Isle")->At(2, 2).Type, FloorType::VerticalWaterTrunk);

    if (!c.recorded) return;
    // Undo puts the player back with exactly the flag of the cell returned to: one left over
    // from the undone step would turn the next step into a wobble on dry land.
    Undo();
    EXPECT_EQ(pm->nowX, fromX);
    EXPECT_EQ(pm->nowY, fromY);
    ExpectVec(pm->node()->localPosition(), from);
    EXPECT_EQ(pm->isStump, wasStump);
    EXPECT_EQ(pm->isHorizontalWaterTrunk, wasH);
    EXPECT_EQ(pm->isVerticalWaterTrunk, wasV);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, WalkAlongTest,
    ::testing::Values(
        WalkCase{"StumpRightOntoHorizontal", kToStump, D::Right, "JumpUp", 1, 2, OnHorizontal, true, 0.5f},
        WalkCase{"GroundTopAcrossHorizontal", kBelowHorizontal, D::Top, "LookOverEdge", 0, 2, None, false,
                 0.5f},
        WalkCase{"HorizontalDownOntoGround", kOnHorizontal, D::Down, "LogRollIdle", 1, 2, OnHorizontal, false,
                 0.5f},
        WalkCase{"HorizontalRightIntoWaterOffTheMap", kOnHorizontal, D::Right, "LookOverEdge", 1, 2,
                 OnHorizontal, false, 0.5f},
        WalkCase{"HorizontalTopAlongVertical", kOnHorizontal, D::Top, "JumpUp", 2, 2, OnVertical, true, 0.5f},
        WalkCase{"HorizontalLeftBackOntoStump", kOnHorizontal, D::Left, "JumpUp", 1, 1, OnStump, true, 0.75f},
        WalkCase{"VerticalRightOntoGround", kOnVertical, D::Right, "LogRollIdle", 2, 2, OnVertical, false,
                 0.5f},
        WalkCase{"VerticalLeftIntoWater", kOnVertical, D::Left, "LogRollIdle", 2, 2, OnVertical, false, 0.5f},
        WalkCase{"VerticalDownAcrossHorizontal", kOnVertical, D::Down, "LookOverEdge", 2, 2, OnVertical,
                 false, 0.5f},
        WalkCase{"VerticalTopOntoStump", kOnVertical, D::Top, "JumpUp", 3, 2, OnStump, true, 0.75f},
        WalkCase{"GroundLeftAcrossVertical", kBesideVertical, D::Left, "LookOverEdge", 2, 3, None, false,
                 0.5f}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// A tree falling onto a floating trunk. The tree of (1,1) floats at (1,2) along the columns. The
// tree of (2,2) falls Down across it, so it turns; the tree of (1,3) falls Left along it, so it
// only makes room.

class ArrivalTest : public WaterTrunkTest {
  protected:
    void BuildPond() {
        Build({Level("Isle", {".....", ".t~t.", "..t..", "....."})}, {"Isle", 1, 0});
        GiveModel();
        Go({D::Right});
        ASSERT_EQ(Map("Isle")->At(1, 2).Type, FloorType::HorizontalWaterTrunk);
        floating = Pivot(Root(1, 1));
        floatingBody = floating->FindChild("shugan1");
    }
    // Walks up to the tree and pushes it; the push itself is not waited for.
    void PushTreeOntoTheFloatingTrunk(bool across) {
        if (across)
            Go({D::Top, D::Top, D::Right, D::Right});
        else
            Go({D::Down, D::Right, D::Right, D::Right, D::Right, D::Top});
        arriving = Pivot(Root(across ? 2 : 1, across ? 2 : 3));
        arrivingRoot = arriving->parent();
        arrivingBody = arriving->FindChild("shugan1");
        effect = arrivingBody->FindChild("Effects");
        floatingStart = floating->localPosition();
        floatingRotation = floating->rotation();
        arrivingStart = arriving->localPosition();
        arrivingRotation = arriving->localRotation();
        records = Records();
        pm->RoleMove(across ? D::Down : D::Left);
    }

    Node* floating = nullptr;
    Node* floatingBody = nullptr;
    Node* arriving = nullptr;
    Node* arrivingRoot = nullptr;
    Node* arrivingBody = nullptr;
    Node* effect = nullptr;
    Vec3 floatingStart{0.0f}, arrivingStart{0.0f};
    Quat floatingRotation = QuatIdentity(), arrivingRotation = QuatIdentity();
    size_t records = 0;
};

TEST_F(ArrivalTest, AFloatingTrunkAcrossThePushDipsTurnsAndSurfacesBesideTheArrivingOne) {
    BuildPond();
    PushTreeOntoTheFloatingTrunk(true);
    EXPECT_EQ(Records(), records + 1);
    EXPECT_EQ(Map("Isle")->At(1, 2).Type, FloorType::Raft);
    EXPECT_EQ(Map("Isle")->At(2, 2).Type, FloorType::Stump);

    Frames(18);  // 0.3 s: nothing has happened to it yet
    ExpectVec(floating->localPosition(), floatingStart);
    Frames(18);  // 0.6 s: under water, turned and shifted
    EXPECT_NEAR(floating->localPosition().y, -1.0f, 1e-4f);
    ExpectSameRotation(floating->rotation(), QuatFromEuler({0, -90, 0}) * floatingRotation);
    const float h = pm->trunkHeight;
    EXPECT_NEAR(floating->localPosition().x, floatingStart.x + h / 2 + 0.25f, 1e-4f);
    EXPECT_NEAR(floating->localPosition().z, floatingStart.z - h / 2, 1e-4f);
    Frames(12);  // 0.8 s: afloat again
    EXPECT_NEAR(floating->localPosition().y, -0.25f, 1e-4f);

    // 0.9 s: both lie along the rows in the raft's cell, a trunk's width either side of its middle.
    Frames(6);
    ExpectVec(glm::abs(LongAxis(floatingBody)), {0, 0, 1});
    ExpectVec(glm::abs(LongAxis(arrivingBody)), {0, 0, 1});
    const Vec3 f = floatingBody->position(), a = arrivingBody->position();
    EXPECT_NEAR(f.z, 1.0f, 0.02f);
    EXPECT_NEAR(a.z, 1.0f, 0.02f);
    EXPECT_NEAR(a.x, 2.0f - 0.2f, 0.02f);
    EXPECT_GT(f.x, 2.2f);
    EXPECT_NEAR(f.y, a.y, 1e-3f) << "both float at the same height";

    // 1.2 s: the arriving trunk becomes part of the floating one and its ripple shows.
    Frames(17);
    EXPECT_EQ(arriving->parent(), arrivingRoot);
    EXPECT_FALSE(effect->activeSelf());
    Frames(1);
    EXPECT_EQ(arriving->parent(), floating);
    EXPECT_TRUE(effect->activeInHierarchy());
    ExpectSameRotation(effect->rotation(), QuatFromEuler({0, 90, 0}));
    ExpectVec(effect->position(), arrivingBody->position() + Vec3(0.2f, 0.05f, 0));
    ExpectVec(arrivingBody->position(), a);  // joining keeps it where it lies
}

TEST_F(ArrivalTest, AFloatingTrunkAlongThePushOnlyMakesRoom) {
    BuildPond();
    PushTreeOntoTheFloatingTrunk(false);
    EXPECT_EQ(Map("Isle")->At(1, 2).Type, FloorType::Raft);
    Frames(18);
    ExpectVec(floating->localPosition(), floatingStart);
    Frames(6);  // 0.4 s: half-way aside
    EXPECT_NEAR(floating->localPosition().z, floatingStart.z - 0.1f, 1e-4f);
    Frames(6);  // 0.5 s
    ExpectVec(floating->localPosition(), floatingStart - Vec3(0, 0, 0.2f), 1e-4f);
    ExpectSameRotation(floating->rotation(), floatingRotation);

    Frames(24);  // 0.9 s: side by side along the columns in the raft's cell
    ExpectVec(glm::abs(LongAxis(floatingBody)), {1, 0, 0});
    ExpectVec(glm::abs(LongAxis(arrivingBody)), {1, 0, 0});
    EXPECT_NEAR(floatingBody->position().z, 0.8f, 0.02f);
    EXPECT_NEAR(arrivingBody->position().z, 1.2f, 0.02f);
    EXPECT_NEAR(floatingBody->position().x, 2.0f, 0.02f);
    EXPECT_NEAR(arrivingBody->position().x, 2.0f, 0.02f);

    Frames(17);
    EXPECT_EQ(arriving->parent(), arrivingRoot);
    EXPECT_FALSE(effect->activeSelf());
    Frames(1);
    EXPECT_EQ(arriving->parent(), floating);
    EXPECT_TRUE(effect->activeInHierarchy());
    ExpectSameRotation(effect->rotation(), QuatIdentity());
    ExpectVec(effect->position(), arrivingBody->position() + Vec3(0, 0.05f, -0.2f));
}

// A big trunk floats over (1,2) and (1,3) along the columns (the big tree of (1,1) felled Right);
// a tree falls Down onto its near half, which alone dips, turns a quarter and comes up beside it.
TEST_F(ArrivalTest, OnlyTheHalfOfABigFloatingTrunkThatIsHitTurns) {
    Build({Level("Isle", {".....", ".T~~.", "..t..", "....."})}, {"Isle", 1, 0});
    Go({D::Right});
    ASSERT_EQ(Map("Isle")->At(1, 2).Type, FloorType::HorizontalWaterTrunk);
    ASSERT_EQ(Map("Isle")->At(1, 3).Type, FloorType::HorizontalWaterTrunk);
    floating = Pivot(Root(1, 1));
    Node* near = floating->FindChild("Down");
    Node* far = floating->FindChild("Top");
    const Vec3 farBefore = far->position();
    const Quat farRotation = far->rotation();
    const Vec3 nearBefore = near->position();
    Go({D::Top, D::Top, D::Right, D::Right});
    arriving = Pivot(Root(2, 2));
    arrivingBody = arriving->FindChild("shugan1");
    const size_t before = Records();
    pm->RoleMove(D::Down);
    EXPECT_EQ(Records(), before + 1);
    EXPECT_EQ(Map("Isle")->At(1, 2).Type, FloorType::Raft);
    EXPECT_EQ(Map("Isle")->At(1, 3).Type, FloorType::HorizontalWaterTrunk);

    Frames(36);  // 0.6 s: the near half is under water
    EXPECT_NEAR(near->position().y, -0.5f, 1e-4f);
    Frames(12);  // 0.8 s: it has come up beside the arriving trunk, along the rows, a trunk's
                 // thickness up, shifted away from it
    EXPECT_NEAR(near->position().y, pm->trunkWidth, 1e-4f);
    ExpectVec(glm::abs(LongAxis(near)), {0, 0, 1});
    EXPECT_NEAR(near->position().x, nearBefore.x + 0.2f, 1e-3f);
    EXPECT_NEAR(near->position().z, nearBefore.z, 1e-3f);
    ExpectVec(far->position(), farBefore, 1e-5f);
    ExpectSameRotation(far->rotation(), farRotation);

    Frames(24);  // 1.2 s: the arriving trunk is part of the big one
    EXPECT_EQ(arriving->parent(), floating);
    EXPECT_NEAR(arrivingBody->position().x, 1.8f, 0.02f);
    EXPECT_TRUE(arrivingBody->FindChild("Effects")->activeInHierarchy());

    Undo();
    ExpectVec(near->position(), nearBefore, 1e-4f);
    ExpectVec(far->position(), farBefore, 1e-4f);
    EXPECT_NE(arriving->parent(), floating);
    EXPECT_EQ(Map("Isle")->At(1, 2).Type, FloorType::HorizontalWaterTrunk);
}

// Undo right after the push, half-way through the arrival, and once it has settled: the tree
// stands again, the floating trunk lies as it did, the ripple is hidden and nothing moves later.
TEST_F(ArrivalTest, UndoPutsBothTrunksBackWhenEverItComes) {
    for (bool across : {true, false}) {
        for (int wait : {0, 30, 90}) {
            SCOPED_TRACE(std::string(across ? "across" : "along") + " after " + std::to_string(wait) +
                         " frames");
            BuildPond();
            PushTreeOntoTheFloatingTrunk(across);
            Frames(wait);
            Undo();
            for (int settle = 0; settle < 2; ++settle) {
                EXPECT_EQ(arriving->parent(), arrivingRoot);
                ExpectVec(arriving->localPosition(), arrivingStart, 1e-4f);
                ExpectSameRotation(arriving->localRotation(), arrivingRotation);
                ExpectVec(floating->localPosition(), floatingStart, 1e-4f);
                ExpectSameRotation(floating->rotation(), floatingRotation);
                EXPECT_FALSE(effect->activeSelf());
                EXPECT_TRUE(arrivingRoot->FindChild("shuye")->activeSelf());
                Frames(90);  // nothing left running moves them afterwards
            }
            EXPECT_EQ(Map("Isle")->At(1, 2).Type, FloorType::HorizontalWaterTrunk);
            EXPECT_EQ(Map("Isle")->At(1, 2).Target, Root(1, 1));
            EXPECT_EQ(Map("Isle")->At(across ? 2 : 1, across ? 2 : 3).Type, FloorType::SmallTree);
            EXPECT_EQ(Records(), records);
            TearDown();
            SetUp();
        }
    }
}

}  // namespace
}  // namespace dw::testing
