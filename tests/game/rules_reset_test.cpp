// Resetting a map: the island back to its built layout as one undoable move, another map's
// raft left alone, and the cloud transition that locks input meanwhile.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/animator.h"
#include "engine/input.h"
#include "engine/ui/canvas_group.h"
#include "game/board/cell_components.h"
#include "game/persistence/config.h"
#include "game/screens/cloud_anim_controller.h"
#include "game/undo/command_manager.h"
#include "world_fixture.h"

namespace dw::testing {
namespace {

// What a player could see change on the board: every cell's record, every node's parent and
// pose under the map, the foliage shown, and where the player is.
struct Snapshot {
    std::vector<std::tuple<int, int, FloorType, FloorType, Node*, bool>> cells;
    std::map<Node*, std::tuple<Node*, Vec3, Vec3, bool>> nodes;
    int nowX = 0, nowY = 0;
    Vec3 player{0.0f};
};

void Gather(Node* n, Snapshot& s) {
    for (auto& c : n->children()) {
        s.nodes[c.get()] = {c->parent(), c->position(), c->eulerAngles(), c->activeSelf()};
        Gather(c.get(), s);
    }
}

class ResetTest : public WorldFixture {
  protected:
    // Row 0 first: two trees, open water to the east of the second.
    void BuildIsle(std::vector<LevelAsset> extra = {}) {
        LevelAsset isle = Level("Isle", {".....", ".t.t~", "....~", "....."});
        isle.defaultNowX = 0;
        isle.defaultNowY = 1;
        std::vector<LevelAsset> levels{isle};
        for (auto& l : extra) levels.push_back(l);
        Build(levels, {"Isle", 0, 1});
        map = Map("Isle");
        auto controller = std::make_shared<AnimatorController>();
        for (const char* s : {"Idle", "LeftMove", "RightMove", "JumpUp", "Kick", "Chop", "LookOverEdge"})
            controller->AddState(s, 1.0, false);
        pm->anim = pm->node()->CreateChild("Model")->AddComponent<Animator>();
        pm->anim->SetController(controller);
    }
    Snapshot Take() {
        Snapshot s;
        for (int i = 0; i < map->x; ++i)
            for (int j = 0; j < map->y; ++j) {
                const FloorInfo& f = map->At(i, j);
                s.cells.emplace_back(i, j, f.Type, f.DefaultType, f.Target, f.NowMapStatus);
            }
        Gather(map->node(), s);
        s.nowX = pm->nowX;
        s.nowY = pm->nowY;
        s.player = pm->node()->position();
        return s;
    }
    void ExpectSame(const Snapshot& a, const Snapshot& b) {
        EXPECT_EQ(a.cells, b.cells);
        ASSERT_EQ(a.nodes.size(), b.nodes.size());
        for (const auto& [n, pose] : a.nodes) {
            const auto& other = b.nodes.at(n);
            EXPECT_EQ(std::get<0>(pose), std::get<0>(other)) << n->name();
            ExpectVec(std::get<1>(pose), std::get<1>(other));
            const Quat qa(glm::radians(std::get<2>(pose))), qb(glm::radians(std::get<2>(other)));
            EXPECT_NEAR(std::abs(glm::dot(qa, qb)), 1.0f, 1e-4f) << n->name();
            EXPECT_EQ(std::get<3>(pose), std::get<3>(other)) << n->name();
        }
        EXPECT_EQ(a.nowX, b.nowX);
        EXPECT_EQ(a.nowY, b.nowY);
        ExpectVec(a.player, b.player);
    }
    void Move(PlayerDirection d) {
        pm->RoleMove(d);
        Frames(90);
    }
    // Both trees down: one on the ground, one floating in the water.
    void FellBoth() {
        Move(PlayerDirection::Top);    // tree (1, 1) falls onto (2, 1)
        Move(PlayerDirection::Right);  // to (0, 2)
        Move(PlayerDirection::Top);    // to (1, 2)
        Move(PlayerDirection::Right);  // tree (1, 3) falls into the water at (1, 4)
    }
    void PressR() {
        Input::PressKey(Key::R);
        Frames(1);
        Input::ReleaseKey(Key::R);
    }

    LevelAsset Saved() {
        LevelAsset saved;
        Config::LoadLevelData(saved, "Isle");
        return saved;
    }

