/*
 * Plays short moves on small boards and checks what picking something up changes: the cell, the
 * bag or story, the saved bag file, the banner and the tip marks. A Step walks the player or fells
 * a tree, then lets a number of frames pass, 60 to the second, so the frame counts decide which
 * stage of the banner's animation is seen. Finds are saved at once and must outlast an undo, a
 * reset and a restart, while the rest of a move can be taken back.
 */
#include <gtest/gtest.h>

#include "collection_fixture.h"
#include "game/board/cell_components.h"
#include "game/collection/story_manager.h"
#include "game/common/base_utils.h"

namespace dw::testing {
namespace {

// Positions are (row, column), with row 0 being the first string of the level. The player starts
// at (1, 0), and the small tree at (0, 1) has more coins behind it at (0, 2).
class PickupsTest : public CollectionFixture {
  protected:
    // Row 1 from the left: the player, a horse fragment (2), three coins, a key.
    void SetUp() override {
        CollectionFixture::SetUp();
        Build(Levels(), {"Isle", 1, 0});
        GiveModel();
    }
    // Builds the authored level anew on each call, so a restart gets the board with its pickups
    // still on it.
    static std::vector<LevelAsset> Levels() { return {Level("Isle", {".tc..", ".fck.", "....."})}; }
    Node* Banner() { return Menu()->getItems; }
    Vec2 BannerAt() { return Banner()->GetComponent<RectTransform>()->anchoredPosition; }
    std::string BannerIcon() { return Banner()->Find("Icon")->GetComponent<Image>()->sprite; }
    std::string BannerText() { return Banner()->Find("Text")->GetComponent<Text>()->text; }
};

TEST_F(PickupsTest, AFragmentGoesToItsStoryAndTheFileAndTheBannerShowsTheStory) {
    Step(PlayerDirection::Right, 1);
    const BagData saved = SavedBag();
    ASSERT_EQ(saved.horseFragmentContent.list.size(), 1u) << "saved at once";
    EXPECT_EQ(saved.horseFragmentContent.list[0].id, 2);
    EXPECT_EQ(saved.horseFragmentContent.list[0].content,
              BaseUtils::GetFragmentInfo(DreamFragmentType::Horse, 2).content);
    EXPECT_EQ(Menu()->bagData.horseFragmentContent.list.size(), 1u);
    EXPECT_TRUE(Banner()->activeSelf());
    EXPECT_EQ(BannerIcon(), "stories/story_0");
    EXPECT_EQ(BannerText(), "You found a dream fragment!");
    EXPECT_TRUE(Menu()->storyTip->activeSelf());
    EXPECT_FALSE(Menu()->bagTip->activeSelf());
    // Counts the visible pieces as well as checking their id, so a list that shows none, or shows
    // others too, fails.
    int shown = 0;
    for (auto& piece : StoryManager::Instance()->horseFragmentList->children())
        if (piece->activeSelf()) {
            ++shown;
            EXPECT_EQ(piece->GetComponent<DreamFragmentController>()->fragmentId, 2) << "its piece appears";
        }
    EXPECT_EQ(shown, 1);
    const FloorInfo& cell = Map("Isle")->At(1, 1);
    EXPECT_EQ(cell.Type, FloorType::Normal);
    // The default type has to change with the current one.
    // APickupSurvivesAResetAndAnUndoAndARestart relies on the cell staying empty after a reset.
    EXPECT_EQ(cell.DefaultType, FloorType::Normal);
    EXPECT_EQ(cell.Target, nullptr);
    EXPECT_TRUE(gm->playerIsMove) << "the player walks on while the banner shows";
}

TEST_F(PickupsTest, ItemsGoToTheBagFileAtOnceAndTheBagButtonPulses) {
    // This first step takes the fragment at (1, 1); the next two reach the coins and then the key.
    // One coin cell adds 3 to the bag, not 1.
    Step(PlayerDirection::Right);
    Step(PlayerDirection::Right, 1);
    EXPECT_EQ(Held(SavedBag(), ArticleType::Coin), 3);
    EXPECT_EQ(BannerIcon(), "items/item_00");
    EXPECT_EQ(BannerText(), "You found something!");
    EXPECT_TRUE(Menu()->bagTip->activeSelf());
    Frames(10);
    EXPECT_NE(Menu()->bagTip->localScale(), Vec3(1.0f)) << "the tip mark pulses";
    Step(PlayerDirection::Right, 1);
    EXPECT_EQ(Held(SavedBag(), ArticleType::Key), 1);
    EXPECT_EQ(BannerIcon(), "items/item_01");
}

TEST_F(PickupsTest, ATreeFallingOntoAnItemTakesIt) {
    Step(PlayerDirection::Down);  // to row 0, beside the tree
    ASSERT_EQ(pm->nowX, 0);
    // From (0, 0) the push fells the tree of (0, 1) onto the coins at (0, 2). The 90 frames, 1.5
    // s, leave time for the fall to finish before the bag is read.
    Step(PlayerDirection::Right, 90);
    EXPECT_EQ(Held(SavedBag(), ArticleType::Coin), 3);
    EXPECT_TRUE(Menu()->bagTip->activeSelf());
}

TEST_F(PickupsTest, APickupSurvivesAResetAndAnUndoAndARestart) {
    Step(PlayerDirection::Right);
    Step(PlayerDirection::Right);
    Undo();
    Frames(30);
    // The undo takes back the step from column 2 to column 1 but not the find, so the player and
    // the board are deliberately restored to different extents.
    EXPECT_EQ(pm->nowY, 1);
    EXPECT_EQ(Map("Isle")->At(1, 2).Type, FloorType::Normal) << "undo leaves the coin taken";
    EXPECT_EQ(Held(Menu()->bagData, ArticleType::Coin), 3);
    pm->ResetCurrentMap();
    Frames(30);
    EXPECT_EQ(Map("Isle")->At(1, 2).Type, FloorType::Normal) << "a reset does not bring it back";
    EXPECT_EQ(Map("Isle")->At(1, 1).Type, FloorType::Normal);
    // The authored level passed in still has the fragment and the coins, so the empty cell and the
    // filled bag must come from the saved files.
    Restart(Levels(), {"Isle", 1, 0});
    EXPECT_EQ(Map("Isle")->At(1, 2).Type, FloorType::Normal);
    EXPECT_EQ(Held(Menu()->bagData, ArticleType::Coin), 3);
    EXPECT_EQ(Menu()->bagData.horseFragmentContent.list.size(), 1u);
}

TEST_F(PickupsTest, TheBannerSlidesInStaysAndSlidesOut) {
    // Taken before any pickup, this is the hidden position at y = 300; the shown one is y = -420.
    // The last lines check that the banner ends up where it began.
    const Vec2 rest = BannerAt();
    Step(PlayerDirection::Right, 30);  // 0.5 s
    EXPECT_NEAR(BannerAt().y, -420, 1e-3);
    Frames(102);  // 2.2 s
    EXPECT_NEAR(BannerAt().y, -420, 1e-3) << "still staying";
    Frames(12);  // 2.4 s: sliding out, first dipping a little as it winds up
    EXPECT_GT(std::abs(BannerAt().y + 420), 1.0f);
    EXPECT_TRUE(Banner()->activeSelf());
    Frames(24);  // 2.8 s
    EXPECT_FALSE(Banner()->activeSelf());
    EXPECT_NEAR(BannerAt().y, 300, 1e-3);
    EXPECT_EQ(rest, Vec2(0, 300));
}

TEST_F(PickupsTest, TappingTheBannerSendsItOutAtOnce) {
    Step(PlayerDirection::Right, 12);  // 0.2 s into the slide-in
    ASSERT_TRUE(EventSystem::TapNode(Banner()));
    // 22 frames are about 0.37 s after the tap, and the next 4 make it about 0.43 s, so the two
    // checks sit on either side of the 0.4 s slide-out.
    Frames(22);
    EXPECT_TRUE(Banner()->activeSelf()) << "sliding out";
    Frames(4);
    EXPECT_FALSE(Banner()->activeSelf()) << "hidden 0.4 s after the tap";
    // A skip while hidden does nothing; the next pickup slides in again.
    Menu()->SkipAnim();
    EXPECT_FALSE(Banner()->activeSelf());
    Step(PlayerDirection::Right, 30);
    EXPECT_TRUE(Banner()->activeSelf());
    EXPECT_NEAR(BannerAt().y, -420, 1e-3);
}

TEST_F(PickupsTest, APickupWhileTheBannerSlidesOutBringsItBack) {
    Step(PlayerDirection::Right, 150);  // 2.5 s: the fragment's banner is on its way out
    ASSERT_TRUE(Banner()->activeSelf());
    // Without the second pickup the banner would be hidden at 2.8 s. Here it is looked at after
    // 3.5 s, so the running slide-out must have been dropped, or it would hide the banner for the
    // coins.
    Step(PlayerDirection::Right, 60);  // the coins, 1 s later
    EXPECT_TRUE(Banner()->activeSelf());
    EXPECT_NEAR(BannerAt().y, -420, 1e-3);
    EXPECT_EQ(BannerIcon(), "items/item_00");
}

TEST_F(PickupsTest, GetItemsOnPlainGroundOnlyTurnsThePlayer) {
    const BagData before = Menu()->bagData;
    pm->playerDirection = PlayerDirection::Top;
    // Called directly on an empty cell, without a walk. Nothing found means no banner and no bag
    // file written.
    pm->GetItems(Map("Isle")->At(2, 2));
    EXPECT_FALSE(Banner()->activeSelf());
    EXPECT_FALSE(BagFileExists());
    EXPECT_EQ(Map("Isle")->At(2, 2).Type, FloorType::Normal);
}

// A big tree comes down on two cells; what lies on the far one is taken as on the near one,
// and stays taken after an undo.
class BigTreePickupTest : public CollectionFixture {};

TEST_F(BigTreePickupTest, AFragmentUnderABigTreesFarHalfGoesToTheStory) {
    using PD = PlayerDirection;
    // One board with the moves that prepare it and the types expected on the two cells the trunk
    // covers. The far cell starts as a fragment on ground in the three cases, and its final type
    // depends on what the near cell was.
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int startX, startY;       // the player's cell on "Isle"
        std::vector<PD> prepare;  // moves that set the board up before the fall
        FloorType nearHalf, farHalf;
    };
    // The player at (1, 0) fells the big tree of (1, 1) Right onto (1, 2) and (1, 3), where the
    // fragment lies. Onto a floating log the near half makes a raft and the far half floats:
    // the small tree of (2, 2) is first pushed Down into the water of (1, 2).
    const Case cases[] = {
        {"ground",
         {".....", ".T.f.", "....."},
         1,
         0,
         {},
         FloorType::HorizontalBigTrunk,
         FloorType::HorizontalBigTrunk},
        {"water",
         {".....", ".T~f.", "....."},
         1,
         0,
         {},
         FloorType::HorizontalWaterTrunk,
         FloorType::HorizontalWaterTrunk},
        {"floating log",
         {".....", ".T~f.", "..t..", "....."},
         3,
         2,
         {PD::Down, PD::Left, PD::Left, PD::Down, PD::Down},
         FloorType::Raft,
         FloorType::HorizontalWaterTrunk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build({Level("Isle", c.rows)}, {"Isle", c.startX, c.startY});
        GiveModel();
        // The node is kept from before the fall, so it can still be checked after the cell has
        // changed its Target.
        Node* fragment = Map("Isle")->At(1, 3).Target;
        ASSERT_NE(fragment, nullptr);
        for (PD d : c.prepare) Step(d, 90);
        // The prepared moves must end where the other cases start, or the Right below would not
        // hit the big tree.
        ASSERT_EQ(pm->nowX, 1);
        ASSERT_EQ(pm->nowY, 0);
        // A copy, not a reference: the fall changes the cell, and the undo is compared with this
        // earlier state.
        const FloorInfo nearBefore = Map("Isle")->At(1, 2);
        Step(PD::Right, 75);
        EXPECT_EQ(Map("Isle")->At(1, 2).Type, c.nearHalf);
        EXPECT_EQ(Map("Isle")->At(1, 3).Type, c.farHalf);
        EXPECT_FALSE(fragment->activeSelf());
        ASSERT_EQ(SavedBag().horseFragmentContent.list.size(), 1u) << "in the story, saved";
        EXPECT_EQ(SavedBag().horseFragmentContent.list[0].id, 2);
        EXPECT_TRUE(Menu()->getItems->activeSelf()) << "the banner shows the find";
        Undo();
        EXPECT_EQ(Map("Isle")->At(1, 2).Type, nearBefore.Type);
        EXPECT_EQ(Map("Isle")->At(1, 2).Target, nearBefore.Target);
        EXPECT_EQ(Map("Isle")->At(1, 3).Type, FloorType::Normal) << "an undo does not lay it down again";
        EXPECT_FALSE(fragment->activeSelf());
        EXPECT_EQ(Menu()->bagData.horseFragmentContent.list.size(), 1u);
        // The cases share the level name "Isle" and the data folder. Without clearing both the
        // world and the files, the next case would start from a save in which the fragment is
        // already taken.
        World::Get().Clear();
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
    }
}

}  // namespace
}  // namespace dw::testing
