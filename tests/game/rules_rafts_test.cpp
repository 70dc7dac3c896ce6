// Pushing off from a raft: the glide across open water to the first land, of this map or the
// next, the cells and saves on arrival, the refusals, and undo of a push.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/persistence/config.h"
#include "game/undo/command_manager.h"
#include "world_fixture.h"

namespace dw::testing {
namespace {

using D = PlayerDirection;

class RaftsTest : public WorldFixture {
  protected:
    // Makes water cell (i, j) of map "A" a raft carrying the tree grown on (ti, tj), and puts the
    // player on it from the ground to its left.
    void BoardRaft(int i, int j, int ti, int tj) {
        MapController* a = Map("A");
        raft = a->At(ti, tj).Target;
        ASSERT_NE(raft, nullptr);
        axis = raft->FindChild("CentralAxis");
        ASSERT_NE(axis, nullptr);
        a->At(ti, tj).Type = FloorType::Stump;
        a->At(i, j).Type = a->At(i, j).DefaultType = FloorType::Raft;
        a->At(i, j).Target = raft;
        const Vec3 at = a->node()->position() + Vec3(j, 0.5f, i);
        axis->SetPosition(Vec3(at.x, axis->position().y, at.z));
        ASSERT_EQ(pm->nowY, j - 1);
        pm->RoleMove(D::Right);
        Frames(30);
        ASSERT_TRUE(pm->isRaft);
        recordsBefore = Records();
    }
    LevelData Saved(const std::string& name) {
        LevelData d;
        Config::LoadLevelData(d, name);
        return d;
    }

