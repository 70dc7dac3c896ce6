// Changing maps: walking off a map onto the next one's land, off a raft into water with land of
// another map ahead, the first visit's unlocking and count, refusals at the edge, teleports,
// and undo of each.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs.h"
#include "game/persistence/config.h"
#include "game/persistence/data.h"
#include "game/undo/command_manager.h"
#include "world_fixture.h"

namespace dw::testing {
namespace {

using D = PlayerDirection;

class LevelTransferTest : public WorldFixture {
  protected:
    LevelData Saved(const std::string& name) {
        LevelData d;
        Config::LoadLevelData(d, name);
        return d;
    }
    std::string SavedMap() {
        PlayerData p;
        return Config::LoadPlayerData(p).nowLevel;
    }
};

// A 3 x 3 island A at the origin and B to its right, its column 0 water over A's column 2.
TEST_F(LevelTransferTest, WalkingOffTheEdgeLandsOnTheNextMapAndUnlocksIt) {
    Build({Level("A", {"...", "...", "..."}), Level("B", {"~...", "~..t", "~..."}, Vec3(2, 0, 0), false)},
          {"A", 1, 2});
    MapController *a = Map("A"), *b = Map("B");
    const Vec3 rigStart = gm->node()->localPosition(), playerStart = pm->node()->position();
    ASSERT_EQ(LocalData::gameCount, 0);

    pm->RoleMove(D::Right);
    EXPECT_EQ(pm->nowMap, b);
    EXPECT_EQ(pm->nowX, 1);
    EXPECT_EQ(pm->nowY, 1);
    EXPECT_EQ(Records(), 1u);
    EXPECT_EQ(b->At(1, 0).Type, FloorType::Normal) << "what the player stood on comes along";
    EXPECT_FALSE(b->At(1, 0).NowMapStatus);
    EXPECT_TRUE(b->nowLevelData->levelIsUnlock);
    EXPECT_EQ(LocalData::gameCount, 1);
    EXPECT_EQ(SavedMap(), "B");
    EXPECT_TRUE(Saved("B").levelIsUnlock);
    EXPECT_TRUE(gm->playerIsMove) << "a map change keeps input on";
    Frames(18);
    ExpectVec(gm->node()->localPosition(), b->centerPoint);
    ExpectVec(pm->node()->position(), playerStart + Vec3(1, 0, 0));

    // Back and forth again: not a first visit.
    pm->RoleMove(D::Left);
    Frames(20);
    EXPECT_EQ(pm->nowMap, b) << "the copied cell is ground of B now";
    EXPECT_EQ(pm->nowY, 0);
    Undo();
    EXPECT_EQ(pm->nowY, 1);

    Undo();
    EXPECT_EQ(pm->nowMap, a);
    EXPECT_EQ(pm->nowX, 1);
    EXPECT_EQ(pm->nowY, 2);
    EXPECT_EQ(b->At(1, 0).Type, FloorType::Water);
    EXPECT_TRUE(b->At(1, 0).NowMapStatus);
    ExpectVec(gm->node()->localPosition(), rigStart);
    ExpectVec(pm->node()->position(), playerStart);
    EXPECT_EQ(SavedMap(), "A");
    EXPECT_EQ(Saved("B").allFloor[1].nowRow[0].floorType, FloorType::Water);
    EXPECT_TRUE(b->nowLevelData->levelIsUnlock) << "a map once seen stays unlocked";
    EXPECT_EQ(LocalData::gameCount, 1);
}

// Landing heights and the count of first visits.
TEST_F(LevelTransferTest, FirstVisitsAreCountedAndAStumpIsLandedOnHigher) {
    struct Case {
        int countBefore;
        bool unlocked;
        char landing;
        int countAfter;
        float height;
    };
    // The last: a count from a hostile preferences file stops at the largest int.
    const Case cases[] = {{1, false, '.', 2, 0.5f},
                          {2, false, 't', 3, 0.75f},
                          {2, true, '.', 2, 0.5f},
                          {INT_MAX, false, '.', INT_MAX, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<long long>(c.countBefore) * 10 + c.unlocked);
        if (gm) {
            // Each case starts as a new install: no saved maps.
            World::Get().Clear();
            std::filesystem::remove_all(dataDir);
            std::filesystem::create_directories(dataDir);
        }
        std::string row = "~..";
        row[1] = c.landing;
        Build({Level("A", {"..", ".."}), Level("B", {"~..", row}, Vec3(1, 0, 0), c.unlocked)}, {"A", 1, 1});
        LocalData::SetGameCount(c.countBefore);
        Map("B")->At(1, 1).Type = FloorType::Normal;  // a tree felled before: its stump stands
        pm->RoleMove(D::Right);
        EXPECT_EQ(pm->nowMap, Map("B"));
        EXPECT_EQ(LocalData::gameCount, c.countAfter);
        EXPECT_EQ(PlayerPrefs::GetInt(Data::gameCount), c.countAfter);
        Frames(18);
        EXPECT_NEAR(pm->node()->position().y, c.height, 1e-3f);
    }
}

// Steps off an edge that go nowhere: no map beyond, or a map beyond whose grid does not reach
// back over the player's cell (nothing may be written outside a grid).
TEST_F(LevelTransferTest, EdgesWithoutAWayOnLookOverAndChangeNothing) {
    const std::vector<std::vector<LevelAsset>> worlds = {
        {Level("A", {"...", "..."})},
        {Level("A", {"...", "..."}), Level("B", {"...", "..."}, Vec3(3, 0, 0))},
        {Level("A", {"...", "..."}), Level("B", {"...", "..."}, Vec3(5, 0, 0))},
    };
    for (size_t k = 0; k < worlds.size(); ++k) {
        SCOPED_TRACE(k);
        if (gm) World::Get().Clear();
        Build(worlds[k], {"A", 1, 2});
        const Vec3 start = pm->node()->position();
        pm->RoleMove(D::Right);
        EXPECT_EQ(pm->nowMap, Map("A"));
        EXPECT_EQ(pm->nowY, 2);
        EXPECT_EQ(Records(), 0u);
        Frames(30);
        ExpectVec(pm->node()->position(), start);
    }
}

// A raft of A on its last column, stepped off to the Right over water onto B's land: the raft
// cell is copied into B's grid where the player was, and undo removes the copy.
TEST_F(LevelTransferTest, SteppingOffARaftCarriesTheRaftIntoTheNewGrid) {
    Build({Level("A", {"...~", "..t~", "...~"}), Level("B", {"~..", "~..", "~.."}, Vec3(3, 0, 0), false)},
          {"A", 1, 3});
    MapController *a = Map("A"), *b = Map("B");
    Node* raft = a->At(1, 2).Target;
    a->At(1, 3).Type = a->At(1, 3).DefaultType = FloorType::Raft;
    a->At(1, 3).Target = raft;
    pm->isRaft = true;
    pm->RoleMove(D::Right);
    EXPECT_EQ(pm->nowMap, b);
    EXPECT_EQ(pm->nowY, 1);
    EXPECT_FALSE(pm->isRaft);
    EXPECT_EQ(b->At(1, 0).Type, FloorType::Raft);
    EXPECT_EQ(b->At(1, 0).Target, raft);
    EXPECT_FALSE(b->At(1, 0).NowMapStatus);
    EXPECT_FALSE(Saved("B").allFloor[1].nowRow[0].nowMapStatus);
    Frames(20);
    Undo();
    EXPECT_EQ(pm->nowMap, a);
    EXPECT_TRUE(pm->isRaft);
    EXPECT_EQ(b->At(1, 0).Type, FloorType::Water);
    EXPECT_EQ(b->At(1, 0).Target, nullptr);
    EXPECT_TRUE(Saved("B").allFloor[1].nowRow[0].nowMapStatus);
}

// A's pad at (1,1), B's at (1,0) ten cells to the right.
TEST_F(LevelTransferTest, ATeleportTakesThePlayerRightOfTheChosenPadAndUndoBringsItBack) {
    Build({Level("A", {"...", ".p.", "..."}), Level("B", {"...", "p..", "..."}, Vec3(10, 0, 0))},
          {"A", 1, 0});
    MapController *a = Map("A"), *b = Map("B");
    const Vec3 start = pm->node()->position(), rigStart = gm->node()->localPosition();
    pm->RoleMove(D::Right);
    EXPECT_FALSE(gm->playerIsMove);
    EXPECT_EQ(pm->nowY, 1);
    Frames(12 + 18);  // the step and the first part of the shrink
    EXPECT_LT(pm->node()->localScale().x, 0.99f);
    Frames(20);
    EXPECT_NEAR(pm->node()->localScale().x, 0.0f, 1e-3f);
    Frames(60);
    EXPECT_TRUE(gm->isDragScreen) << "the overview is open";
    pm->RoleMove(D::Right);
    EXPECT_EQ(pm->nowY, 1) << "no steps while choosing";

    Node* pad = CellNode("B", 1, 0);
    ASSERT_NE(pad, nullptr);
    pm->TransmitTargetLevel(pad);
    EXPECT_EQ(pm->nowMap, b);
    EXPECT_EQ(pm->nowX, 1);
    EXPECT_EQ(pm->nowY, 1);
    EXPECT_EQ(SavedMap(), "B");
    Frames(36);  // 0.6 s
    ExpectVec(pm->node()->position(), pad->position() + Vec3(1, 0, 0));
    EXPECT_NEAR(pm->node()->localScale().x, 1.0f, 1e-3f);
    EXPECT_EQ(pm->playerDirection, D::Right);
    ExpectVec(gm->node()->localPosition(), b->centerPoint);
    EXPECT_TRUE(gm->playerIsMove);

    Undo();
    EXPECT_EQ(pm->nowMap, a);
    EXPECT_EQ(pm->nowX, 1);
    EXPECT_EQ(pm->nowY, 0);
    ExpectVec(pm->node()->position(), start);
    ExpectVec(gm->node()->localPosition(), rigStart);
    EXPECT_EQ(SavedMap(), "A");
}

// Two steps to A's edge, the second pressed 0.1 s after the first while it still animates: the
// crossing is found from the cell, as with slow steps.
TEST_F(LevelTransferTest, AQuickSecondStepAtTheEdgeCrossesLikeASlowOne) {
    Build({Level("A", {"...", "...", "..."}), Level("B", {"~...", "~...", "~..."}, Vec3(2, 0, 0), false)},
          {"A", 1, 0});
    pm->RoleMove(D::Right);
    Frames(6);
    pm->RoleMove(D::Right);
    EXPECT_EQ(pm->nowY, 2);
    Frames(6);
    pm->RoleMove(D::Right);
    EXPECT_EQ(pm->nowMap, Map("B"));
    EXPECT_EQ(pm->nowX, 1);
    EXPECT_EQ(pm->nowY, 1);
    Frames(30);
    ExpectVec(pm->node()->position(), {3, 0.5f, 1});
}

// A floating log walked along off A into B comes along into B's grid; after a restart it is still
// a floating log there, by type and by default, and still linked to its tree.
TEST_F(LevelTransferTest, AFloatingLogCarriedIntoTheNextMapKeepsItsDefaultAfterARestart) {
    const std::vector<LevelAsset> levels{Level("A", {"..t~"}),
                                         Level("B", {"~..", "~.."}, Vec3(3, 0, 0), false)};
    Build(levels, {"A", 0, 1});
    pm->RoleMove(D::Right);  // the tree at (0,2) falls into the water at (0,3)
    Frames(120);
    ASSERT_EQ(Map("A")->At(0, 3).Type, FloorType::HorizontalWaterTrunk);
    for (D d : {D::Right, D::Right}) {  // onto the stump, onto the floating log
        pm->RoleMove(d);
        Frames(40);
    }
    ASSERT_TRUE(pm->isHorizontalWaterTrunk);
    pm->RoleMove(D::Right);  // along the log off A, onto B's land
    Frames(40);
    ASSERT_EQ(pm->nowMap, Map("B"));
    ASSERT_EQ(Map("B")->At(0, 0).DefaultType, FloorType::HorizontalWaterTrunk);

    Restart(levels, {"A", 0, 1});
    const FloorInfo& carried = Map("B")->At(0, 0);
    EXPECT_EQ(carried.Type, FloorType::HorizontalWaterTrunk);
    EXPECT_EQ(carried.DefaultType, FloorType::HorizontalWaterTrunk);
    EXPECT_FALSE(carried.NowMapStatus);
    EXPECT_EQ(carried.Target, Map("A")->At(0, 2).Target);
    EXPECT_NE(carried.Target, nullptr);
}

}  // namespace
}  // namespace dw::testing