    MapController* map = nullptr;
};

TEST_F(ResetTest, RestoresTheBuiltIslandAndOneUndoBringsThePlayBack) {
    BuildIsle();
    const Snapshot built = Take();
    FellBoth();
    ASSERT_EQ(map->At(2, 1).Type, FloorType::VerticalSmallTrunk);
    ASSERT_EQ(map->At(1, 1).Type, FloorType::Stump);
    ASSERT_TRUE(IsFloatingType(map->At(1, 4).Type));
    const Snapshot played = Take();
    const size_t before = Records();

    pm->ResetCurrentMap();
    ExpectSame(built, Take());
    EXPECT_EQ(Records(), before + 1);
    EXPECT_FALSE(pm->isHorizontalWaterTrunk || pm->isVerticalWaterTrunk || pm->isRaft || pm->isTrunk);
    EXPECT_EQ(pm->anim->currentStateName(), "Idle");
    EXPECT_EQ(gm->playerData.nowX, 0);
    EXPECT_EQ(gm->playerData.nowY, 1);
    // The save holds the built layout too.
    LevelAsset saved;
    Config::LoadLevelData(saved, "Isle");
    ASSERT_EQ(saved.allFloor.size(), 4u);
    EXPECT_EQ(saved.allFloor[1].nowRow[1].floorType, FloorType::SmallTree);
    EXPECT_EQ(saved.allFloor[1].nowRow[4].floorType, FloorType::Water);

    CommandManager::Instance()->RevocationCommand();
    EXPECT_EQ(Records(), before);
    ExpectSame(played, Take());

    // And the trees can be felled again after a second reset.
    pm->ResetCurrentMap();
    Move(PlayerDirection::Top);
    EXPECT_EQ(map->At(2, 1).Type, FloorType::VerticalSmallTrunk);
}

TEST_F(ResetTest, AnotherMapsRaftOnTheMapIsKept) {
    BuildIsle({Level("Other", {"t.", ".."}, Vec3(20, 0, 0))});
    Node* foreignTree = Map("Other")->At(0, 0).Target;
    ASSERT_NE(foreignTree, nullptr);
    Node* axis = foreignTree->FindChild("CentralAxis");
    axis->SetLocalEulerAngles({0, 0, 90});
    const Vec3 axisPose = axis->position();
    FloorInfo& raft = map->At(3, 4);
    raft.Type = raft.DefaultType = FloorType::Raft;
    raft.Target = foreignTree;
    raft.NowMapStatus = false;
    FellBoth();

    pm->ResetCurrentMap();
    EXPECT_EQ(map->At(3, 4).Type, FloorType::Raft);
    EXPECT_EQ(map->At(3, 4).Target, foreignTree);
    EXPECT_FALSE(map->At(3, 4).NowMapStatus);
    ExpectVec(axis->position(), axisPose);
    EXPECT_EQ(axis->parent(), foreignTree);
    // The native cells are reset all the same.
    EXPECT_EQ(map->At(1, 1).Type, FloorType::SmallTree);
    EXPECT_EQ(map->At(1, 4).Type, FloorType::Water);
}

TEST_F(ResetTest, TheKeyClosesTheCloudsLocksInputAndResetsBehindThem) {
    BuildIsle();
    Move(PlayerDirection::Top);
    const size_t before = Records();
    auto* clouds = CloudAnimController::Instance();
    ASSERT_NE(clouds, nullptr);
    EXPECT_EQ(clouds->canvasGroup->alpha, 0.0f);

    PressR();  // frame 1 of the transition
    EXPECT_EQ(clouds->canvasGroup->alpha, 1.0f);
    EXPECT_TRUE(clouds->canvasGroup->blocksRaycasts);
    EXPECT_FALSE(gm->playerIsMove);
    PressR();  // ignored: input is locked
    Frames(42);
    EXPECT_EQ(Records(), before);
    EXPECT_EQ(map->At(1, 1).Type, FloorType::Stump);
    EXPECT_EQ(clouds->animator->currentStateName(), "Close");
    Frames(1);  // 45 frames = 0.75 s
    EXPECT_EQ(Records(), before + 1);
    EXPECT_EQ(map->At(1, 1).Type, FloorType::SmallTree);
    EXPECT_TRUE(gm->playerIsMove);
    EXPECT_EQ(clouds->canvasGroup->alpha, 1.0f);
    Frames(1);
    EXPECT_EQ(clouds->animator->currentStateName(), "Closed");
    EXPECT_FLOAT_EQ(clouds->Cover(), 1.0f);

    Frames(43);  // 89 frames
    EXPECT_NE(clouds->animator->currentStateName(), "Open");
    Frames(2);  // the trigger at 1.5 s, taken on the next animator step
    EXPECT_EQ(clouds->animator->currentStateName(), "Open");
    Frames(28);  // 119 frames
    EXPECT_EQ(clouds->canvasGroup->alpha, 1.0f);
    Frames(1);  // 2.0 s
    EXPECT_EQ(clouds->canvasGroup->alpha, 0.0f);
    EXPECT_FALSE(clouds->canvasGroup->blocksRaycasts);
    EXPECT_EQ(Records(), before + 1);  // one reset only
    Frames(2);
    EXPECT_EQ(clouds->animator->currentStateName(), "Idle");
    EXPECT_FLOAT_EQ(clouds->Cover(), 0.0f);
}

// After a reset the floated trunk's cell is open water in its save too: a restart builds no tile
// there. A save from before this was mended, with the floating tile kept on water, loads the same.
TEST_F(ResetTest, AResetCellOfOpenWaterIsSavedAsWaterAndARestartBuildsNoTileOnIt) {
    BuildIsle();
    FellBoth();
    Frames(60);
    ASSERT_EQ(Saved().allFloor[1].nowRow[4].floorStyle, kFloatingStyle);
    pm->ResetCurrentMap();
    EXPECT_EQ(Saved().allFloor[1].nowRow[4].floorStyle, 0);
    EXPECT_EQ(Saved().allFloor[1].nowRow[4].floorType, FloorType::Water);

    World::Get().Clear();
    BuildIsle();
    EXPECT_EQ(CellNode("Isle", 1, 4), nullptr);
    EXPECT_EQ(map->At(1, 4).Type, FloorType::Water);

    // The older save: the floating style left on a water cell.
    LevelAsset older = Saved();
    older.allFloor[1].nowRow[4].floorStyle = kFloatingStyle;
    Config::SaveLevelData(older, "Isle");
    World::Get().Clear();
    BuildIsle();
    EXPECT_EQ(CellNode("Isle", 1, 4), nullptr);
    EXPECT_EQ(map->At(1, 4).Type, FloorType::Water);
}

}  // namespace
}  // namespace dw::testing
