// Big trunks: a felled big tree slid one cell along its length onto ground, bridging water, into
// water and onto one or two floating trunks; held by blockers and the map's edge; bumping while a
// crossing trunk in front rolls away; rolled across as a pair; climbed from a stump; and every
// kind of move undone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "game/board/cell_components.h"
#include "game/persistence/config.h"
#include "game/undo/command_manager.h"
#include "world_fixture.h"

namespace dw::testing {
namespace {

class BigTrunksTest : public WorldFixture {
  protected:
    void BuildIsle(const std::vector<std::string>& rows, int row, int col) {
        Build({Level("Isle", rows)}, {"Isle", row, col});
        GiveModel();
    }
    void Fresh() {
        World::Get().Clear();
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
    }
    FloorInfo& At(int i, int j) { return Map("Isle")->At(i, j); }
    void Undo() {
        CommandManager::Instance()->RevocationCommand();
        Frames(2);
    }
    static Node* Pivot(Node* tree) { return tree->FindChild("CentralAxis"); }
    static FloorController* Half(Node* tree, const char* name) {
        return Pivot(tree)->FindChild(name)->GetComponent<FloorController>();
    }

    // One move per letter (T, D, L, R), each given time to play out.
    void Walk(const std::string& moves) {
        for (char m : moves) {
            const PlayerDirection d = m == 'T'   ? PlayerDirection::Top
                                      : m == 'D' ? PlayerDirection::Down
                                      : m == 'L' ? PlayerDirection::Left
                                                 : PlayerDirection::Right;
            pm->RoleMove(d);
            Frames(45);
        }
    }