    Node* raft = nullptr;
    Node* axis = nullptr;
    size_t recordsBefore = 0;
};

// A raft at (4,2) of A pushed Top against the rock at (5,2): open water below it down to the
// ground of row 0.
TEST_F(RaftsTest, ThePushGlidesToTheLandAndTheRaftRestsBesideIt) {
    Build({Level("A", {".....", "~~~~~", "~~~~~", "~~~~~", "..~..", "..#.t"})}, {"A", 4, 1});
    BoardRaft(4, 2, 5, 4);
    MapController* a = Map("A");
    const Vec3 axisStart = axis->position(), playerStart = pm->node()->position();
    const Vec3 rigStart = gm->node()->position();

    pm->RoleMove(D::Top);
    EXPECT_EQ(Records(), recordsBefore + 1);
    EXPECT_FALSE(gm->playerIsMove);
    EXPECT_EQ(a->At(4, 2).Type, FloorType::Water);
    EXPECT_EQ(a->At(4, 2).DefaultType, FloorType::Water);

    Frames(36);  // half of the 1.2 s glide of three cells
    ExpectVec(axis->position(), axisStart + Vec3(0, 0, -1.5f), 0.05f);
    ExpectVec(pm->node()->position(), playerStart + Vec3(0, 0, -1.5f), 0.05f);
    ExpectVec(gm->node()->position(), rigStart + Vec3(0, 0, -1.5f), 0.05f);
    Frames(37);
    ExpectVec(axis->position(), axisStart + Vec3(0, 0, -3));
    EXPECT_EQ(pm->nowMap, a);
    EXPECT_EQ(pm->nowX, 1);
    EXPECT_EQ(pm->nowY, 2);
    EXPECT_TRUE(pm->isRaft);
    EXPECT_EQ(a->At(1, 2).Type, FloorType::Raft);
    EXPECT_EQ(a->At(1, 2).Target, raft);
    EXPECT_FALSE(gm->playerIsMove) << "input waits for the camera";
    Frames(20);
    EXPECT_TRUE(gm->playerIsMove);
    ExpectVec(gm->node()->localPosition(), a->centerPoint);

    LevelData saved = Saved("A");
    EXPECT_EQ(saved.allFloor[1].nowRow[2].floorType, FloorType::Raft);
    EXPECT_EQ(saved.allFloor[4].nowRow[2].floorType, FloorType::Water);
    PlayerData player;
    Config::LoadPlayerData(player);
    EXPECT_EQ(player.nowX, 1);
    EXPECT_EQ(player.nowY, 2);

    Undo();
    EXPECT_EQ(Records(), recordsBefore);
    EXPECT_EQ(a->At(4, 2).Type, FloorType::Raft);
    EXPECT_EQ(a->At(4, 2).Target, raft);
    EXPECT_EQ(a->At(1, 2).Type, FloorType::Water) << "the resting cells are water again";
    EXPECT_EQ(a->At(1, 2).Target, nullptr);
    EXPECT_EQ(pm->nowX, 4);
    EXPECT_EQ(pm->nowY, 2);
    EXPECT_TRUE(pm->isRaft);
    ExpectVec(axis->position(), axisStart);
    ExpectVec(pm->node()->position(), playerStart);
    ExpectVec(gm->node()->position(), rigStart);
    saved = Saved("A");
    EXPECT_EQ(saved.allFloor[1].nowRow[2].floorType, FloorType::Water);
    EXPECT_EQ(saved.allFloor[4].nowRow[2].floorType, FloorType::Raft);
}

// Pushes that must not move the raft: land right behind it, the map's edge behind it, a floating
// trunk right behind it. (A raft cell right behind is the raft's own second cell.)
TEST_F(RaftsTest, RefusedPushesChangeNothingAndLeaveInputOn) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int raftRow;
        FloorType onTheWay = FloorType::Water;  // written into (3,2) once the raft is boarded
    };
    const std::vector<Case> cases = {
        {"land behind", {".....", "~~~~~", "~~~~~", ".....", "..~..", "..#.t"}, 4},
        {"edge behind", {"..~..", "..#.t"}, 0},
        {"floating trunk",
         {".....", "~~~~~", "~~~~~", "~~~~~", "..~..", "..#.t"},
         4,
         FloorType::HorizontalWaterTrunk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (gm) {
            // Each case starts as a new install: no saved maps.
            World::Get().Clear();
            std::filesystem::remove_all(dataDir);
            std::filesystem::create_directories(dataDir);
        }
        Build({Level("A", c.rows)}, {"A", c.raftRow, 1});
        BoardRaft(c.raftRow, 2, c.raftRow + 1, 4);
        if (c.onTheWay != FloorType::Water) Map("A")->At(3, 2).Type = c.onTheWay;
        const std::vector<FloorInfo> cells = Map("A")->map;
        const Vec3 axisStart = axis->position();
        pm->RoleMove(D::Top);
        EXPECT_EQ(Records(), recordsBefore);
        EXPECT_TRUE(gm->playerIsMove);
        Frames(90);
        ExpectVec(axis->position(), axisStart);
        EXPECT_EQ(pm->nowX, c.raftRow);
        for (size_t k = 0; k < cells.size(); ++k) EXPECT_EQ(Map("A")->map[k].Type, cells[k].Type) << k;
    }
}

// A two-cell raft whose second cell lies on the travel side: it stops with that cell beside the
// land and the player one cell behind.
TEST_F(RaftsTest, ATwoCellRaftStopsWithItsLeadingCellAtTheLand) {
    Build({Level("A", {".....", "~~~~~", "~~~~~", "~~~~~", "~~~~~", "..~..", "..#.t"})}, {"A", 5, 1});
    BoardRaft(5, 2, 6, 4);
    MapController* a = Map("A");
    a->At(4, 2).Type = FloorType::Raft;
    a->At(4, 2).Target = raft;
    pm->RoleMove(D::Top);
    EXPECT_EQ(a->At(5, 2).Type, FloorType::Water);
    EXPECT_EQ(a->At(4, 2).Type, FloorType::Water);
    Frames(60 * 3);  // three cells: 1.2 s, then the camera
    EXPECT_EQ(pm->nowX, 2);
    EXPECT_EQ(a->At(1, 2).Type, FloorType::Raft);
    EXPECT_EQ(a->At(2, 2).Type, FloorType::Raft);
    EXPECT_EQ(a->At(2, 2).Target, raft);
    EXPECT_TRUE(gm->playerIsMove);
    Undo();
    for (int i : {1, 2}) EXPECT_EQ(a->At(i, 2).Type, FloorType::Water) << i;
    for (int i : {4, 5}) EXPECT_EQ(a->At(i, 2).Type, FloorType::Raft) << i;
}

// A raft of A that glides onto the land of B, placed below A with their grids overlapping in the
// water: B becomes the current map, unlocked, with the camera on it; undo takes it all back.
TEST_F(RaftsTest, ARaftCrossesToAnotherMapAndUndoBringsItBack) {
    std::vector<std::string> bRows(7, "~~~~~");
    bRows[0] = ".....";
    Build({Level("A", {"~~~~~", "~~~~~", "~~~~~", "~~~~~", "..~..", "..#.t"}),
           Level("B", bRows, Vec3(0, 0, -6), false)},
          {"A", 4, 1});
    BoardRaft(4, 2, 5, 4);
    MapController *a = Map("A"), *b = Map("B");
    ASSERT_FALSE(b->nowLevelData->levelIsUnlock);
    const Vec3 axisStart = axis->position(), playerStart = pm->node()->position();
    const Vec3 rigStart = gm->node()->localPosition();

    pm->RoleMove(D::Top);
    Frames(60 * 4);  // nine cells: 3.6 s, then the camera
    ExpectVec(axis->position(), axisStart + Vec3(0, 0, -9));
    EXPECT_EQ(pm->nowMap, b);
    EXPECT_EQ(pm->nowX, 1);
    EXPECT_EQ(pm->nowY, 2);
    EXPECT_EQ(b->At(1, 2).Type, FloorType::Raft);
    EXPECT_EQ(b->At(1, 2).Target, raft);
    EXPECT_FALSE(b->At(1, 2).NowMapStatus) << "the raft's trunks grew on A";
    EXPECT_EQ(a->At(4, 2).Type, FloorType::Water);
    EXPECT_TRUE(b->nowLevelData->levelIsUnlock);
    ExpectVec(gm->node()->localPosition(), b->centerPoint);
    EXPECT_TRUE(gm->playerIsMove);
    EXPECT_EQ(Saved("B").allFloor[1].nowRow[2].floorType, FloorType::Raft);
    EXPECT_FALSE(Saved("B").allFloor[1].nowRow[2].nowMapStatus);
    EXPECT_EQ(Saved("A").allFloor[4].nowRow[2].floorType, FloorType::Water);
    PlayerData player;
    EXPECT_EQ(Config::LoadPlayerData(player).nowLevel, "B");

    Undo();
    EXPECT_EQ(pm->nowMap, a);
    EXPECT_EQ(pm->nowX, 4);
    EXPECT_EQ(pm->nowY, 2);
    EXPECT_EQ(a->At(4, 2).Type, FloorType::Raft);
    EXPECT_EQ(b->At(1, 2).Type, FloorType::Water);
    EXPECT_EQ(b->At(1, 2).Target, nullptr);
    EXPECT_TRUE(b->At(1, 2).NowMapStatus);
    ExpectVec(axis->position(), axisStart);
    ExpectVec(pm->node()->position(), playerStart);
    ExpectVec(gm->node()->localPosition(), rigStart);
    EXPECT_EQ(Saved("B").allFloor[1].nowRow[2].floorType, FloorType::Water);
    EXPECT_TRUE(Saved("B").allFloor[1].nowRow[2].nowMapStatus);
    EXPECT_EQ(Saved("A").allFloor[4].nowRow[2].floorType, FloorType::Raft);
    EXPECT_EQ(Config::LoadPlayerData(player).nowLevel, "A");
}

// A floating trunk made in play at (2,2), on the way of a raft at (4,2) pushed Top: the raft glides
// over the open water of row 3 and stops there, in this session and after a restart alike.
TEST_F(RaftsTest, ARaftStopsBeforeAFloatingTrunkOnItsWayBeforeAndAfterARestart) {
    const std::vector<LevelAsset> levels{Level("A", {".....", "~~~~~", ".t~~~", ".~~~~", "..~..", "..#.t"})};
    for (bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "after a restart" : "in the session");
        if (gm) {
            World::Get().Clear();
            std::filesystem::remove_all(dataDir);
            std::filesystem::create_directories(dataDir);
        }
        Build(levels, {"A", 2, 0});
        pm->RoleMove(D::Right);  // the tree at (2,1) falls into the water at (2,2)
        Frames(120);
        ASSERT_EQ(Map("A")->At(2, 2).Type, FloorType::HorizontalWaterTrunk);
        for (D d : {D::Top, D::Top, D::Right}) {
            pm->RoleMove(d);
            Frames(30);
        }
        BoardRaft(4, 2, 5, 4);
        if (restart) {
            Frames(60);
            Restart(levels, {"A", 0, 0});
            ASSERT_TRUE(pm->isRaft);
            ASSERT_EQ(pm->nowX, 4);
            recordsBefore = Records();
        }
        MapController* a = Map("A");
        Node* floating = a->At(2, 2).Target;
        pm->RoleMove(D::Top);
        EXPECT_EQ(Records(), recordsBefore + 1);
        Frames(60);
        EXPECT_EQ(pm->nowX, 3);
        EXPECT_EQ(pm->nowY, 2);
        EXPECT_TRUE(pm->isRaft);
        EXPECT_EQ(a->At(3, 2).Type, FloorType::Raft);
        EXPECT_EQ(a->At(4, 2).Type, FloorType::Water);
        EXPECT_EQ(a->At(2, 2).Type, FloorType::HorizontalWaterTrunk);
        EXPECT_EQ(a->At(2, 2).Target, floating);
        EXPECT_TRUE(gm->playerIsMove);
        Undo();
        EXPECT_EQ(pm->nowX, 4);
        EXPECT_EQ(a->At(4, 2).Type, FloorType::Raft);
        EXPECT_EQ(a->At(3, 2).Type, FloorType::Water);
    }
}

