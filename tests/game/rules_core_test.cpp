// Move resolution, plain steps, the water's edge, undo of steps, the trunk toolkit's timing
// and the scene-state save.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "engine/animator.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/save_writer.h"
#include "engine/tween/tweens.h"
#include "game/board/cell_components.h"
#include "game/persistence/config.h"
#include "game/persistence/data.h"
#include "game/persistence/local_data.h"
#include "game/player/move_context.h"
#include "game/undo/command_manager.h"
#include "world_fixture.h"

namespace dw::testing {
namespace {

using RulesCoreTest = WorldFixture;

// Frames runs at 60 to the second, so 18 frames give a step its 0.3 s to play out. The grid is
// read by rows: nowX is the row and nowY the column, Top raises nowX and Right raises nowY.
TEST_F(RulesCoreTest, PlainStepsMoveOneCellAlternateAndAreUndone) {
    Build({Level("Isle", {"....", "....", "...."})}, {"Isle", 1, 1});
    GiveModel();
    pm->RoleMove(PlayerDirection::Right);
    EXPECT_EQ(pm->nowY, 2);
    EXPECT_EQ(State(), "RightMove");
    EXPECT_EQ(Records(), 1u);
    Frames(18);
    // World x follows the column and z the row, so cell (1,2) puts the player at (2, 0.5, 1).
    ExpectVec(pm->node()->position(), {2, 0.5f, 1});
    ExpectVec(pm->node()->localEulerAngles(), {0, 270, 0});

    pm->RoleMove(PlayerDirection::Top);
    // The step goes Top, yet the state is LeftMove: the two names alternate from step to step and
    // do not tell the direction.
    EXPECT_EQ(State(), "LeftMove");
    EXPECT_NEAR(pm->anim->normalizedTime(), 0.0f, 1e-6f) << "0.3 s after the last step: not a quick step";
    Frames(18);
    ExpectVec(pm->node()->position(), {2, 0.5f, 2});

    // No frames run between the undo and the checks, so the cell, position, facing and state must
    // all be restored at once and not animated back.
    Undo();
    EXPECT_EQ(pm->nowX, 1);
    EXPECT_EQ(pm->nowY, 2);
    ExpectVec(pm->node()->position(), {2, 0.5f, 1});
    ExpectVec(pm->node()->localEulerAngles(), {0, 270, 0});  // the pose it had when it left
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(LocalData::gameRevokeCount, 1);
    PlayerData saved;
    // Reading the save back shows that the undo also stored the restored cell; otherwise a restart
    // would put the player at (2,2) again.
    Config::LoadPlayerData(saved);
    EXPECT_EQ(saved.nowX, 1);
    EXPECT_EQ(saved.nowY, 2);
    Undo();
    Undo();  // an empty stack does nothing, not even count
    EXPECT_EQ(pm->nowY, 1);
    EXPECT_EQ(LocalData::gameRevokeCount, 2);
}

// Only the top of the range is held: INT_MAX stays as it is, while INT_MIN counts on as usual to
// INT_MIN + 1. The step itself must be undone even when the count can no longer grow.
TEST_F(RulesCoreTest, TheUndoCountStopsAtTheLargestCountInsteadOfWrapping) {
    // The stored count comes from the preferences file, which may hold anything.
    const std::pair<int, int> cases[] = {{INT_MAX, INT_MAX}, {INT_MAX - 1, INT_MAX}, {INT_MIN, INT_MIN + 1}};
    for (auto [stored, after] : cases) {
        SCOPED_TRACE(stored);
        // The world is cleared and its data directory emptied before each Build, so that no map or
        // player saved by the previous case is carried into the next one.
        World::Get().Clear();
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        Build({Level("Isle", {"...."})}, {"Isle", 0, 0});
        GiveModel();
        LocalData::SetGameRevokeCount(stored);
        pm->RoleMove(PlayerDirection::Right);
        Frames(18);
        Undo();
        EXPECT_EQ(pm->nowY, 0) << "the step is undone";
        EXPECT_EQ(LocalData::gameRevokeCount, after);
        // The count lives both in LocalData and in the preferences, and the limit has to hold in
        // both or they would differ after a restart.
        EXPECT_EQ(PlayerPrefs::GetInt(Data::gameRevokeCount), after);
    }
}

TEST_F(RulesCoreTest, AQuickSecondStepFinishesTheFirstAndStartsHalfWay) {
    Build({Level("Isle", {"....", "....", "...."})}, {"Isle", 1, 0});
    GiveModel();
    pm->RoleMove(PlayerDirection::Right);
    // Three frames are 0.05 s, so the first step is still animating when the second comes. The
    // second starts its clip at 0.5, and from (1,0) the two steps must still end at column 2.
    Frames(3);
    pm->RoleMove(PlayerDirection::Right);
    EXPECT_NEAR(pm->anim->normalizedTime(), 0.5f, 1e-6f);
    EXPECT_EQ(State(), "LeftMove");
    Frames(18);
    ExpectVec(pm->node()->position(), {2, 0.5f, 1});  // no step is lost or shortened
}

TEST_F(RulesCoreTest, TheWatersEdgeSitsAndStandsAndTheEdgeOfTheMapLooksOver) {
    Build({Level("Isle", {"...", "~..", "..."})}, {"Isle", 1, 1});
    GiveModel();
    // Cell (1,0) is water, so each push Left only toggles the pose and the player stays on (1,1).
    // An odd number of pushes leaves the player seated for the checks below.
    const char* expected[] = {"SitDown", "StandUp", "SitDown"};
    for (const char* state : expected) {
        pm->RoleMove(PlayerDirection::Left);
        EXPECT_EQ(State(), state);
    }
    EXPECT_TRUE(pm->isSitDown);
    EXPECT_EQ(Records(), 0u) << "no record at the water's edge";
    EXPECT_EQ(pm->nowY, 1);

    // Off the grid: handed to the map change before anything else; the seat is kept.
    pm->nowX = 2;
    // Row 2 is the last row, so Top would lead to row 3, outside the grid.
    pm->RoleMove(PlayerDirection::Top);
    EXPECT_EQ(State(), "LookOverEdge");
    EXPECT_TRUE(pm->isSitDown);
    EXPECT_EQ(pm->nowX, 2);

    pm->RoleMove(PlayerDirection::Down);
    EXPECT_FALSE(pm->isSitDown) << "walking onto ground gets up first";
    EXPECT_EQ(pm->nowX, 1);
}

TEST_F(RulesCoreTest, RocksKickAndItemsAreTakenForGood) {
    Build({Level("Isle", {".#c", "..."})}, {"Isle", 0, 0});
    GiveModel();
    pm->RoleMove(PlayerDirection::Right);
    EXPECT_EQ(State(), "Kick");
    EXPECT_EQ(pm->nowY, 0);
    EXPECT_EQ(Records(), 0u);

    // The way round the rock at (0,1) is (1,0), (1,1), (1,2), then down onto the coin at (0,2). No
    // frames run in between because a step changes the cell at once, ahead of its animation.
    pm->RoleMove(PlayerDirection::Top);
    pm->RoleMove(PlayerDirection::Right);
    pm->RoleMove(PlayerDirection::Right);
    pm->RoleMove(PlayerDirection::Down);
    Node* coin = CellNode("Isle", 0, 2)->GetChild(0);
    EXPECT_EQ(pm->nowX, 0);
    EXPECT_EQ(pm->nowY, 2);
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(Map("Isle")->At(0, 2).Type, FloorType::Normal);
    // The default type has to change along with the type, since the cell's default is what the
    // save below is checked for.
    EXPECT_EQ(Map("Isle")->At(0, 2).DefaultType, FloorType::Normal);
    LevelData saved;
    Config::LoadLevelData(saved, "Isle");
    EXPECT_EQ(saved.allFloor[0].nowRow[2].defaultFloorType, FloorType::Normal) << "saved at once";

    // One undo takes back just the last step, from (0,2) to (1,2); the cell and the coin node stay
    // as the pickup left them.
    Undo();
    EXPECT_EQ(pm->nowX, 1);
    EXPECT_EQ(Map("Isle")->At(0, 2).Type, FloorType::Normal) << "undo does not bring a pickup back";
    EXPECT_FALSE(coin->activeSelf());
}

TEST_F(RulesCoreTest, KeysMoveInOrderAndNothingRunsWhileInputIsLocked) {
    Build({Level("Isle", {"...", "...", "..."})}, {"Isle", 0, 0});
    Input::PressKey(Key::W);
    Input::PressKey(Key::D);
    Frames(1);
    Input::ReleaseKey(Key::W);
    Input::ReleaseKey(Key::D);
    EXPECT_EQ(pm->nowX, 1);
    EXPECT_EQ(pm->nowY, 1) << "Top first, then Right, in one frame";

    // This flag is the input lock. The key press, the direct RoleMove call and Undo are each tried
    // against it, so the lock cannot sit in the key handling alone.
    gm->playerIsMove = false;
    const float time = pm->time;
    Input::PressKey(Key::UpArrow);
    Frames(10);
    Input::ReleaseKey(Key::UpArrow);
    pm->RoleMove(PlayerDirection::Right);
    EXPECT_EQ(pm->nowX, 1);
    EXPECT_EQ(pm->nowY, 1);
    EXPECT_FLOAT_EQ(pm->time, time) << "the quick-step countdown stands still";
    Undo();
    EXPECT_EQ(pm->nowX, 1) << "no undo while a move animates";
}

TEST_F(RulesCoreTest, PlayerTimersUpToASecondFireOnTheNextStepLongerOnesAreDropped) {
    Build({Level("Isle", {"...."})}, {"Isle", 0, 0});
    int shortFired = 0, longFired = 0;
    pm->PlayerTimer(0.5f, [&] { ++shortFired; });
    pm->PlayerTimer(1.5f, [&] { ++longFired; });
    // Five frames are about 0.08 s, well short of the 0.5 s asked for: the step sets the short
    // timer off, not the clock. The 120 frames later cover 2 s, enough for the 1.5 s timer had it
    // been kept.
    Frames(5);
    pm->RoleMove(PlayerDirection::Right);
    EXPECT_EQ(shortFired, 1);
    Frames(120);
    EXPECT_EQ(longFired, 0);
    EXPECT_EQ(shortFired, 1);
}

TEST_F(RulesCoreTest, AFallIntoWaterDipsFloatsSplashesAndSavesOnTime) {
    Build({Level("Isle", {".t~"})}, {"Isle", 0, 0});
    // The direction is set by hand because FallWater is called directly here, without the RoleMove
    // that would otherwise come first.
    pm->playerDirection = PlayerDirection::Right;
    pm->KillTrunkAnim();
    Node* axis = Map("Isle")->At(0, 1).Target->FindChild("CentralAxis");
    const std::string savePath = dataDir + "/level_SaveData/Isle.text";
    // The second argument delays the dip by 0.35 s. The axis then sinks to -0.5 in 0.2 s and rises
    // to -0.25 in another 0.2 s, evenly, so half-way up at 0.65 s it is at -0.375.
    pm->FallWater(axis, 0.35f);
    auto y = [&] { return axis->localPosition().y; };
    Frames(21);  // 0.35 s
    EXPECT_NEAR(y(), 0.0f, 1e-4f);
    Frames(12);  // 0.55 s
    EXPECT_NEAR(y(), -0.5f, 1e-4f);
    Frames(6);  // 0.65 s: coming back up
    EXPECT_NEAR(y(), -0.375f, 1e-3f);
    Frames(6);  // 0.75 s
    EXPECT_NEAR(y(), -0.25f, 1e-4f);
    // Flushing before looking for the file makes its absence mean that no save was requested yet,
    // not that the writer is still busy. The save is due at 0.35 + 0.5 = 0.85 s.
    SaveWriter::Flush();
    EXPECT_FALSE(Files::Exists(savePath));
    Frames(6);  // 0.85 s
    SaveWriter::Flush();
    EXPECT_TRUE(Files::Exists(savePath)) << "the save comes 0.5 s after the fall";
}

TEST_F(RulesCoreTest, ABlockedFallTipsAndReturnsAndKillTrunkAnimCompletesAFall) {
    Build({Level("Isle", {".t."})}, {"Isle", 0, 0});
    MoveContext push = pm->BeginMove(PlayerDirection::Right);
    pm->KillTrunkAnim();
    Node* axis = Map("Isle")->At(0, 1).Target->FindChild("CentralAxis");
    pm->VerticalObstacle(push, axis, 0.0f);
    Frames(9);
    // Angles are read back within 0 to 360, so a tip of -30 degrees about z shows as 330. It takes
    // 0.15 s each way.
    EXPECT_NEAR(axis->localEulerAngles().z, 330.0f, 0.05f) << "30 degrees towards the push";
    Frames(9);
    EXPECT_NEAR(axis->localEulerAngles().z, 0.0f, 0.05f);

    pm->KillTrunkAnim();
    int completed = 0;
    // The callback is attached after the first kill and before the fall is added, so it belongs to
    // the animation that the second kill must complete exactly once.
    pm->nowTrunkAnim->OnComplete([&] { ++completed; });
    pm->MoveObject(push, axis);
    Frames(5);
    pm->KillTrunkAnim();
    EXPECT_EQ(completed, 1);
    // Only 5 frames of the fall have run, but the axis must be at its end pose: turned by -90
    // degrees, read as 270, and moved 0.55 to the right. A fall cut short may not stay half-way.
    ExpectVec(axis->localEulerAngles(), {0, 0, 270});
    ExpectVec(axis->localPosition(), {0.55f, 0, 0});
}

TEST_F(RulesCoreTest, TheSceneSaveWritesCellsOriginsPosesAndThePlayer) {
    Build({Level("Isle", {".t.~", "c..."})}, {"Isle", 1, 1});
    MapController* map = Map("Isle");
    Node* tree = map->At(0, 1).Target;
    // As a fall to the right leaves it: the stump, the log beside it, a raft in the water.
    map->At(0, 1).Type = FloorType::Stump;
    map->At(0, 2).Type = FloorType::HorizontalSmallTrunk;
    // The log's cell points at the tree standing on (0,1). The save cannot keep a pointer, so it
    // writes that tree's map, row and column, which the trunkInfo checks below expect as Isle, 0
    // and 1.
    map->At(0, 2).Target = tree;
    map->At(0, 3).Type = FloorType::Raft;
    map->At(1, 0).Type = FloorType::Normal;  // the coin was taken
    tree->FindChild("CentralAxis")->SetLocalEulerAngles({0, 0, 270});
    pm->SaveNowSceneAllTreeData();

    LevelData saved;
    Config::LoadLevelData(saved, "Isle");
    const auto& row0 = saved.allFloor[0].nowRow;
    EXPECT_EQ(row0[1].floorType, FloorType::Stump);
    // The felled tree's cell keeps SmallTree as its default beside the current Stump, whereas the
    // coin's cell must be saved with Normal as its default although only its Type was changed
    // above.
    EXPECT_EQ(row0[1].defaultFloorType, FloorType::SmallTree);
    EXPECT_EQ(row0[2].floorType, FloorType::HorizontalSmallTrunk);
    EXPECT_TRUE(row0[2].isOtherTrunk);
    EXPECT_EQ(row0[2].trunkInfoLevel, "Isle");
    EXPECT_EQ(row0[2].trunkInfoX, 0);
    EXPECT_EQ(row0[2].trunkInfoY, 1);
    EXPECT_EQ(row0[3].floorStyle, 10) << "a raft cell keeps a carrier tile";
    EXPECT_EQ(saved.allFloor[1].nowRow[0].defaultFloorType, FloorType::Normal);
    const ObjectData& axis = row0[1].centralAxisParent;
    EXPECT_TRUE(axis.isUpdate);
    // The parent field holds the path down to CentralAxis itself, and nowScenePos stops one node
    // higher. The trunk and effect paths below extend the first one.
    EXPECT_EQ(axis.parent, "AllLevel/Isle/Floor_1_1/DefaultSmallTree_0_1/CentralAxis");
    EXPECT_EQ(axis.nowScenePos, "AllLevel/Isle/Floor_1_1/DefaultSmallTree_0_1");
    EXPECT_NEAR(axis.rotation.z, 270.0f, 1e-3f);
    EXPECT_EQ(row0[1].trunk1Parent.parent, axis.parent + "/shugan1");
    EXPECT_EQ(row0[1].trunk1EffectParent.parent, axis.parent + "/shugan1/Effects");
    EXPECT_FALSE(row0[1].trunk1EffectParent.isShow);
    PlayerData player;
    Config::LoadPlayerData(player);
    EXPECT_EQ(player.nowLevel, "Isle");
    EXPECT_EQ(player.nowX, 1);
}

}  // namespace
}  // namespace dw::testing