    // A 5-row island whose big tree on (3, 5) is felled Left from (3, 6), so that it lies on
    // (3, 4) and (3, 3), and then rolled Down from (4, 4) onto row 0, given as `row0`. The
    // player ends on (4, 4). `before` are moves from `start` that end on (3, 6).
    Node* FellAndRollDown(const std::string& row0, int startRow = 3, int startCol = 6,
                          const std::string& before = "", const std::string& row1 = "........",
                          const std::string& row2 = "........") {
        BuildIsle({row0, row1, row2, ".....T..", "........"}, startRow, startCol);
        Walk(before);
        Node* tree = At(3, 5).Target;
        Walk("L");
        EXPECT_EQ(At(3, 4).Type, FloorType::HorizontalBigTrunk);
        EXPECT_EQ(At(3, 3).Type, FloorType::HorizontalBigTrunk);
        Walk("TLLD");
        EXPECT_EQ(At(0, 4).Type, FloorType::HorizontalBigTrunk);
        EXPECT_EQ(At(0, 3).Type, FloorType::HorizontalBigTrunk);
        EXPECT_EQ(At(0, 4).Target, tree);
        return tree;
    }
    LevelData Saved() {
        LevelData saved;
        Config::LoadLevelData(saved, "Isle");
        return saved;
    }
};

// Rolled across as a pair: both lines reach the map's edge together, the player stays, the
// cells it leaves show their ground again, and undo puts it back on row 3.
TEST_F(BigTrunksTest, PushedAcrossItRollsAsAPairAndTheRollIsUndone) {
    BuildIsle({"........", "........", "........", ".....T..", "........"}, 3, 6);
    Node* tree = At(3, 5).Target;
    Walk("LTLL");
    const Vec3 p0 = Pivot(tree)->localPosition();
    const size_t before = Records();
    pm->RoleMove(PlayerDirection::Down);
    EXPECT_EQ(State(), "Chop");
    EXPECT_EQ(Records(), before + 1);
    EXPECT_EQ(pm->nowX, 4);
    EXPECT_EQ(pm->nowY, 4);
    for (int j : {3, 4}) {
        EXPECT_EQ(At(0, j).Type, FloorType::HorizontalBigTrunk);
        EXPECT_EQ(At(3, j).Type, FloorType::Normal);
    }
    Frames(36);  // three cells at 0.2 s each
    ExpectVec(Pivot(tree)->localPosition(), p0 + Vec3(0, 0, -3));
    Frames(60);
    Undo();
    ExpectVec(Pivot(tree)->localPosition(), p0);
    for (int j : {3, 4}) {
        EXPECT_EQ(At(3, j).Type, FloorType::HorizontalBigTrunk);
        EXPECT_EQ(At(0, j).Type, FloorType::Normal);
    }
    EXPECT_EQ(Records(), before);
}

// The trunk on (0, 4) and (0, 3) pushed Left from (0, 5); `l2` is what lies on (0, 2), the
// cell the far half slides onto, and `far` what lies under the far half on (0, 3).
struct SlideCase {
    const char* name;
    char far;
    char l2;
    bool slides;
    FloorType l1Type, l1Default;  // (0, 3) afterwards
    FloorType l2Type, l2Default;  // (0, 2) afterwards
};

TEST_F(BigTrunksTest, PushedAlongFromItsFarEndItSlidesOneCellOrIsHeld) {
    const SlideCase cases[] = {
        {"onto ground", '.', '.', true, FloorType::HorizontalBigTrunk, FloorType::Normal,
         FloorType::HorizontalBigTrunk, FloorType::Normal},
        {"the far half off water onto ground", '~', '.', true, FloorType::HorizontalBigTrunk,
         FloorType::Water, FloorType::HorizontalBigTrunk, FloorType::Normal},
        {"onto ground over water", '.', '~', true, FloorType::HorizontalBigTrunk, FloorType::Normal,
         FloorType::HorizontalBigTrunk, FloorType::Water},
        {"into the water", '~', '~', true, FloorType::HorizontalWaterTrunk, FloorType::HorizontalWaterTrunk,
         FloorType::HorizontalWaterTrunk, FloorType::HorizontalWaterTrunk},
        {"onto a key, taking it", '.', 'k', true, FloorType::HorizontalBigTrunk, FloorType::Normal,
         FloorType::HorizontalBigTrunk, FloorType::Normal},
        {"onto a teleport pad", '.', 'p', true, FloorType::HorizontalBigTrunk, FloorType::Normal,
         FloorType::HorizontalBigTrunk, FloorType::Transmit},
        {"held by a rock", '.', '#', false, FloorType::HorizontalBigTrunk, FloorType::Normal,
         FloorType::Obstacle, FloorType::Obstacle},
        {"held by a tree", '.', 't', false, FloorType::HorizontalBigTrunk, FloorType::Normal,
         FloorType::SmallTree, FloorType::SmallTree},
        {"held by a big tree", '.', 'T', false, FloorType::HorizontalBigTrunk, FloorType::Normal,
         FloorType::BigTree, FloorType::BigTree},
        {"held by a stump", '.', 's', false, FloorType::HorizontalBigTrunk, FloorType::Normal,
         FloorType::Stump, FloorType::Stump},
        {"held by a closed box", '.', 'b', false, FloorType::HorizontalBigTrunk, FloorType::Normal,
         FloorType::UnusedBox, FloorType::UnusedBox},
        {"held by an opened box", '.', 'B', false, FloorType::HorizontalBigTrunk, FloorType::Normal,
         FloorType::UsedBox, FloorType::UsedBox},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string row0 = "........";
        row0[3] = c.far;
        row0[2] = c.l2;
        Node* tree = FellAndRollDown(row0);
        Walk("RDDDD");
        ASSERT_EQ(pm->nowY, 5);
        ASSERT_EQ(pm->nowX, 0);
        Node* axis = Pivot(tree);
        const Vec3 p0 = axis->localPosition();
        const FloorInfo l2Before = At(0, 2);
        Node* key = c.l2 == 'k' ? At(0, 2).Target : nullptr;
        const size_t before = Records();

        pm->RoleMove(PlayerDirection::Left);
        EXPECT_EQ(State(), "PushLow");
        EXPECT_EQ(At(0, 3).Type, c.l1Type);
        EXPECT_EQ(At(0, 3).DefaultType, c.l1Default);
        EXPECT_EQ(At(0, 2).Type, c.l2Type);
        EXPECT_EQ(At(0, 2).DefaultType, c.l2Default);
        if (c.slides) {
            EXPECT_EQ(Records(), before + 1);
            EXPECT_EQ(At(0, 4).Type, FloorType::Normal);
            EXPECT_EQ(At(0, 2).Target, tree);
            EXPECT_EQ(pm->nowY, 4) << "the player steps into the cell the trunk leaves";
            EXPECT_EQ(Half(tree, "Down")->y, 3);
            EXPECT_EQ(Half(tree, "Top")->y, 2);
            if (c.l2Type == FloorType::HorizontalWaterTrunk) {
                EXPECT_EQ(At(0, 2).DefaultTarget, tree);
                EXPECT_EQ(At(0, 3).DefaultTarget, tree);
            }
            if (key) {
                EXPECT_FALSE(key->activeSelf());
            }
            // The slide takes 0.2 s; in water the trunk then dips and floats up.
            Frames(12);
            ExpectVec(axis->localPosition(), p0 + Vec3(-1, 0, 0));
            const bool water = c.l2Type == FloorType::HorizontalWaterTrunk;
            Frames(12);
            EXPECT_NEAR(axis->localPosition().y, water ? -0.5f : p0.y, 2e-3f);
            Frames(12);
            EXPECT_NEAR(axis->localPosition().y, water ? -0.25f : p0.y, 2e-3f);
            ExpectVec(pm->node()->position(), {4, 0.5f, 0});
        } else {
            EXPECT_EQ(Records(), before) << "a held trunk costs no move record";
            EXPECT_EQ(At(0, 4).Type, FloorType::HorizontalBigTrunk);
            EXPECT_EQ(At(0, 2).Target, l2Before.Target);
            EXPECT_EQ(pm->nowY, 5);
            Frames(9);  // it nudges 0.3 towards the push and comes back
            ExpectVec(axis->localPosition(), p0 + Vec3(-0.3f, 0, 0));
            Frames(9);
            ExpectVec(axis->localPosition(), p0);
        }
        Frames(60);
        LevelData saved = Saved();
        ASSERT_EQ(saved.allFloor.size(), 5u) << "the move was saved";
        EXPECT_EQ(saved.allFloor[0].nowRow[2].floorType, c.l2Type);
        EXPECT_EQ(saved.allFloor[0].nowRow[3].floorType, c.l1Type);
        EXPECT_EQ(saved.allFloor[0].nowRow[4].floorType,
                  c.slides ? FloorType::Normal : FloorType::HorizontalBigTrunk);

        if (c.slides) {
            Undo();
            EXPECT_EQ(Records(), before);
            ExpectVec(axis->localPosition(), p0);
            EXPECT_EQ(At(0, 4).Type, FloorType::HorizontalBigTrunk);
            EXPECT_EQ(At(0, 3).Type, FloorType::HorizontalBigTrunk);
            EXPECT_EQ(At(0, 3).DefaultType, c.far == '~' ? FloorType::Water : FloorType::Normal);
            EXPECT_EQ(At(0, 3).Target, tree);
            // A taken key stays taken; anything else comes back as it was.
            EXPECT_EQ(At(0, 2).Type, key ? FloorType::Normal : l2Before.Type);
            EXPECT_EQ(At(0, 2).DefaultType, key ? FloorType::Normal : l2Before.DefaultType);
            EXPECT_EQ(pm->nowY, 5);
            ExpectVec(pm->node()->position(), {5, 0.5f, 0});
            // Pushed again, it slides again, with its halves on the right cells.
            pm->RoleMove(PlayerDirection::Left);
            EXPECT_EQ(At(0, 2).Type, c.l2Type);
            EXPECT_EQ(Half(tree, "Down")->y, 3);
            EXPECT_EQ(Half(tree, "Top")->y, 2);
        }
        Fresh();
    }
}

// The near half bridges water: pushed from the water side it slides on, the water opens behind
// it and the player stays on the bank.
TEST_F(BigTrunksTest, ATrunkBridgingWaterWithItsNearHalfSlidesAndLeavesTheWaterOpen) {
    Node* tree = FellAndRollDown("...~....");
    Walk("LLDDDD");
    ASSERT_EQ(pm->nowX, 0);
    ASSERT_EQ(pm->nowY, 2);
    Node* axis = Pivot(tree);
    const Vec3 p0 = axis->localPosition();
    const size_t before = Records();
    pm->RoleMove(PlayerDirection::Right);
    EXPECT_EQ(State(), "PushLow");
    EXPECT_EQ(Records(), before + 1);
    EXPECT_EQ(At(0, 3).Type, FloorType::Water);
    EXPECT_EQ(At(0, 4).Type, FloorType::HorizontalBigTrunk);
    EXPECT_EQ(At(0, 5).Type, FloorType::HorizontalBigTrunk);
    EXPECT_EQ(At(0, 5).Target, tree);
    EXPECT_EQ(pm->nowY, 2) << "the player stays where he is";
    Frames(12);
    ExpectVec(axis->localPosition(), p0 + Vec3(1, 0, 0));
    ExpectVec(pm->node()->position(), {2, 0.5f, 0});
    Frames(60);
    EXPECT_EQ(Saved().allFloor[0].nowRow[3].floorType, FloorType::Water);

    Undo();
    ExpectVec(axis->localPosition(), p0);
    EXPECT_EQ(At(0, 3).Type, FloorType::HorizontalBigTrunk);
    EXPECT_EQ(At(0, 5).Type, FloorType::Normal);
    EXPECT_EQ(Records(), before);
}

// The far half over a floating trunk: the half that comes onto it joins it as a raft and the
// trunk sinks to float; with a second floating trunk ahead both halves make one raft.
TEST_F(BigTrunksTest, SlidOntoFloatingTrunksItJoinsThemIntoARaft) {
    for (bool two : {false, true}) {
        SCOPED_TRACE(two ? "two floating trunks" : "one floating trunk");
        // Small trees on (1, 1) and (1, 2) are pushed Down into the water of row 0 first.
        Node* tree = FellAndRollDown(two ? ".~~....." : "..~.....", 2, two ? 1 : 2,
                                     two ? "DRDRRRRT" : "DRRRRT", two ? ".tt....." : "..t.....");
        ASSERT_EQ(At(0, 2).Type, FloorType::VerticalWaterTrunk);
        Node* floating = At(0, 2).DefaultTarget;
        Node* second = two ? At(0, 1).DefaultTarget : nullptr;
        Walk("RDDDDL");  // the first slide brings the far half over the floating trunk
        ASSERT_EQ(pm->nowY, 4);
        ASSERT_EQ(At(0, 2).Type, FloorType::HorizontalBigTrunk);
        ASSERT_EQ(At(0, 2).DefaultType, FloorType::VerticalWaterTrunk);
        Node* axis = Pivot(tree);
        Node* down = axis->FindChild("Down");
        Node* top = axis->FindChild("Top");
        const Vec3 p0 = axis->localPosition();
        const int fxBefore = tree->childCount();
        const size_t before = Records();

        pm->RoleMove(PlayerDirection::Left);
        EXPECT_EQ(Records(), before + 1);
        EXPECT_EQ(At(0, 3).Type, FloorType::Normal);
        EXPECT_EQ(At(0, 2).Type, FloorType::Raft);
        EXPECT_EQ(At(0, 2).Target, tree);
        EXPECT_EQ(At(0, 1).Type, two ? FloorType::Raft : FloorType::HorizontalWaterTrunk);
        EXPECT_EQ(At(0, 1).Target, tree);
        EXPECT_EQ(pm->nowY, 3);
        EXPECT_FALSE(pm->isRaft);

        // Slides in 0.2 s, dips to -0.5 by 0.4 s, floats at -0.25 by 0.6 s, splashes at 0.5 s.
        Frames(12);
        EXPECT_NEAR(axis->localPosition().x, p0.x - 1, 2e-3f);
        Frames(12);
        EXPECT_NEAR(axis->localPosition().y, -0.5f, 2e-3f);
        Frames(4);
        EXPECT_EQ(tree->childCount(), fxBefore);
        Frames(4);
        EXPECT_EQ(tree->childCount(), fxBefore + 1) << "the splash under the trunk's root";
        Frames(4);
        EXPECT_NEAR(axis->localPosition().y, -0.25f, 2e-3f);
        Frames(40);  // past 1.2 s the landing unit is part of the floating trunk
        if (two) {
            EXPECT_EQ(axis->parent(), Pivot(second));
            EXPECT_TRUE(down->FindChild("Effects")->activeSelf());
            EXPECT_TRUE(top->FindChild("Effects")->activeSelf());
        } else {
            EXPECT_EQ(down->parent(), Pivot(floating)) << "the half that came onto the floating trunk";
            EXPECT_EQ(top->parent(), axis);
            EXPECT_TRUE(down->FindChild("Effects")->activeSelf());
            EXPECT_FALSE(top->FindChild("Effects")->activeSelf());
        }
        Frames(30);
        LevelData saved = Saved();
        EXPECT_EQ(saved.allFloor[0].nowRow[2].floorType, FloorType::Raft);
        EXPECT_EQ(saved.allFloor[0].nowRow[3].floorType, FloorType::Normal);

        Undo();
        EXPECT_EQ(Records(), before);
        EXPECT_EQ(axis->parent(), tree);
        EXPECT_EQ(down->parent(), axis);
        EXPECT_EQ(top->parent(), axis);
        ExpectVec(axis->localPosition(), p0);
        EXPECT_FALSE(down->FindChild("Effects")->activeSelf());
        EXPECT_FALSE(top->FindChild("Effects")->activeSelf());
        EXPECT_EQ(At(0, 3).Type, FloorType::HorizontalBigTrunk);
        EXPECT_EQ(At(0, 2).Type, FloorType::HorizontalBigTrunk);
        EXPECT_EQ(At(0, 1).Type, two ? FloorType::VerticalWaterTrunk : FloorType::Normal);
        EXPECT_EQ(pm->nowY, 4);
        Fresh();
    }
}

// Something lying on (0, 2) in front of the trunk: a crossing trunk rolls away while the big
// trunk bumps; a parallel one holds it. Neither moves the big trunk.
TEST_F(BigTrunksTest, ACrossingTrunkInFrontRollsAwayAndAParallelOneHolds) {
    for (bool crossing : {true, false}) {
        SCOPED_TRACE(crossing ? "crossing" : "parallel");
        // The small tree falls Down from (2, 2) onto (0, 2) lying Top/Down (crossing), or Right
        // from (0, 0) onto (0, 2) lying Left/Right (parallel).
        Node* tree = crossing ? FellAndRollDown("........", 2, 2, "DRRRRT", "..t.....")
                              : FellAndRollDown(".t......", 0, 0, "RTTRRRRRRT");
        ASSERT_EQ(At(0, 2).Type, crossing ? FloorType::VerticalSmallTrunk : FloorType::HorizontalSmallTrunk);
        Node* small = At(0, 2).Target;
        Walk("RDDDD");
        ASSERT_EQ(pm->nowY, 5);
        const Vec3 p0 = Pivot(tree)->localPosition();
        const Vec3 s0 = Pivot(small)->localPosition();
        const size_t before = Records();

        pm->RoleMove(PlayerDirection::Left);
        EXPECT_EQ(State(), "PushLow");
        EXPECT_EQ(At(0, 4).Type, FloorType::HorizontalBigTrunk);
        EXPECT_EQ(At(0, 3).Type, FloorType::HorizontalBigTrunk);
        EXPECT_EQ(pm->nowY, 5);
        if (crossing) {
            EXPECT_EQ(Records(), before + 1) << "the roll's record";
            EXPECT_EQ(At(0, 2).Type, FloorType::Normal);
            EXPECT_EQ(At(0, 0).Type, FloorType::VerticalSmallTrunk);
        } else {
            EXPECT_EQ(Records(), before);
            EXPECT_EQ(At(0, 2).Type, FloorType::HorizontalSmallTrunk);
        }
        Frames(9);
        ExpectVec(Pivot(tree)->localPosition(), p0 + Vec3(-0.3f, 0, 0));
        Frames(40);
        ExpectVec(Pivot(tree)->localPosition(), p0);
        ExpectVec(Pivot(small)->localPosition(), s0 + Vec3(crossing ? -2.0f : 0.0f, 0, 0));
        if (crossing) {
            Undo();
            EXPECT_EQ(At(0, 2).Type, FloorType::VerticalSmallTrunk);
            EXPECT_EQ(At(0, 0).Type, FloorType::Normal);
            ExpectVec(Pivot(small)->localPosition(), s0);
            EXPECT_EQ(Records(), before);
        }
        Fresh();
    }
}

// The trunk on (0, 1) and (0, 0) pushed Left: the map's edge holds it like a rock, and nothing
// is written past it.
TEST_F(BigTrunksTest, TheMapsEdgeHoldsATrunkPushedTowardsIt) {
    BuildIsle({"....", "....", "....", "..T.", "...."}, 3, 3);
    Node* tree = At(3, 2).Target;
    Walk("LTLLD");
    ASSERT_EQ(At(0, 0).Type, FloorType::HorizontalBigTrunk);
    ASSERT_EQ(At(0, 1).Type, FloorType::HorizontalBigTrunk);
    Walk("RDDDD");
    ASSERT_EQ(pm->nowY, 2);
    ASSERT_EQ(pm->nowX, 0);
    const Vec3 p0 = Pivot(tree)->localPosition();
    const size_t before = Records();
    pm->RoleMove(PlayerDirection::Left);
    EXPECT_EQ(State(), "PushLow");
    EXPECT_EQ(Records(), before);
    EXPECT_EQ(At(0, 0).Type, FloorType::HorizontalBigTrunk);
    EXPECT_EQ(At(0, 1).Type, FloorType::HorizontalBigTrunk);
    EXPECT_EQ(At(0, 2).Type, FloorType::Normal);
    EXPECT_EQ(pm->nowY, 2);
    EXPECT_EQ(Half(tree, "Down")->y, 1);
    EXPECT_EQ(Half(tree, "Top")->y, 0);
    Frames(9);
    ExpectVec(Pivot(tree)->localPosition(), p0 + Vec3(-0.3f, 0, 0));
    Frames(9);
    ExpectVec(Pivot(tree)->localPosition(), p0);
}

// A vertical big trunk: felled Top from (0, 1) onto (2, 1) and (3, 1), rolled Right to column 4,
// then pushed Top from (1, 4) with `ahead` on (4, 4). A trunk lying across in front (felled
// Right from (4, 2)) rolls away Top while the big trunk bumps.
TEST_F(BigTrunksTest, AVerticalTrunkSlidesTopOrBumpsWhileACrossingTrunkRollsOn) {
    for (char ahead : {'.', '~', '#', 'H'}) {
        SCOPED_TRACE(std::string(1, ahead));
        std::string row4 = ".....";
        row4[3] = ahead == 'H' ? 't' : '.';
        row4[4] = ahead == 'H' ? '.' : ahead;
        BuildIsle({".....", ".T...", ".....", ".....", row4, "....."}, ahead == 'H' ? 4 : 0,
                  ahead == 'H' ? 2 : 1);
        if (ahead == 'H') {
            Walk("RDDDDL");
            ASSERT_EQ(At(4, 4).Type, FloorType::HorizontalSmallTrunk);
        }
        Node* tree = At(1, 1).Target;
        Walk("TLTTR");
        ASSERT_EQ(At(2, 4).Type, FloorType::VerticalBigTrunk);
        ASSERT_EQ(At(3, 4).Type, FloorType::VerticalBigTrunk);
        Walk("DRRRR");
        ASSERT_EQ(pm->nowX, 1);
        ASSERT_EQ(pm->nowY, 4);
        Node* axis = Pivot(tree);
        const Vec3 p0 = axis->localPosition();
        const size_t before = Records();

        pm->RoleMove(PlayerDirection::Top);
        EXPECT_EQ(State(), "PushLow");
        if (ahead == '.' || ahead == '~') {
            EXPECT_EQ(Records(), before + 1);
            EXPECT_EQ(At(4, 4).Type, FloorType::VerticalBigTrunk);
            EXPECT_EQ(At(4, 4).DefaultType, ahead == '~' ? FloorType::Water : FloorType::Normal);
            EXPECT_EQ(At(3, 4).Type, FloorType::VerticalBigTrunk);
            EXPECT_EQ(At(2, 4).Type, FloorType::Normal);
            EXPECT_EQ(pm->nowX, 2);
            // The halves follow the slide, on the column the roll took them to.
            EXPECT_EQ(Half(tree, "Down")->x, 3);
            EXPECT_EQ(Half(tree, "Top")->x, 4);
            EXPECT_EQ(Half(tree, "Down")->y, 4);
            Frames(12);
            ExpectVec(axis->localPosition(), p0 + Vec3(0, 0, 1));
            Frames(30);
            Undo();
            ExpectVec(axis->localPosition(), p0);
            EXPECT_EQ(At(2, 4).Type, FloorType::VerticalBigTrunk);
            EXPECT_EQ(At(4, 4).Type, ahead == '~' ? FloorType::Water : FloorType::Normal);
            EXPECT_EQ(pm->nowX, 1);
        } else {
            EXPECT_EQ(Records(), before + (ahead == 'H' ? 1 : 0));
            EXPECT_EQ(At(2, 4).Type, FloorType::VerticalBigTrunk);
            EXPECT_EQ(At(3, 4).Type, FloorType::VerticalBigTrunk);
            EXPECT_EQ(pm->nowX, 1);
            if (ahead == 'H') {
                EXPECT_EQ(At(4, 4).Type, FloorType::Normal);
                EXPECT_EQ(At(5, 4).Type, FloorType::HorizontalSmallTrunk);
            }
            Frames(9);
            ExpectVec(axis->localPosition(), p0 + Vec3(0, 0, 0.3f));
            Frames(9);
            ExpectVec(axis->localPosition(), p0);
        }
        Fresh();
    }
}

// Standing on the felled tree's stump and walking along into the trunk: the player jumps up
// onto it, and undo brings him back down onto the stump.
TEST_F(BigTrunksTest, FromAStumpThePlayerStepsUpOntoTheTrunkAndUndoBringsHimBack) {
    BuildIsle({"........", ".....T..", "........"}, 1, 6);
    Node* tree = At(1, 5).Target;
    Walk("LL");
    ASSERT_TRUE(pm->isStump);
    ExpectVec(pm->node()->position(), {5, 0.75f, 1});
    const Vec3 p0 = Pivot(tree)->localPosition();
    const size_t before = Records();
    pm->RoleMove(PlayerDirection::Left);
    EXPECT_EQ(State(), "JumpUp");
    EXPECT_EQ(Records(), before + 1);
    EXPECT_EQ(pm->nowY, 4);
    EXPECT_TRUE(pm->isTrunk);
    EXPECT_EQ(At(1, 4).Type, FloorType::HorizontalBigTrunk);
    EXPECT_EQ(At(1, 3).Type, FloorType::HorizontalBigTrunk);
    Frames(18);
    ExpectVec(pm->node()->position(), {4, 0.9f, 1});
    ExpectVec(Pivot(tree)->localPosition(), p0);

    Undo();
    EXPECT_EQ(pm->nowY, 5);
    EXPECT_TRUE(pm->isStump);
    ExpectVec(pm->node()->position(), {5, 0.75f, 1});
    EXPECT_EQ(Records(), before);
}

// The climb onto the big trunk is saved: a restart stands the player on the trunk.
TEST_F(BigTrunksTest, TheClimbOntoTheTrunkIsSavedForARestart) {
    const std::vector<LevelAsset> levels{Level("Isle", {"........", ".....T..", "........"})};
    Build(levels, {"Isle", 1, 6});
    GiveModel();
    Walk("LL");
    ASSERT_TRUE(pm->isStump);
    pm->RoleMove(PlayerDirection::Left);
    Frames(40);
    Restart(levels, {"Isle", 1, 6});
    EXPECT_EQ(pm->nowX, 1);
    EXPECT_EQ(pm->nowY, 4);
    EXPECT_TRUE(pm->isTrunk);
    EXPECT_EQ(At(1, 4).Type, FloorType::HorizontalBigTrunk);
}

}  // namespace
}  // namespace dw::testing