// Another raft two cells on: the push glides one cell and stops before it.
TEST_F(RaftsTest, ARaftStopsBeforeAnotherRaftOnItsWay) {
    Build({Level("A", {".....", "~~~~~", "~~~~~", "~~~~~", "..~..", "..#.t"})}, {"A", 4, 1});
    BoardRaft(4, 2, 5, 4);
    MapController* a = Map("A");
    a->At(2, 2).Type = FloorType::Raft;
    pm->RoleMove(D::Top);
    EXPECT_EQ(Records(), recordsBefore + 1);
    Frames(60);
    EXPECT_EQ(pm->nowX, 3);
    EXPECT_EQ(a->At(3, 2).Type, FloorType::Raft);
    EXPECT_EQ(a->At(3, 2).Target, raft);
    EXPECT_EQ(a->At(2, 2).Type, FloorType::Raft);
    EXPECT_EQ(a->At(4, 2).Type, FloorType::Water);
}

// A raft of A's own tree that glides to another cell of A stays A's: a reset stands the tree up
// and leaves open water where the raft was.
TEST_F(RaftsTest, AGlideInsideItsMapKeepsTheRaftTheMapsOwnAndAResetTakesItHome) {
    Build({Level("A", {".....", "~~~~~", "~~~~~", "~~~~~", "..~..", "..#.t"})}, {"A", 4, 1});
    BoardRaft(4, 2, 5, 4);
    MapController* a = Map("A");
    pm->RoleMove(D::Top);
    Frames(90);
    ASSERT_EQ(pm->nowX, 1);
    EXPECT_TRUE(a->At(1, 2).NowMapStatus);
    EXPECT_TRUE(Saved("A").allFloor[1].nowRow[2].nowMapStatus);

    pm->ResetCurrentMap();
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(a->At(i, 2).Type, FloorType::Water) << i;
        EXPECT_EQ(a->At(i, 2).Target, nullptr) << i;
    }
    EXPECT_EQ(a->At(5, 4).Type, FloorType::SmallTree);
    ExpectVec(axis->localPosition(), raft->FindChild("DefaultPos")->localPosition());
    EXPECT_EQ(Saved("A").allFloor[1].nowRow[2].floorType, FloorType::Water);
}

