// Rolling trunks: how far a trunk pushed across its length rolls and what stops it, what it
// collects and where it ends, chains of parallel trunks, big trunks rolled as two lines, the
// slide and bump at their frames, and undo of every kind of roll.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/tween/tweens.h"
#include "game/board/cell_components.h"
#include "game/persistence/config.h"
#include "game/player/move_context.h"
#include "game/undo/command_manager.h"
#include "world_fixture.h"

namespace dw::testing {
namespace {

constexpr float kHalfLog = 0.9157193f / 2;

class RollingTest : public WorldFixture {
  protected:
    void BuildIsle(const std::vector<std::string>& rows, int row, int col) {
        Build({Level("Isle", rows)}, {"Isle", row, col});
        GiveModel();
    }
    // Between the cases of a table: no scene and no save files left from the case before.
    void Fresh() {
        World::Get().Clear();
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
    }
    FloorInfo& At(int i, int j) { return Map("Isle")->At(i, j); }
    static Node* Pivot(Node* tree) { return tree->FindChild("CentralAxis"); }

    // Puts the small tree of (ti, tj) down as a trunk lying on (i, j), as a fall leaves it: the
    // foliage hidden, the pivot turned flat with the log's middle over the cell, the tree's own
    // cell a stump. `horizontal` lies along the Left/Right axis. On a stump it lies across it.
    Node* Lay(int ti, int tj, int i, int j, bool horizontal) {
        FloorInfo& tree = At(ti, tj);
        Node* root = tree.Target;
        root->FindChild("shuye")->SetActive(false);
        const bool onStump = At(i, j).Type == FloorType::Stump;
        const float dx = static_cast<float>(j - tj), dz = static_cast<float>(i - ti);
        const float y = onStump ? pm->trunkWidth + 0.25f : 0.0f;
        Node* axis = Pivot(root);
        axis->SetLocalEulerAngles(horizontal ? Vec3(0, 0, -90) : Vec3(90, 0, 0));
        axis->SetLocalPosition(horizontal ? Vec3(dx - kHalfLog, y, dz) : Vec3(dx, y, dz - kHalfLog));
        tree.Type = FloorType::Stump;
        FloorInfo& cell = At(i, j);
        if (onStump)
            cell.Type = horizontal ? FloorType::HorizontalStumpTrunk : FloorType::VerticalStumpTrunk;
        else
            cell.Type = horizontal ? FloorType::HorizontalSmallTrunk : FloorType::VerticalSmallTrunk;
        cell.Target = root;
        return root;
    }
    // The small tree of (ti, tj) as a trunk standing upright on (i, j).
    Node* Stand(int ti, int tj, int i, int j) {
        Node* root = At(ti, tj).Target;
        root->FindChild("shuye")->SetActive(false);
        Pivot(root)->SetLocalPosition(Vec3(j - tj, 0, i - ti));
        At(ti, tj).Type = FloorType::Stump;
        At(i, j).Type = FloorType::StandTrunk;
        At(i, j).Target = root;
        return root;
    }
    // The small tree of (ti, tj) floating on the water cell (i, j) with the given floating type.
    Node* Float(int ti, int tj, int i, int j, FloorType type) {
        Node* root = Lay(ti, tj, i, j, type == FloorType::HorizontalWaterTrunk);
        Pivot(root)->SetLocalPosition(Pivot(root)->localPosition() + Vec3(0, -0.25f, 0));
        At(i, j).Type = At(i, j).DefaultType = type;
        At(i, j).DefaultTarget = root;
        return root;
    }
    // The big tree of (ti, tj) lying along the Left/Right axis on (i, j) and (i, j + 1).
    Node* LayBig(int ti, int tj, int i, int j) {
        Node* root = At(ti, tj).Target;
        root->FindChild("shuye")->SetActive(false);
        Node* axis = Pivot(root);
        axis->SetLocalEulerAngles(Vec3(0, 0, -90));
        axis->SetLocalPosition(Vec3(j - tj - kHalfLog, 0, i - ti));
        At(ti, tj).Type = FloorType::Stump;
        int k = 0;
        for (const char* half : {"Down", "Top"}) {
            auto* f = axis->FindChild(half)->GetComponent<FloorController>();
            f->x = i;
            f->y = j + k;
            At(i, j + k).Type = FloorType::HorizontalBigTrunk;
            At(i, j + k).Target = root;
            ++k;
        }
        return root;
    }
    // Turns the player to `d` and rolls the trunk of (i, j) as a push across would.
    void RollFrom(int i, int j, PlayerDirection d) {
        MoveContext push = pm->BeginMove(d);
        pm->KillTrunkAnim();
        pm->RollTrunk(push, At(i, j), 0);
    }
};

// A horizontal trunk on (1, 1) pushed Top from (0, 1) rolls up column 1 over the cells `path`
// (row 2 first). Letters beyond the legend: H a parallel trunk, V a crossing trunk, S a standing
// trunk, R a raft cell, X a trunk floating across the roller.
struct RollCase {
    const char* path;
    int moved;
    FloorType landing;  // the landing cell's type afterwards
    bool water;         // ends floating
};

TEST_F(RollingTest, ARollGoesUntilSomethingStopsItAndEndsAsTheRightKindOfTrunk) {
    const RollCase cases[] = {
        {"..#", 2, FloorType::HorizontalSmallTrunk, false},  // a rock ends it on the cell before
        {".s", 1, FloorType::HorizontalSmallTrunk, false},   // so do a stump,
        {".t", 1, FloorType::HorizontalSmallTrunk, false},   // a tree,
        {".T", 1, FloorType::HorizontalSmallTrunk, false},   // a big tree,
        {".S", 1, FloorType::HorizontalSmallTrunk, false},   // a standing trunk,
        {".b", 1, FloorType::HorizontalSmallTrunk, false},   // a closed box,
        {".B", 1, FloorType::HorizontalSmallTrunk, false},   // an opened box
        {".p", 1, FloorType::HorizontalSmallTrunk, false},   // and a teleport pad
        {".V.", 1, FloorType::HorizontalSmallTrunk, false},  // a crossing trunk holds it
        {"~", 1, FloorType::HorizontalWaterTrunk, true},     // water swallows it at once
        {".~.", 2, FloorType::HorizontalWaterTrunk, true},   // or further on
        {"..~", 3, FloorType::HorizontalWaterTrunk, true},
        {".R.#", 3, FloorType::HorizontalSmallTrunk, false},  // rafts are rolled over
        {".X.#", 3, FloorType::HorizontalSmallTrunk, false},  // so are logs floating across
        {"...", 3, FloorType::HorizontalSmallTrunk, false},   // the map's edge holds it like a rock
    };
    for (const RollCase& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string path = c.path;
        std::vector<std::string> rows = {"...t", "...."};
        for (char p : path) {
            std::string row = "....";
            const bool made = std::string("HVSRX").find(p) != std::string::npos;
            row[1] = made ? (p == 'R' || p == 'X' ? '~' : '.') : p;
            if (made) row[3] = 't';
            rows.push_back(row);
        }
        BuildIsle(rows, 0, 1);
        Node* roller = Lay(0, 3, 1, 1, true);
        for (size_t k = 0; k < path.size(); ++k) {
            const int i = 2 + static_cast<int>(k);
            switch (path[k]) {
                case 'V':
                    Lay(i, 3, i, 1, false);
                    break;
                case 'S':
                    Stand(i, 3, i, 1);
                    break;
                case 'R':
                    At(i, 1).Type = FloorType::Raft;
                    break;
                case 'X':
                    Float(i, 3, i, 1, FloorType::VerticalWaterTrunk);
                    break;
                default:
                    break;
            }
        }
        std::vector<FloorInfo> before;
        for (int i = 0; i < Map("Isle")->x; ++i) before.push_back(At(i, 1));
        Node* axis = Pivot(roller);
        const Vec3 p0 = axis->localPosition();
        const Vec3 r0 = axis->localEulerAngles();

        pm->RoleMove(PlayerDirection::Top);
        const int land = 1 + c.moved;
        EXPECT_EQ(State(), "Chop");
        EXPECT_EQ(Records(), 1u);
        EXPECT_EQ(At(1, 1).Type, FloorType::Normal) << "the old cell shows its default content";
        EXPECT_EQ(At(1, 1).Target, roller);
        EXPECT_EQ(At(land, 1).Type, c.landing);
        EXPECT_EQ(At(land, 1).Target, roller);
        EXPECT_EQ(At(land, 1).DefaultType, c.water ? c.landing : before[land].DefaultType);
        EXPECT_EQ(At(land, 1).DefaultTarget, c.water ? roller : before[land].DefaultTarget);
        for (int i = land + 1; i < Map("Isle")->x; ++i)
            EXPECT_EQ(At(i, 1).Type, before[i].Type) << "row " << i;
        EXPECT_EQ(pm->nowX, 1) << "the player follows into the trunk's cell";

        // The slide: one cell each 0.2 s, straight, without turning.
        Frames(12 * c.moved - 6);
        EXPECT_NEAR(axis->localPosition().z, p0.z + c.moved - 0.5f, 1e-3f);
        EXPECT_EQ(roller->FindChild("FallWater"), nullptr);
        Frames(6);
        // The splash comes 0.1 s after the trunk starts to dip.
        EXPECT_EQ(roller->FindChild("FallWater") != nullptr, c.water);
        ExpectVec(axis->localEulerAngles(), r0);
        if (!c.water) {
            ExpectVec(axis->localPosition(), p0 + Vec3(0, 0, c.moved));
            Frames(9);  // the bump at the end of the slide: 0.3 forward over 0.15 s, and back
            ExpectVec(axis->localPosition(), p0 + Vec3(0, 0, c.moved + 0.3f));
            Frames(9);
            ExpectVec(axis->localPosition(), p0 + Vec3(0, 0, c.moved));
        } else {
            EXPECT_NEAR(axis->localPosition().z, p0.z + c.moved, 1e-3f);
            Frames(3);  // dipped 0.05 s into the last step, it is under at 0.25 s past it
            EXPECT_NEAR(axis->localPosition().y, -0.5f, 1e-3f);
            Frames(12);
            ExpectVec(axis->localPosition(), p0 + Vec3(0, -0.25f, c.moved));
        }
        Frames(40);
        ExpectVec(pm->node()->position(), {1, 0.5f, 1});
        LevelData saved;
        Config::LoadLevelData(saved, "Isle");
        ASSERT_EQ(saved.allFloor.size(), static_cast<size_t>(Map("Isle")->x)) << "the move was saved";
        EXPECT_EQ(saved.allFloor[land].nowRow[1].floorType, c.landing);
        EXPECT_EQ(saved.allFloor[1].nowRow[1].floorType, FloorType::Normal);

        Undo();
        for (int i = 0; i < Map("Isle")->x; ++i) {
            EXPECT_EQ(At(i, 1).Type, before[i].Type) << "row " << i;
            EXPECT_EQ(At(i, 1).DefaultType, before[i].DefaultType) << "row " << i;
            EXPECT_EQ(At(i, 1).Target, before[i].Target) << "row " << i;
        }
        ExpectVec(axis->localPosition(), p0);
        ExpectVec(axis->localEulerAngles(), r0);
        EXPECT_EQ(pm->nowX, 0);
        ExpectVec(pm->node()->position(), {1, 0.5f, 0});
        Fresh();
    }
}

// A long roll is saved once the trunk has stopped: four cells and the bump take 1.3 s, into
// water five cells and the dip 1.35 s. A move within that time that saves nothing of its own (a
// kick at a rock, a look over the map's edge) must not drop the save: the rolled trunk is on
// disk soon after, with no further move and without the scene ending.
TEST_F(RollingTest, AMoveBeforeALongRollIsSavedDoesNotDropTheSave) {
    struct Case {
        const char* last;  // the row the roll ends against
        PlayerDirection refused;
        int land;
        FloorType landing;
    };
    const Case cases[] = {
        {".#..", PlayerDirection::Left, 5, FloorType::HorizontalSmallTrunk},   // kick at the rock of (1, 0)
        {"....", PlayerDirection::Right, 6, FloorType::HorizontalSmallTrunk},  // the map's edge stops it
        {".~..", PlayerDirection::Left, 6, FloorType::HorizontalWaterTrunk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        BuildIsle({"...t", "#...", "....", "....", "....", "....", c.last}, 0, 1);
        if (c.refused == PlayerDirection::Right) At(1, 2).Type = FloorType::Obstacle;
        Lay(0, 3, 1, 1, true);
        pm->RoleMove(PlayerDirection::Top);
        ASSERT_EQ(At(c.land, 1).Type, c.landing);
        Frames(20);
        pm->RoleMove(c.refused);
        ASSERT_EQ(State(), "Kick");
        ASSERT_EQ(pm->nowX, 1);
        Frames(120);
        LevelData saved;
        Config::LoadLevelData(saved, "Isle");
        ASSERT_EQ(saved.allFloor.size(), 7u);
        EXPECT_EQ(saved.allFloor[1].nowRow[1].floorType, FloorType::Normal);
        EXPECT_EQ(saved.allFloor[c.land].nowRow[1].floorType, c.landing);
        Fresh();
    }
}

TEST_F(RollingTest, ATreeFelledByAPushRollsAndEverythingIsUndoneStepByStep) {
    BuildIsle({"....", ".t..", "....", "...."}, 1, 0);
    Node* tree = At(1, 1).Target;
    Node* axis = Pivot(tree);
    const Vec3 p0 = axis->localPosition(), r0 = axis->localEulerAngles();
    pm->RoleMove(PlayerDirection::Right);
    ASSERT_EQ(At(1, 2).Type, FloorType::HorizontalSmallTrunk);
    Frames(60);
    const Vec3 felled = axis->localPosition();
    for (PlayerDirection d : {PlayerDirection::Down, PlayerDirection::Right, PlayerDirection::Right}) {
        pm->RoleMove(d);
        Frames(20);
    }
    ASSERT_EQ(pm->nowY, 2);
    pm->RoleMove(PlayerDirection::Top);
    EXPECT_EQ(At(1, 2).Type, FloorType::Normal);
    EXPECT_EQ(At(3, 2).Type, FloorType::HorizontalSmallTrunk);
    EXPECT_EQ(At(3, 2).Target, tree);
    Frames(24);
    ExpectVec(axis->localPosition(), felled + Vec3(0, 0, 2));
    Frames(60);
    EXPECT_EQ(Records(), 5u);

    Undo();
    EXPECT_EQ(At(1, 2).Type, FloorType::HorizontalSmallTrunk);
    EXPECT_EQ(At(3, 2).Type, FloorType::Normal);
    ExpectVec(axis->localPosition(), felled);
    EXPECT_EQ(pm->nowX, 0);
    for (int k = 0; k < 4; ++k) Undo();
    EXPECT_EQ(At(1, 1).Type, FloorType::SmallTree);
    EXPECT_EQ(At(1, 2).Type, FloorType::Normal);
    EXPECT_TRUE(tree->FindChild("shuye")->activeSelf());
    ExpectVec(axis->localPosition(), p0);
    ExpectVec(axis->localEulerAngles(), r0);
    EXPECT_EQ(pm->nowX, 1);
    EXPECT_EQ(pm->nowY, 0);
}

TEST_F(RollingTest, ARollOntoAFloatingTrunkLyingAlongItMakesARaft) {
    BuildIsle({"...t", "....", "....", ".~.t", "...."}, 0, 1);
    Node* roller = Lay(0, 3, 1, 1, true);
    Node* floating = Float(3, 3, 3, 1, FloorType::HorizontalWaterTrunk);
    Node* axis = Pivot(roller);
    Node* floatingAxis = Pivot(floating);
    const Vec3 p0 = axis->localPosition(), q0 = floatingAxis->localPosition();
    pm->RoleMove(PlayerDirection::Top);
    EXPECT_EQ(Records(), 1u);
    EXPECT_EQ(At(1, 1).Type, FloorType::Normal);
    EXPECT_EQ(At(2, 1).Type, FloorType::Normal);
    EXPECT_EQ(At(3, 1).Type, FloorType::Raft);
    EXPECT_EQ(At(3, 1).DefaultType, FloorType::Raft);
    EXPECT_EQ(pm->nowX, 1);
    Frames(18);  // one cell each 0.2 s, until the two trunks shuffle together at 0.3 s
    EXPECT_NEAR(axis->localPosition().z, p0.z + 1.5f, 1e-3f);
    Frames(60);
    EXPECT_EQ(axis->parent(), floatingAxis) << "joined to the floating trunk";

    Undo();
    EXPECT_EQ(At(1, 1).Type, FloorType::HorizontalSmallTrunk);
    EXPECT_EQ(At(3, 1).Type, FloorType::HorizontalWaterTrunk);
    EXPECT_EQ(At(3, 1).DefaultType, FloorType::HorizontalWaterTrunk);
    EXPECT_EQ(At(3, 1).Target, floating);
    EXPECT_EQ(axis->parent(), roller);
    ExpectVec(axis->localPosition(), p0);
    ExpectVec(floatingAxis->localPosition(), q0);
    EXPECT_EQ(pm->nowX, 0);
}

TEST_F(RollingTest, ItemsOnTheWayAreCollectedAndTheRollGoesOn) {
    BuildIsle({"...t", "....", ".c..", "....", ".#.."}, 0, 1);
    Node* roller = Lay(0, 3, 1, 1, true);
    Node* coin = At(2, 1).Target;
    pm->RoleMove(PlayerDirection::Top);
    EXPECT_EQ(At(2, 1).Type, FloorType::Normal);
    EXPECT_EQ(At(2, 1).DefaultType, FloorType::Normal) << "taken for good";
    EXPECT_EQ(At(2, 1).Target, nullptr);
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(At(3, 1).Type, FloorType::HorizontalSmallTrunk);
    EXPECT_EQ(At(3, 1).Target, roller);
    Frames(60);
    Undo();
    EXPECT_EQ(At(1, 1).Type, FloorType::HorizontalSmallTrunk);
    EXPECT_EQ(At(2, 1).Type, FloorType::Normal) << "undo does not bring a pickup back";
    EXPECT_FALSE(coin->activeSelf());
}

TEST_F(RollingTest, OfTwoItemsOnTheWayTheLastOneIsTaken) {
    BuildIsle({"...t", "....", ".c..", ".k..", ".#.."}, 0, 1);
    Lay(0, 3, 1, 1, true);
    Node* coins = At(2, 1).Target;
    Node* key = At(3, 1).Target;
    pm->RoleMove(PlayerDirection::Top);
    EXPECT_FALSE(key->activeSelf());
    EXPECT_EQ(At(3, 1).Type, FloorType::HorizontalSmallTrunk);
    EXPECT_TRUE(coins->activeSelf());
    EXPECT_EQ(At(2, 1).Type, FloorType::Article);
}

TEST_F(RollingTest, AStumpTrunkLeavesItsStumpBehind) {
    BuildIsle({"...t", ".s..", "....", ".#.."}, 0, 1);
    Node* roller = Lay(0, 3, 1, 1, true);
    ASSERT_EQ(At(1, 1).Type, FloorType::HorizontalStumpTrunk);
    pm->RoleMove(PlayerDirection::Top);
    EXPECT_EQ(At(1, 1).Type, FloorType::Stump);
    EXPECT_EQ(At(1, 1).Target, roller);
    EXPECT_EQ(At(2, 1).Type, FloorType::HorizontalSmallTrunk);
    Frames(20);
    ExpectVec(pm->node()->position(), {1, 0.75f, 1});  // the player follows onto the stump
    Undo();
    EXPECT_EQ(At(1, 1).Type, FloorType::HorizontalStumpTrunk);
    EXPECT_EQ(At(2, 1).Type, FloorType::Normal);
    ExpectVec(pm->node()->position(), {1, 0.5f, 0});
}

TEST_F(RollingTest, AVerticalTrunkRollsAcrossAndThePlayerStays) {
    BuildIsle({"t.....", "....~.", "......"}, 1, 0);
    Node* roller = Lay(0, 0, 1, 1, false);
    const Vec3 p0 = Pivot(roller)->localPosition();
    pm->RoleMove(PlayerDirection::Right);
    EXPECT_EQ(State(), "Chop");
    EXPECT_EQ(pm->nowY, 0);
    EXPECT_EQ(At(1, 1).Type, FloorType::Normal);
    EXPECT_EQ(At(1, 4).Type, FloorType::VerticalWaterTrunk);
    EXPECT_EQ(At(1, 4).DefaultType, FloorType::VerticalWaterTrunk);
    Frames(36);
    EXPECT_NEAR(Pivot(roller)->localPosition().x, p0.x + 3, 1e-3f);
    Frames(30);
    Undo();
    EXPECT_EQ(At(1, 1).Type, FloorType::VerticalSmallTrunk);
    EXPECT_EQ(At(1, 4).Type, FloorType::Water);
    EXPECT_EQ(At(1, 4).DefaultType, FloorType::Water);
    ExpectVec(Pivot(roller)->localPosition(), p0);
}

TEST_F(RollingTest, AChainOfParallelTrunksIsOneMove) {
    // Rows 1 and 3 hold trunks; the first rolls one cell into the second, which rolls on to the rock.
    BuildIsle({"...t", "....", "....", "...t", "....", ".#.."}, 0, 1);
    Node* first = Lay(0, 3, 1, 1, true);
    Node* second = Lay(3, 3, 3, 1, true);
    const Vec3 p1 = Pivot(first)->localPosition(), p2 = Pivot(second)->localPosition();
    pm->RoleMove(PlayerDirection::Top);
    EXPECT_EQ(Records(), 1u) << "one record for the whole chain";
    EXPECT_EQ(At(1, 1).Type, FloorType::Normal);
    EXPECT_EQ(At(2, 1).Type, FloorType::HorizontalSmallTrunk);
    EXPECT_EQ(At(2, 1).Target, first);
    EXPECT_EQ(At(3, 1).Type, FloorType::Normal);
    EXPECT_EQ(At(4, 1).Type, FloorType::HorizontalSmallTrunk);
    EXPECT_EQ(At(4, 1).Target, second);

    Frames(12);  // 0.2 s: the first trunk has arrived, the second starts
    ExpectVec(Pivot(first)->localPosition(), p1 + Vec3(0, 0, 1));
    ExpectVec(Pivot(second)->localPosition(), p2);
    Frames(9);  // the first bumps while the second slides
    ExpectVec(Pivot(first)->localPosition(), p1 + Vec3(0, 0, 1.3f));
    ExpectVec(Pivot(second)->localPosition(), p2 + Vec3(0, 0, 0.75f));
    Frames(3);
    ExpectVec(Pivot(second)->localPosition(), p2 + Vec3(0, 0, 1));
    Frames(9);
    ExpectVec(Pivot(second)->localPosition(), p2 + Vec3(0, 0, 1.3f));
    Frames(60);

    Undo();
    EXPECT_EQ(Records(), 0u);
    EXPECT_EQ(At(1, 1).Type, FloorType::HorizontalSmallTrunk);
    EXPECT_EQ(At(1, 1).Target, first);
    EXPECT_EQ(At(2, 1).Type, FloorType::Normal);
    EXPECT_EQ(At(3, 1).Type, FloorType::HorizontalSmallTrunk);
    EXPECT_EQ(At(3, 1).Target, second);
    EXPECT_EQ(At(4, 1).Type, FloorType::Normal);
    ExpectVec(Pivot(first)->localPosition(), p1);
    ExpectVec(Pivot(second)->localPosition(), p2);
    EXPECT_EQ(pm->nowX, 0);
}

TEST_F(RollingTest, ATrunkRightBehindInAChainBumpsInPlaceAndPassesThePushOnAtTwoTenths) {
    // Trunks on rows 1, 3 and 4: the second is held by the third at once, the third rolls.
    BuildIsle({"...t", "....", "....", "...t", "...t", "....", ".#.."}, 0, 1);
    Node* first = Lay(0, 3, 1, 1, true);
    Node* second = Lay(3, 3, 3, 1, true);
    Node* third = Lay(4, 3, 4, 1, true);
    const Vec3 p2 = Pivot(second)->localPosition(), p3 = Pivot(third)->localPosition();
    pm->RoleMove(PlayerDirection::Top);
    EXPECT_EQ(Records(), 1u);
    EXPECT_EQ(At(2, 1).Target, first);
    EXPECT_EQ(At(3, 1).Type, FloorType::HorizontalSmallTrunk);
    EXPECT_EQ(At(3, 1).Target, second);
    EXPECT_EQ(At(4, 1).Type, FloorType::Normal);
    EXPECT_EQ(At(5, 1).Type, FloorType::HorizontalSmallTrunk);
    EXPECT_EQ(At(5, 1).Target, third);
    Frames(12);
    ExpectVec(Pivot(third)->localPosition(), p3);
    Frames(9);  // from 0.2 s the second bumps in place and the third slides
    ExpectVec(Pivot(second)->localPosition(), p2 + Vec3(0, 0, 0.3f));
    ExpectVec(Pivot(third)->localPosition(), p3 + Vec3(0, 0, 0.75f));
    Frames(60);
    Undo();
    EXPECT_EQ(At(1, 1).Type, FloorType::HorizontalSmallTrunk);
    EXPECT_EQ(At(4, 1).Type, FloorType::HorizontalSmallTrunk);
    EXPECT_EQ(At(5, 1).Type, FloorType::Normal);
    ExpectVec(Pivot(third)->localPosition(), p3);
}

TEST_F(RollingTest, AChainEndingOnATrunkThatCannotMoveIsStillOneMove) {
    BuildIsle({"...t", "....", "....", "...t", ".#.."}, 0, 1);
    Node* first = Lay(0, 3, 1, 1, true);
    Node* second = Lay(3, 3, 3, 1, true);
    const Vec3 p2 = Pivot(second)->localPosition();
    pm->RoleMove(PlayerDirection::Top);
    EXPECT_EQ(Records(), 1u);
    EXPECT_EQ(At(2, 1).Target, first);
    EXPECT_EQ(At(3, 1).Target, second);
    Frames(21);  // the second bumps at 0.2 s and is forward by 0.3 at 0.35 s
    ExpectVec(Pivot(second)->localPosition(), p2 + Vec3(0, 0, 0.3f));
    Frames(60);
    Undo();
    EXPECT_EQ(At(1, 1).Type, FloorType::HorizontalSmallTrunk);
    EXPECT_EQ(At(2, 1).Type, FloorType::Normal);
    EXPECT_EQ(pm->nowX, 0);
}

TEST_F(RollingTest, ATrunkOnTheMapsLastRowBumpsInPlaceAndKeepsItsCell) {
    // The chain hands the push to a trunk on the last row: nothing lies beyond it.
    BuildIsle({"...t", "....", "....", "...t"}, 0, 1);
    Node* first = Lay(0, 3, 1, 1, true);
    Node* last = Lay(3, 3, 3, 1, true);
    const Vec3 p = Pivot(last)->localPosition();
    pm->RoleMove(PlayerDirection::Top);
    EXPECT_EQ(Records(), 1u);
    EXPECT_EQ(At(2, 1).Target, first);
    EXPECT_EQ(At(3, 1).Type, FloorType::HorizontalSmallTrunk) << "not turned into a floating trunk";
    EXPECT_EQ(At(3, 1).DefaultType, FloorType::Normal);
    Frames(21);
    ExpectVec(Pivot(last)->localPosition(), p + Vec3(0, 0, 0.3f));
    Frames(9);
    ExpectVec(Pivot(last)->localPosition(), p);
    Frames(60);
    LevelData saved;
    Config::LoadLevelData(saved, "Isle");
    ASSERT_EQ(saved.allFloor.size(), static_cast<size_t>(Map("Isle")->x)) << "the move was saved";
    EXPECT_EQ(saved.allFloor[3].nowRow[1].floorType, FloorType::HorizontalSmallTrunk);
    EXPECT_EQ(saved.allFloor[3].nowRow[1].defaultFloorType, FloorType::Normal);
}

TEST_F(RollingTest, ATrunkPushedOnTheLastRowCannotBePushedOffTheMap) {
    BuildIsle({"...t", "....", "...."}, 1, 1);
    Node* trunk = Lay(0, 3, 2, 1, true);
    const Vec3 p = Pivot(trunk)->localPosition();
    pm->RoleMove(PlayerDirection::Top);
    EXPECT_EQ(Records(), 0u);
    EXPECT_EQ(State(), "Chop");
    EXPECT_EQ(At(2, 1).Type, FloorType::HorizontalSmallTrunk);
    EXPECT_EQ(pm->nowX, 1);
    Frames(9);
    ExpectVec(Pivot(trunk)->localPosition(), p + Vec3(0, 0, 0.3f));
}

// A big trunk on (1, 1) and (1, 2) rolled Top: its two lines are scanned apart.
struct BigRollCase {
    const char* name;
    std::vector<std::string> rows;  // from row 2 up; columns 1 and 2 are the two lines
    int moved;
    FloorType landing;
};

TEST_F(RollingTest, ABigTrunkRollsAsTwoLines) {
    const BigRollCase cases[] = {
        {"both clear", {".....", ".....", ".##.."}, 2, FloorType::HorizontalBigTrunk},
        {"water under one half only", {".~...", ".....", ".##.."}, 2, FloorType::HorizontalBigTrunk},
        {"water under both halves", {".....", ".~~.."}, 2, FloorType::HorizontalWaterTrunk},
        {"a rock on one line: the shorter way",
         {".....", ".#...", "....."},
         1,
         FloorType::HorizontalBigTrunk},
        {"a rock on the other line", {".....", "..#..", "....."}, 1, FloorType::HorizontalBigTrunk},
    };
    for (const BigRollCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows = {"T....", "....."};
        rows.insert(rows.end(), c.rows.begin(), c.rows.end());
        BuildIsle(rows, 0, 3);
        Node* big = LayBig(0, 0, 1, 1);
        const Vec3 p0 = Pivot(big)->localPosition();
        std::vector<FloorInfo> before;
        for (int i = 0; i < Map("Isle")->x; ++i)
            for (int j : {1, 2}) before.push_back(At(i, j));

        RollFrom(1, 1, PlayerDirection::Top);
        const int land = 1 + c.moved;
        EXPECT_EQ(Records(), 1u);
        for (int j : {1, 2}) {
            EXPECT_EQ(At(1, j).Type, FloorType::Normal);
            EXPECT_EQ(At(land, j).Type, c.landing) << "column " << j;
            EXPECT_EQ(At(land, j).Target, big);
        }
        Frames(12 * c.moved);
        EXPECT_NEAR(Pivot(big)->localPosition().z, p0.z + c.moved, 1e-3f);
        Frames(60);
        Undo();
        size_t k = 0;
        for (int i = 0; i < Map("Isle")->x; ++i)
            for (int j : {1, 2}) {
                EXPECT_EQ(At(i, j).Type, before[k].Type) << i << "," << j;
                EXPECT_EQ(At(i, j).DefaultType, before[k].DefaultType) << i << "," << j;
                ++k;
            }
        ExpectVec(Pivot(big)->localPosition(), p0);
        Fresh();
    }
}

TEST_F(RollingTest, ABigTrunkTakesAnItemFromEitherLine) {
    BuildIsle({"T....", ".....", "..c..", ".....", ".##.."}, 0, 3);
    Node* big = LayBig(0, 0, 1, 1);
    Node* coins = At(2, 2).Target;
    RollFrom(1, 1, PlayerDirection::Top);
    EXPECT_FALSE(coins->activeSelf());
    EXPECT_EQ(At(2, 2).Type, FloorType::Normal);
    EXPECT_EQ(At(3, 1).Target, big);
    EXPECT_EQ(At(3, 2).Type, FloorType::HorizontalBigTrunk);
}

TEST_F(RollingTest, ABigTrunkHeldShortOnOneLineLeavesAnItemItDidNotReach) {
    BuildIsle({"T....", ".....", ".....", ".#c..", "....."}, 0, 3);
    LayBig(0, 0, 1, 1);
    Node* coins = At(3, 2).Target;
    RollFrom(1, 1, PlayerDirection::Top);
    EXPECT_EQ(At(2, 1).Type, FloorType::HorizontalBigTrunk);
    EXPECT_EQ(At(2, 2).Type, FloorType::HorizontalBigTrunk);
    EXPECT_TRUE(coins->activeSelf());
    EXPECT_EQ(At(3, 2).Type, FloorType::Article);
}

TEST_F(RollingTest, ABigTrunkMeetingAParallelTrunkPassesThePushOn) {
    BuildIsle({"T...t", ".....", ".....", ".....", "....."}, 0, 3);
    Node* big = LayBig(0, 0, 1, 1);
    Node* small = Lay(0, 4, 3, 2, true);
    RollFrom(1, 1, PlayerDirection::Top);
    EXPECT_EQ(Records(), 1u);
    EXPECT_EQ(At(2, 1).Type, FloorType::HorizontalBigTrunk);
    EXPECT_EQ(At(2, 2).Target, big);
    EXPECT_EQ(At(3, 2).Type, FloorType::Normal);
    EXPECT_EQ(At(4, 2).Type, FloorType::HorizontalSmallTrunk);
    EXPECT_EQ(At(4, 2).Target, small);
    Frames(60);
    Undo();
    EXPECT_EQ(At(1, 1).Type, FloorType::HorizontalBigTrunk);
    EXPECT_EQ(At(3, 2).Type, FloorType::HorizontalSmallTrunk);
    EXPECT_EQ(At(4, 2).Type, FloorType::Normal);
}

}  // namespace
}  // namespace dw::testing
