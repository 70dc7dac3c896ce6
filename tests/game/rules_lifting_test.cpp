// Trunks settling where a push sends them: stood up on ground or a stump, tipped into open
// water, slid onto a floating trunk into a raft, rolled onto a floating trunk into a raft; with
// their timing, the cells they change and their undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/tween/tweens.h"
#include "game/persistence/config.h"
#include "game/undo/command_manager.h"
#include "world_fixture.h"

namespace dw::testing {
namespace {

using D = PlayerDirection;

// Same rotation, whichever Euler angles describe it.
void ExpectSameRotation(const Quat& a, const Quat& b) {
    EXPECT_GT(std::fabs(glm::dot(a, b)), 0.9999f);
}

// Where a trunk body's long axis points in the world, either way along it.
Vec3 LongAxis(Node* body) {
    return glm::abs(body->rotation() * Vec3(0, 1, 0));
}

// The pivot's local rotation turned by `by` on its own Euler angles, as a relative turn does.
Quat Turned(const Quat& start, const Vec3& by) {
    return QuatFromEuler(EulerFromQuat(start) + by);
}

class LiftingTest : public WorldFixture {
  protected:
    // Each move is left a second to play out, as a player waiting for the trunks to settle.
    void Go(const std::vector<D>& moves) {
        for (D d : moves) {
            pm->RoleMove(d);
            Frames(60);
        }
    }
    FloorInfo& At(int i, int j) { return Map("Isle")->At(i, j); }
    int Saves() const { return static_cast<int>(std::count(log.begin(), log.end(), "存档成功")); }
    Node* FindChildNamed(Node* parent, const std::string& name) {
        for (const auto& c : parent->children())
            if (c->name() == name) return c.get();
        return nullptr;
    }
};

// ---------------------------------------------------------------------------------------------
// A trunk pushed Top along its length from (1,2). The tree of (1,1) is felled Top and its trunk
// rolled Right against the rock, so that it lies on (2,2) along the rows with ground behind it;
// (3,2) is the cell it goes to. A floating trunk there lies across the push (the tree of (3,3)
// felled Left into it) or along it (the tree of (4,2) felled Down into it).

enum class Beyond { Ground, Stump, Water, FloatingAcross, FloatingAlong };

class TopPushTest : public LiftingTest {
  protected:
    void Prepare(Beyond beyond) {
        std::string row3 = "..~..", row4 = ".....";
        if (beyond == Beyond::Ground) row3 = ".....";
        if (beyond == Beyond::Stump) row3 = "..s..";
        if (beyond == Beyond::FloatingAcross) row3 = "..~t.";
        if (beyond == Beyond::FloatingAlong) row4 = "..t..";
        PlayerData start{"Isle", 0, 1};
        if (beyond == Beyond::FloatingAcross) start = {"Isle", 3, 4};
        if (beyond == Beyond::FloatingAlong) start = {"Isle", 5, 2};
        Build({Level("Isle", {".....", ".t...", "...#.", row3, row4, "....."})}, start);
        if (beyond == Beyond::FloatingAcross)
            Go({D::Left, D::Down, D::Down, D::Down, D::Left, D::Left, D::Left});
        if (beyond == Beyond::FloatingAlong)
            Go({D::Down, D::Left, D::Left, D::Down, D::Down, D::Down, D::Down, D::Down, D::Right});
        ASSERT_EQ(pm->nowX, 0);
        ASSERT_EQ(pm->nowY, 1);
        Go({D::Top, D::Left, D::Top, D::Top, D::Right, D::Right, D::Down, D::Right});
        ASSERT_EQ(At(2, 2).Type, FloorType::VerticalSmallTrunk);
        ASSERT_EQ(pm->nowX, 1);
        ASSERT_EQ(pm->nowY, 2);
        root = At(1, 1).Target;
        pivot = root->FindChild("CentralAxis");
        body = pivot->FindChild("shugan1");
        effect = body->FindChild("Effects");
        pivotBefore = pivot->localPosition();
        pivotRotationBefore = pivot->localRotation();
        bodyBefore = body->position();
        axisBefore = LongAxis(body);
        beyondBefore = At(3, 2);
        records = Records();
    }
    // Pushes and notes the pivot's pose once re-seated on the trunk's far end.
    void Push() {
        pm->RoleMove(D::Top);
        seat = pivot->localPosition();
        seatRotation = pivot->localRotation();
    }
    // The trunk lies where it lay, the cells hold what they held and the player stands behind it.
    void ExpectUndone() {
        EXPECT_EQ(pivot->parent(), root);
        ExpectVec(body->position(), bodyBefore);
        ExpectVec(LongAxis(body), axisBefore);
        EXPECT_FALSE(effect->activeSelf());
        EXPECT_EQ(At(2, 2).Type, FloorType::VerticalSmallTrunk);
        EXPECT_EQ(At(2, 2).Target, root);
        EXPECT_EQ(At(3, 2).Type, beyondBefore.Type);
        EXPECT_EQ(At(3, 2).DefaultType, beyondBefore.DefaultType);
        EXPECT_EQ(At(3, 2).Target, beyondBefore.Target);
        EXPECT_EQ(At(3, 2).DefaultTarget, beyondBefore.DefaultTarget);
        EXPECT_EQ(pm->nowX, 1);
        EXPECT_EQ(pm->nowY, 2);
        EXPECT_EQ(Records(), records);
    }