// A raft pushed against the rock at (5,2) rests at (1,2) by the rock at (0,2). After a restart it
// is rebuilt whole there: ridden, pushed back the other way and undone as before.
TEST_F(RaftsTest, ARestartRebuildsAMovedRaftWholeAndItCanBePushedAndUndone) {
    const std::vector<LevelAsset> levels{Level("A", {"..#..", "~~~~~", "~~~~~", "~~~~~", "..~..", "..#.t"})};
    Build(levels, {"A", 4, 1});
    BoardRaft(4, 2, 5, 4);
    pm->RoleMove(D::Top);
    Frames(90);
    ASSERT_EQ(pm->nowX, 1);
    const Vec3 restingAxis = axis->position();
    Restart(levels, {"A", 4, 1});

    MapController* a = Map("A");
    raft = a->At(5, 4).Target;
    ASSERT_NE(raft, nullptr);
    axis = raft->FindChild("CentralAxis");
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(pm->nowX, 1);
    EXPECT_EQ(pm->nowY, 2);
    EXPECT_TRUE(pm->isRaft);
    EXPECT_EQ(a->At(1, 2).Type, FloorType::Raft);
    EXPECT_EQ(a->At(1, 2).Target, raft) << "the raft cell is linked to its trunk again";
    EXPECT_TRUE(a->At(1, 2).NowMapStatus);
    ExpectVec(axis->position(), restingAxis);

    pm->RoleMove(D::Down);  // against the rock at (0,2): the raft goes back up to row 4
    EXPECT_EQ(Records(), 1u);
    Frames(60 * 2);
    EXPECT_EQ(pm->nowX, 4);
    EXPECT_EQ(a->At(4, 2).Type, FloorType::Raft);
    EXPECT_EQ(a->At(4, 2).Target, raft);
    EXPECT_EQ(a->At(1, 2).Type, FloorType::Water);
    ExpectVec(axis->position(), restingAxis + Vec3(0, 0, 3));

    Undo();
    EXPECT_EQ(pm->nowX, 1);
    EXPECT_TRUE(pm->isRaft);
    EXPECT_EQ(a->At(1, 2).Type, FloorType::Raft);
    EXPECT_EQ(a->At(1, 2).Target, raft);
    EXPECT_EQ(a->At(4, 2).Type, FloorType::Water);
    ExpectVec(axis->position(), restingAxis);
}

// The first map a raft reaches is unlocked in its save before anything else is written, so a
// restart finds it unlocked.
TEST_F(RaftsTest, AMapReachedByRaftStaysUnlockedAfterARestart) {
    std::vector<std::string> bRows(7, "~~~~~");
    bRows[0] = ".....";
    const std::vector<LevelAsset> levels{Level("A", {"~~~~~", "~~~~~", "~~~~~", "~~~~~", "..~..", "..#.t"}),
                                         Level("B", bRows, Vec3(0, 0, -6), false)};
    Build(levels, {"A", 4, 1});
    BoardRaft(4, 2, 5, 4);
    pm->RoleMove(D::Top);
    Frames(60 * 4);
    ASSERT_EQ(pm->nowMap, Map("B"));
    EXPECT_TRUE(Saved("B").levelIsUnlock);
    Restart(levels, {"A", 4, 1});
    EXPECT_EQ(pm->nowMap, Map("B"));
    EXPECT_TRUE(Map("B")->nowLevelData->levelIsUnlock);
    EXPECT_EQ(Map("B")->At(1, 2).Type, FloorType::Raft);
    EXPECT_NE(Map("B")->At(1, 2).Target, nullptr);
}

}  // namespace
}  // namespace dw::testing
