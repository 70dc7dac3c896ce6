/*
 * Checks, on small built worlds, how the player's cell is saved, how the camera rig is kept in
 * bounds and panned, how the overview zooms out and back, and what F1 and F2 write. The tests
 * change state through a manager call or through Input, then read back the rig, the tweened values
 * or the save files. Input takes effect when a frame runs, so a key or mouse change is followed by
 * Frames. The overview depends on order: 45 frames of zooming out come before panning is on, and
 * 24 frames of zooming in before the player can move again.
 */
#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/rect_transform.h"
#include "game/persistence/config.h"
#include "world_fixture.h"

namespace dw::testing {
namespace {

using GameManagerTest = WorldFixture;

TEST_F(GameManagerTest, SetPlayerNowInfoSavesTheCellAndKeepsTheMapWhenNoneIsGiven) {
    Build({Level("Isle", {"...", "..."}), Level("Reef", {"..."}, {0, 0, 4})}, {"Isle", 0, 0});
    // The first number is the row and the second the column: (1, 2) is the last cell of this map
    // of two rows by three. An empty name still writes the cell but keeps the level.
    gm->SetPlayerNowInfo(1, 2, "");
    PlayerData saved;
    Config::LoadPlayerData(saved);
    EXPECT_EQ(saved.nowLevel, "Isle");
    EXPECT_EQ(saved.nowX, 1);
    EXPECT_EQ(saved.nowY, 2);
    gm->SetPlayerNowInfo(0, 1, "Reef");
    Config::LoadPlayerData(saved);
    EXPECT_EQ(saved.nowLevel, "Reef");
    EXPECT_EQ(saved.nowY, 1);
}

TEST_F(GameManagerTest, TheRigStaysInsideItsBounds) {
    Build({Level("Isle", {"..."})}, {"Isle", 0, 0});
    struct Case {
        Vec3 in, out;
    };
    // The axes are clamped one by one, x to -89..32 and z to -130..70, with the limits themselves
    // allowed and the height left alone. In the last case x = -89.5 becomes -89 while z stays at
    // 69.9.
    const Case cases[] = {
        {{0, 3, 0}, {0, 3, 0}},
        {{40, 3, 0}, {32, 3, 0}},
        {{-120, 3, 0}, {-89, 3, 0}},
        {{0, 3, 71}, {0, 3, 70}},
        {{0, 3, -500}, {0, 3, -130}},
        {{32, 3, -130}, {32, 3, -130}},
        {{-89.5f, 3, 69.9f}, {-89, 3, 69.9f}},
    };
    for (const Case& c : cases) {
        gm->node()->SetLocalPosition(c.in);
        gm->CheckAimPosition();
        EXPECT_EQ(gm->node()->localPosition(), c.out);
    }
}

TEST_F(GameManagerTest, DraggingPansOnlyInTheOverviewAndNotOverTheDisplay) {
    Build({Level("Isle", {"..."})}, {"Isle", 0, 0});
    const Vec3 start = gm->node()->localPosition();
    auto drag = [](Vec2 delta) {
        Input::SetTouches({Touch{0, {600, 300}, delta, TouchPhase::Moved}});
        Frames(1);
    };
    drag({40, 20});
    EXPECT_EQ(gm->node()->localPosition(), start) << "no panning in play";
    gm->isDragScreen = true;
    drag({40, 20});
    // The rig moves against the finger by one unit for 40 pixels, so (40, 20) gives -1.0 in x and
    // -0.5 in z. The pull of -4000 below asks for 100 units and is held at the limit.
    EXPECT_NEAR(gm->node()->localPosition().x, start.x - 1.0f, 1e-5f);
    EXPECT_NEAR(gm->node()->localPosition().z, start.z - 0.5f, 1e-5f);
    drag({-4000, 0});
    EXPECT_EQ(gm->node()->localPosition().x, GameManager::kMaxX);
}

TEST_F(GameManagerTest, AMouseDragPansTheOverviewAsAFingerDoes) {
    Build({Level("Isle", {"..."})}, {"Isle", 0, 0});
    const Vec3 start = gm->node()->localPosition();
    gm->isDragScreen = true;
    // This first move and frame fix where the pointer starts, so the next move is a known step of
    // (40, 20).
    Input::MoveMouse({600, 300});
    Frames(1);
    Input::MoveMouse({640, 320});
    Frames(1);
    EXPECT_EQ(gm->node()->localPosition(), start) << "a pointer moving with no button held pans nothing";
    // Press, move and release get a frame of their own. The pointer stands still in the first and
    // the last, so the pan is counted once, for the 40 pixels in between.
    Input::PressMouseButton(0);
    Frames(1);
    Input::MoveMouse({680, 340});
    Frames(1);
    Input::ReleaseMouseButton(0);
    Frames(1);
    EXPECT_NEAR(gm->node()->localPosition().x, start.x - 1.0f, 1e-5f);
    EXPECT_NEAR(gm->node()->localPosition().z, start.z - 0.5f, 1e-5f);
}

TEST_F(GameManagerTest, TheOverviewZoomsOutShowsThePadsAndComesBack) {
    Build({Level("Isle", {"p.."}), Level("Reef", {"..p"}, {0, 0, 3})}, {"Isle", 0, 1});
    Map("Reef")->nowLevelData->levelIsUnlock = true;
    // Set by hand so that the check after the return shows the zoom switching it back on.
    gm->playerIsMove = false;
    gm->OnCameraDrag();
    Frames(44);
    EXPECT_FALSE(gm->isDragScreen);
    Frames(1);
    EXPECT_FLOAT_EQ(gm->mainCamera->orthographicSize, 15.0f);
    EXPECT_TRUE(gm->isDragScreen);
    Node* pad = gm->allTransmits.at(0);
    EXPECT_TRUE(pad->FindChild("Canvas")->activeSelf());
    auto* rect = pad->Find("Canvas/SwitchBtn")->GetComponent<RectTransform>();
    Frames(21);
    EXPECT_NEAR(rect->anchoredPosition.y, 100.0f, 1e-3f) << "the switch button bobs up in 0.35 s";
    Frames(21);
    EXPECT_NEAR(rect->anchoredPosition.y, 0.0f, 1e-3f) << "and back";

    const Vec3 target = Map("Reef")->centerPoint;
    gm->TransmitNewMap(target);
    EXPECT_FALSE(pad->FindChild("Canvas")->activeSelf());
    Frames(24);
    EXPECT_FLOAT_EQ(gm->mainCamera->orthographicSize, 4.0f);
    EXPECT_EQ(gm->node()->localPosition(), target);
    EXPECT_FALSE(gm->isDragScreen);
    EXPECT_TRUE(gm->playerIsMove) << "input comes back when the zoom ends";

    // Caught half-way up, the button goes back down with the overview and bobs no more: each
    // visit bobs it once, however many visits there are.
    for (int visit = 0; visit < 3; ++visit) {
        gm->OnCameraDrag();
        Frames(45 + 10);
        EXPECT_GT(rect->anchoredPosition.y, 1.0f);
        gm->TransmitNewMap(target);
        // No frame has run since the call, so the button is put back at once and not by a tween. A
        // tween left alive would still move it on the next visit, which is why the visit is
        // repeated.
        EXPECT_EQ(rect->anchoredPosition.y, 0.0f);
        EXPECT_FALSE(TweenManager::IsTweening(rect)) << "visit " << visit;
        Frames(24);
    }
}

TEST_F(GameManagerTest, F1ClearsEverySavedMapButNotWhatWasCollectedOrUnlocked) {
    LevelAsset isle = Level("Isle", {".t.", "c.."});
    // The saved copy differs from the fresh level in three cells: the tree at (0, 1) is a stump, a
    // trunk lies at (0, 2) and the coin at (1, 0) is gone.
    LevelAsset played = isle;
    CreateFloorInfo& tree = played.allFloor[0].nowRow[1];
    tree.floorType = FloorType::Stump;
    tree.centralAxisParent.isUpdate = true;
    tree.centralAxisParent.parent = "AllLevel/Isle/Floor_1_1/DefaultSmallTree_0_1/CentralAxis";
    CreateFloorInfo& log = played.allFloor[0].nowRow[2];
    log.floorType = FloorType::HorizontalSmallTrunk;
    log.isOtherTrunk = true;
    log.trunkInfoLevel = "Isle";
    log.trunkInfoY = 1;
    log.nowMapStatus = false;
    // A collected coin: saving made both its types ground when it was picked up.
    played.allFloor[1].nowRow[0].floorType = FloorType::Normal;
    played.allFloor[1].nowRow[0].defaultFloorType = FloorType::Normal;
    played.levelIsUnlock = true;
    // Both files are written before the build, which is why the scene then shows the stump and not
    // the level's own tree.
    Config::SaveLevelData(played, "Isle");
    Config::SavePlayerData({"Isle", 1, 2});

    Build({isle}, {"Isle", 1, 0});
    Input::PressKey(Key::F1);
    Frames(1);
    Input::ReleaseKey(Key::F1);

    LevelData cleared;
    Config::LoadLevelData(cleared, "Isle");
    // Only the current type was changed to a stump above, so the default type still names the tree
    // and the cell can return to it. The coin's cell lost both types and has nothing to return to.
    const CreateFloorInfo& t = cleared.allFloor[0].nowRow[1];
    EXPECT_EQ(t.floorType, FloorType::SmallTree);
    EXPECT_FALSE(t.centralAxisParent.isUpdate);
    EXPECT_TRUE(t.centralAxisParent.parent.empty());
    EXPECT_EQ(t.centralAxisParent.scale, Vec3(1.0f));
    const CreateFloorInfo& l = cleared.allFloor[0].nowRow[2];
    EXPECT_EQ(l.floorType, FloorType::Normal);
    EXPECT_FALSE(l.isOtherTrunk);
    EXPECT_TRUE(l.nowMapStatus);
    EXPECT_EQ(l.floorStyle, 1);
    EXPECT_TRUE(cleared.levelIsUnlock);
    PlayerData player;
    Config::LoadPlayerData(player);
    EXPECT_EQ(player.nowX, 1);
    EXPECT_EQ(player.nowY, 2) << "F1 leaves the player file alone";

    // The scene is unchanged until the next load, which then builds a standing tree.
    EXPECT_EQ(Map("Isle")->At(0, 1).Type, FloorType::Stump);
    // The level passed in still has its coin, so the missing coin afterwards shows that the saved
    // file wins over it.
    Restart({isle}, {"Isle", 1, 0});
    EXPECT_EQ(Map("Isle")->At(0, 1).Type, FloorType::SmallTree);
    EXPECT_TRUE(Map("Isle")->At(0, 1).Target->FindChild("shuye")->activeSelf());
    EXPECT_EQ(Map("Isle")->At(1, 0).Type, FloorType::Normal) << "the coin stays collected";
    EXPECT_EQ(Map("Isle")->At(1, 0).Target, nullptr);
}

TEST_F(GameManagerTest, F2WritesThePlayerFile) {
    Build({Level("Isle", {"..."})}, {"Isle", 0, 2});
    // Building writes no player file, so the one loaded below can only come from the key.
    EXPECT_FALSE(Files::Exists(dataDir + "/player_SaveData/playerData.text"));
    Input::PressKey(Key::F2);
    Frames(1);
    Input::ReleaseKey(Key::F2);
    PlayerData saved;
    Config::LoadPlayerData(saved);
    EXPECT_EQ(saved.nowLevel, "Isle");
    EXPECT_EQ(saved.nowY, 2);
}

}  // namespace
}  // namespace dw::testing