    Node* root = nullptr;
    Node* pivot = nullptr;
    Node* body = nullptr;
    Node* effect = nullptr;
    Vec3 pivotBefore{0.0f}, bodyBefore{0.0f}, axisBefore{0.0f}, seat{0.0f};
    Quat pivotRotationBefore = QuatIdentity(), seatRotation = QuatIdentity();
    FloorInfo beyondBefore;
    size_t records = 0;
};

struct LiftCase {
    const char* name;
    Beyond beyond;
    FloorType type;         // the cell the trunk goes to
    FloorType defaultType;  // and its default afterwards
    float restY;            // the pivot's height once it rests
    float forward;          // how far the pivot has moved along the push
    bool standsUp;          // turned upright, or rocked and back to lying
    int restFrame;          // the frame at which it rests
};

class LiftTest : public TopPushTest, public ::testing::WithParamInterface<LiftCase> {};

TEST_P(LiftTest, TheTrunkRestsOnItsNewCellAndUndoLaysItBack) {
    const LiftCase& c = GetParam();
    for (int cutAt : {0, 6}) {
        SCOPED_TRACE(cutAt ? "cut short by the next trunk move" : "played out");
        Prepare(c.beyond);
        Push();
        EXPECT_EQ(Records(), records + 1);
        EXPECT_EQ(At(3, 2).Type, c.type);
        EXPECT_EQ(At(3, 2).DefaultType, c.defaultType);
        EXPECT_EQ(At(3, 2).Target, root);
        EXPECT_EQ(At(2, 2).Type, FloorType::Normal);
        EXPECT_EQ(pm->nowX, 2);

        const Quat rest = c.standsUp ? QuatIdentity() : seatRotation;
        auto atRest = [&] {
            return std::fabs(glm::dot(pivot->localRotation(), rest)) > 0.99999f &&
                   std::fabs(pivot->localPosition().y - c.restY) < 1e-4f;
        };
        if (cutAt) {
            // The lift carries id 1: jumping those tweens to 10 s puts the trunk at rest at once.
            Frames(cutAt);
            EXPECT_FALSE(atRest());
            pm->KillTrunkAnim();
        } else {
            Frames(c.restFrame - 1);
            EXPECT_FALSE(atRest()) << "one frame early";
            Frames(1);
        }
        EXPECT_TRUE(atRest());
        EXPECT_NEAR(pivot->localPosition().y, c.restY, 1e-4f);
        EXPECT_NEAR(pivot->localPosition().z, seat.z + c.forward, 1e-4f);
        EXPECT_NEAR(pivot->localPosition().x, seat.x, 1e-4f);
        ExpectSameRotation(pivot->localRotation(), rest);
        if (c.standsUp) ExpectVec(LongAxis(body), {0, 1, 0});
        const Vec3 rested = pivot->localPosition();
        Frames(60);
        ExpectVec(pivot->localPosition(), rested, 1e-5f);

        Undo();
        ExpectUndone();
        Frames(60);
        ExpectVec(body->position(), bodyBefore);
        TearDown();
        SetUp();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Landings, LiftTest,
    ::testing::Values(LiftCase{"Ground", Beyond::Ground, FloorType::StandTrunk, FloorType::Normal, 0.0f,
                               0.55f, true, 21},
                      // A stump holds the trunk one trunk's thickness higher than the ground does.
                      LiftCase{"Stump", Beyond::Stump, FloorType::StandStumpTrunk, FloorType::Stump,
                               0.2261988f, 0.55f, true, 21},
                      LiftCase{"Water", Beyond::Water, FloorType::VerticalWaterTrunk,
                               FloorType::VerticalWaterTrunk, -0.25f, 1.05f, false, 54}),
    [](const ::testing::TestParamInfo<LiftCase>& info) { return std::string(info.param.name); });

TEST_F(TopPushTest, SettingDownTakesAQuarterSecondToItsHeightAndTurnsUprightBy035) {
    Prepare(Beyond::Stump);
    Push();
    Frames(6);  // 0.1 s
    EXPECT_NEAR(pivot->localPosition().y, seat.y + (pm->trunkWidth - seat.y) * 0.4f, 1e-4f);
    EXPECT_NEAR(pivot->localPosition().z, seat.z + 0.55f * 0.4f, 1e-4f);
    Frames(9);  // 0.25 s
    EXPECT_NEAR(pivot->localPosition().y, pm->trunkWidth, 1e-5f);
    EXPECT_NEAR(pivot->localPosition().z, seat.z + 0.55f, 1e-5f);
    EXPECT_LT(std::fabs(glm::dot(pivot->localRotation(), QuatIdentity())), 0.999f) << "still turning";
    Frames(6);  // 0.35 s
    ExpectSameRotation(pivot->localRotation(), QuatIdentity());
}

TEST_F(TopPushTest, TippingIntoWaterSlidesRocksSinksSplashesAndFloats) {
    Prepare(Beyond::Water);
    Push();
    Node* splash = nullptr;
    auto findSplash = [&] { splash = FindChildNamed(root, "FallWater"); };

    Frames(21);  // 0.35 s: rocked furthest, half-way in
    ExpectSameRotation(pivot->localRotation(), Turned(seatRotation, {80, 0, 0}));
    EXPECT_NEAR(pivot->localPosition().z, seat.z + 0.525f, 1e-4f);
    EXPECT_NEAR(pivot->localPosition().y, seat.y + (-0.5f - seat.y) * 0.7f, 1e-4f);

    Frames(8);  // 0.4833 s: no splash yet
    findSplash();
    EXPECT_EQ(splash, nullptr);
    Frames(1);  // 0.5 s: at its lowest, the splash at half size where the pivot is
    EXPECT_NEAR(pivot->localPosition().y, -0.5f, 1e-5f);
    findSplash();
    ASSERT_NE(splash, nullptr);
    ExpectVec(splash->localScale(), Vec3(0.5f), 1e-6f);
    ExpectVec(splash->localPosition(), pivot->localPosition(), 1e-5f);

    Frames(12);  // 0.7 s: slid in, rocked back, about to float up
    EXPECT_NEAR(pivot->localPosition().z, seat.z + 1.05f, 1e-5f);
    ExpectSameRotation(pivot->localRotation(), seatRotation);
    EXPECT_NEAR(pivot->localPosition().y, -0.5f, 1e-5f);
    Frames(6);  // 0.8 s
    EXPECT_NEAR(pivot->localPosition().y, -0.375f, 1e-4f);
    Frames(6);  // 0.9 s: afloat, lying along the rows in its cell
    EXPECT_NEAR(pivot->localPosition().y, -0.25f, 1e-5f);
    ExpectVec(LongAxis(body), {0, 0, 1});
    EXPECT_NEAR(body->position().z, 3.0f, 0.1f);
    EXPECT_NEAR(body->position().x, 2.0f, 1e-3f);
}

// ---------------------------------------------------------------------------------------------
// A tree falling onto a lying trunk is lifted over it to the cell beyond: the trunk of the tree of
// (1,1) lies on (1,2) and the tree of (2,2) falls Down onto it, to rest on (0,2).

struct OverCase {
    const char* name;
    char beyond;
    float restY;
};

class LiftOverTest : public LiftingTest, public ::testing::WithParamInterface<OverCase> {};

TEST_P(LiftOverTest, AFallenTreeRestsBeyondTheTrunkItFellOn) {
    const OverCase& c = GetParam();
    for (bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut short by the next trunk move" : "played out");
        std::string row0 = "....";
        row0[2] = c.beyond;
        Build({Level("Isle", {row0, ".t..", "..t.", "...."})}, {"Isle", 1, 0});
        Go({D::Right, D::Top, D::Top, D::Right, D::Right});
        ASSERT_EQ(At(1, 2).Type, FloorType::HorizontalSmallTrunk);
        Node* pivot = At(2, 2).Target->FindChild("CentralAxis");
        pm->RoleMove(D::Down);
        if (cut) {
            Frames(5);
            pm->KillTrunkAnim();  // the fall ends, the lift starts and ends with it
        } else {
            Frames(120);
        }
        EXPECT_NEAR(pivot->localPosition().y, c.restY, 1e-4f);
        if (c.beyond != '~') ExpectSameRotation(pivot->localRotation(), QuatIdentity());
        EXPECT_EQ(At(0, 2).Target, At(2, 2).Target);
        EXPECT_EQ(At(1, 2).Type, FloorType::HorizontalSmallTrunk) << "the trunk underneath stays";
        TearDown();
        SetUp();
    }
}

INSTANTIATE_TEST_SUITE_P(Landings, LiftOverTest,
                         ::testing::Values(OverCase{"Ground", '.', 0.0f}, OverCase{"Stump", 's', 0.2261988f},
                                           OverCase{"Water", '~', -0.25f}),
                         [](const ::testing::TestParamInfo<OverCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------------
// A trunk slid along its length onto a floating trunk: the two make a raft.

class LiftRaftTest : public TopPushTest, public ::testing::WithParamInterface<Beyond> {
  protected:
    void PrepareRaft() {
        Prepare(GetParam());
        floatingRoot = At(3, 2).Target;
        floating = floatingRoot->FindChild("CentralAxis");
        floatingBody = floating->FindChild("shugan1");
        floatingBodyBefore = floatingBody->position();
        floatingAxisBefore = LongAxis(floatingBody);
        floatingRotationBefore = floating->rotation();
    }
    Node* floatingRoot = nullptr;
    Node* floating = nullptr;
    Node* floatingBody = nullptr;
    Vec3 floatingBodyBefore{0.0f}, floatingAxisBefore{0.0f};
    Quat floatingRotationBefore = QuatIdentity();
};

TEST_P(LiftRaftTest, TheTrunkRocksOnApproachesSettlesBesideAndJoinsTheFloatingTrunk) {
    PrepareRaft();
    const FloorType floatingType = At(3, 2).Type;
    Push();
    EXPECT_EQ(Records(), records + 1);
    EXPECT_EQ(At(3, 2).Type, FloorType::Raft);
    EXPECT_EQ(At(3, 2).DefaultType, floatingType) << "the floating trunk still belongs there";
    EXPECT_EQ(At(3, 2).Target, floatingRoot);
    EXPECT_EQ(At(2, 2).Type, FloorType::Normal);
    EXPECT_EQ(pm->nowX, 2);
    EXPECT_NE(std::find(pm->raftEffects.begin(), pm->raftEffects.end(), effect), pm->raftEffects.end());

    Frames(21);  // 0.35 s: rocked furthest, approaching
    ExpectSameRotation(pivot->localRotation(), Turned(seatRotation, {80, 0, 0}));
    EXPECT_NEAR(pivot->localPosition().z, seat.z + 0.5f, 1e-4f);
    Frames(9);  // 0.5 s: at its lowest
    EXPECT_NEAR(pivot->localPosition().y, -0.5f, 1e-5f);
    Frames(12);  // 0.7 s: a cell on, rocked back
    EXPECT_NEAR(pivot->localPosition().z, seat.z + 1.0f, 1e-5f);
    EXPECT_NEAR(pivot->localPosition().x, seat.x, 1e-5f);
    ExpectSameRotation(pivot->localRotation(), seatRotation);
    Frames(12);  // 0.9 s: settled 0.2 to the side, afloat
    EXPECT_NEAR(pivot->localPosition().x, seat.x + 0.2f, 1e-5f);
    EXPECT_NEAR(pivot->localPosition().y, -0.25f, 1e-5f);

    // Side by side along the rows in the raft's cell, at one height.
    const Vec3 a = body->position(), f = floatingBody->position();
    ExpectVec(LongAxis(body), {0, 0, 1});
    ExpectVec(LongAxis(floatingBody), {0, 0, 1});
    EXPECT_NEAR(a.z, 3.0f, 0.02f);
    EXPECT_NEAR(f.z, 3.0f, 0.02f);
    EXPECT_NEAR(a.x, 2.2f, 0.02f);
    EXPECT_LT(f.x, 1.85f);
    EXPECT_NEAR(a.y, f.y, 1e-3f);

    Frames(17);  // 1.1833 s
    EXPECT_EQ(pivot->parent(), root);
    EXPECT_FALSE(effect->activeSelf());
    Frames(1);  // 1.2 s: one raft, its ripple showing across the push
    EXPECT_EQ(pivot->parent(), floating);
    EXPECT_TRUE(effect->activeInHierarchy());
    ExpectSameRotation(effect->rotation(), QuatFromEuler({0, 90, 0}));
    ExpectVec(effect->position(), body->position() + Vec3(-0.2f, 0.05f, 0));
    ExpectVec(body->position(), a);
}

TEST_P(LiftRaftTest, UndoTakesTheTrunkOffTheRaftWhenEverItComes) {
    for (int wait : {0, 30, 90}) {
        SCOPED_TRACE("undo after " + std::to_string(wait) + " frames");
        PrepareRaft();
        const FloorType floatingType = At(3, 2).Type;
        Push();
        Frames(wait);
        Undo();
        for (int settle = 0; settle < 2; ++settle) {
            ExpectUndone();
            ExpectVec(floatingBody->position(), floatingBodyBefore);
            ExpectVec(LongAxis(floatingBody), floatingAxisBefore);
            ExpectSameRotation(floating->rotation(), floatingRotationBefore);
            Frames(90);  // nothing left running moves them afterwards
        }
        EXPECT_EQ(At(3, 2).Type, floatingType);
        TearDown();
        SetUp();
    }
}

INSTANTIATE_TEST_SUITE_P(Floating, LiftRaftTest,
                         ::testing::Values(Beyond::FloatingAcross, Beyond::FloatingAlong),
                         [](const ::testing::TestParamInfo<Beyond>& info) {
                             return std::string(info.param == Beyond::FloatingAcross ? "Across" : "Along");
                         });

// ---------------------------------------------------------------------------------------------
// A trunk rolling onto a floating trunk that lies the same way. The tree of (1,1) floats on (1,2)
// along the columns; the trunk of the tree of (4,1) lies on (4,2) and rolls Down three cells.

class RollRaftTest : public LiftingTest {
  protected:
    void Prepare() {
        Build({Level("Isle", {"....", ".t~.", "....", "....", ".t..", "...."})}, {"Isle", 1, 0});
        Go({D::Right, D::Top, D::Top, D::Top, D::Right, D::Top, D::Right, D::Right});
        ASSERT_EQ(At(1, 2).Type, FloorType::HorizontalWaterTrunk);
        ASSERT_EQ(At(4, 2).Type, FloorType::HorizontalSmallTrunk);
        ASSERT_EQ(pm->nowX, 5);
        ASSERT_EQ(pm->nowY, 2);
        root = At(4, 1).Target;
        pivot = root->FindChild("CentralAxis");
        body = pivot->FindChild("shugan1");
        effect = body->FindChild("Effects");
        floatingRoot = At(1, 1).Target;
        floating = floatingRoot->FindChild("CentralAxis");
        floatingBody = floating->FindChild("shugan1");
        floatingEffect = floatingBody->FindChild("Effects");
        bodyBefore = body->position();
        floatingBefore = floating->localPosition();
        floatingBodyBefore = floatingBody->position();
        records = Records();
    }
    void ExpectUndone() {
        EXPECT_EQ(pivot->parent(), root);
        ExpectVec(body->position(), bodyBefore);
        ExpectVec(LongAxis(body), {1, 0, 0});
        ExpectVec(floating->localPosition(), floatingBefore, 1e-4f);
        ExpectVec(floatingBody->position(), floatingBodyBefore);
        EXPECT_FALSE(effect->activeSelf());
        EXPECT_FALSE(floatingEffect->activeSelf());
        EXPECT_EQ(At(4, 2).Type, FloorType::HorizontalSmallTrunk);
        EXPECT_EQ(At(1, 2).Type, FloorType::HorizontalWaterTrunk);
        EXPECT_EQ(At(1, 2).DefaultType, FloorType::HorizontalWaterTrunk);
        EXPECT_EQ(At(1, 2).Target, floatingRoot);
        EXPECT_EQ(pm->nowX, 5);
        EXPECT_EQ(Records(), records);
    }

    Node *root = nullptr, *pivot = nullptr, *body = nullptr, *effect = nullptr;
    Node *floatingRoot = nullptr, *floating = nullptr, *floatingBody = nullptr, *floatingEffect = nullptr;
    Vec3 bodyBefore{0.0f}, floatingBefore{0.0f}, floatingBodyBefore{0.0f};
    size_t records = 0;
};

TEST_F(RollRaftTest, TheRollerSplashesBothMakeRoomAndItJoinsTheFloatingTrunk) {
    Prepare();
    pm->RoleMove(D::Down);
    EXPECT_EQ(Records(), records + 1);
    EXPECT_EQ(At(1, 2).Type, FloorType::Raft);
    EXPECT_EQ(At(1, 2).DefaultType, FloorType::Raft);
    EXPECT_EQ(At(1, 2).Target, floatingRoot);
    EXPECT_EQ(At(4, 2).Type, FloorType::Normal);
    EXPECT_EQ(At(3, 2).Type, FloorType::Normal);

    Frames(30);  // 0.5 s: the floating trunk starts to make room
    ExpectVec(floating->localPosition(), floatingBefore, 1e-5f);
    Frames(12);  // 0.7 s: it has moved 0.2 along the push
    ExpectVec(floating->localPosition(), floatingBefore + Vec3(0, 0, -0.2f), 1e-5f);

    Frames(8);  // 0.8333 s
    EXPECT_EQ(pivot->parent(), root);
    EXPECT_FALSE(effect->activeSelf());
    Frames(1);  // 0.85 s: joined, its ripple shown along the push
    EXPECT_EQ(pivot->parent(), floating);
    EXPECT_TRUE(effect->activeInHierarchy());
    ExpectSameRotation(effect->rotation(), QuatIdentity());
    ExpectVec(effect->position(), body->position() + Vec3(0, 0.05f, -0.2f));
    EXPECT_FALSE(floatingEffect->activeSelf());

    Frames(30);  // both lie along the columns in the raft's cell, side by side, afloat
    const Vec3 a = body->position(), f = floatingBody->position();
    ExpectVec(LongAxis(body), {1, 0, 0});
    ExpectVec(LongAxis(floatingBody), {1, 0, 0});
    EXPECT_NEAR(a.x, 2.0f, 0.02f);
    EXPECT_NEAR(f.x, 2.0f, 0.02f);
    EXPECT_NEAR(f.z, 0.8f, 0.02f);
    EXPECT_GT(a.z, 1.0f);
    EXPECT_LT(a.z, 1.5f);
    EXPECT_NEAR(a.y, f.y, 1e-3f);

    // The last save of the roll comes at 2.85 s.
    Frames(89);  // 2.8333 s
    const int saves = Saves();
    Frames(1);
    EXPECT_GT(Saves(), saves);
    LevelData saved;
    Config::LoadLevelData(saved, "Isle");
    EXPECT_EQ(saved.allFloor[1].nowRow[2].floorType, FloorType::Raft);
    EXPECT_EQ(saved.allFloor[1].nowRow[2].floorStyle, 10);
    EXPECT_EQ(saved.allFloor[4].nowRow[2].floorType, FloorType::Normal);
}

TEST_F(RollRaftTest, UndoTakesTheRollerOffTheRaftWhenEverItComes) {
    for (int wait : {0, 30, 120}) {
        SCOPED_TRACE("undo after " + std::to_string(wait) + " frames");
        Prepare();
        pm->RoleMove(D::Down);
        Frames(wait);
        Undo();
        for (int settle = 0; settle < 2; ++settle) {
            ExpectUndone();
            Frames(90);
        }
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace dw::testing
