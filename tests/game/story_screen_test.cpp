// The story screen: pieces revealed by pickups, fragment texts on tap, the tabs, assembling a
// story, the assembled state after a restart, and the way to the ending after the third.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio.h"
#include "engine/ui/ui.h"
#include "game/board/cell_components.h"
#include "game/collection/bag_data.h"
#include "game/collection/story_manager.h"
#include "game/persistence/config.h"
#include "game/screens/audio_manager.h"
#include "game/screens/hud_layout.h"
#include "game/screens/menu_manager.h"
#include "world_fixture.h"

namespace dw::testing {
namespace {

DreamFragmentInfo Fragment(DreamFragmentType type, int id) {
    return {id, "Fragment " + std::to_string(id) + " of story " + std::to_string(static_cast<int>(type)),
            type};
}

class StoryScreenTest : public WorldFixture {
  protected:
    void TearDown() override {
        WorldFixture::TearDown();
        Audio::ResetCounts();
    }
    void Show() {
        CreateAudioManager();
        menu = BuildHud();
        stories = StoryManager::Instance();
        Frames(1);  // the screen starts
    }
    BagFragmentInfo& Progress(DreamFragmentType type) {
        switch (type) {
            case DreamFragmentType::Help:
                return menu->bagData.helpFragmentContent;
            case DreamFragmentType::Bread:
                return menu->bagData.breadFragmentContent;
            default:
                return menu->bagData.horseFragmentContent;
        }
    }
    // What a fragment pickup does: the fragment goes into the bag, then its piece shows.
    void PickUp(DreamFragmentType type, int id) {
        Progress(type).list.push_back(Fragment(type, id));
        stories->UpdateStory(id, type);
    }
    Node* Piece(DreamFragmentType type, int id) {
        return stories->FragmentList(type)->FindChild("Piece" + std::to_string(id));
    }
    int PiecesShown(DreamFragmentType type) {
        int n = 0;
        for (const auto& piece : stories->FragmentList(type)->children()) n += piece->activeSelf();
        return n;
    }
    std::string Description() { return stories->description->text; }

    MenuManager* menu = nullptr;
    StoryManager* stories = nullptr;
};

TEST_F(StoryScreenTest, EveryPieceStartsHiddenAndNamesItsFragmentInReadingOrder) {
    Show();
    for (DreamFragmentType type :
         {DreamFragmentType::Horse, DreamFragmentType::Help, DreamFragmentType::Bread}) {
        Node* list = stories->FragmentList(type);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->childCount(), 9);
        for (int k = 1; k <= 9; ++k) {
            Node* piece = list->GetChild(k - 1);
            auto* fragment = piece->GetComponent<DreamFragmentController>();
            ASSERT_NE(fragment, nullptr);
            EXPECT_EQ(fragment->fragmentId, k);
            EXPECT_EQ(fragment->fragmentType, type);
            EXPECT_FALSE(piece->activeSelf());
            EXPECT_FLOAT_EQ(piece->GetComponent<Image>()->alphaHitThreshold, 0.5f);
        }
    }
    // Piece 1 top left, 3 top right, 9 bottom right.
    auto at = [&](int id) {
        return Piece(DreamFragmentType::Horse, id)->GetComponent<RectTransform>()->anchoredPosition;
    };
    EXPECT_LT(at(1).x, at(2).x);
    EXPECT_LT(at(2).x, at(3).x);
    EXPECT_GT(at(1).y, at(4).y);
    EXPECT_GT(at(4).y, at(7).y);
    EXPECT_EQ(at(9).x, at(3).x);
    EXPECT_EQ(at(9).y, at(7).y);
}

TEST_F(StoryScreenTest, APickupRevealsItsPieceWhoseTapTellsTheFragment) {
    Show();
    PickUp(DreamFragmentType::Horse, 2);
    EXPECT_TRUE(Piece(DreamFragmentType::Horse, 2)->activeSelf());
    EXPECT_EQ(PiecesShown(DreamFragmentType::Horse), 1);
    EXPECT_EQ(PiecesShown(DreamFragmentType::Help), 0);

    Audio::ResetCounts();
    ASSERT_TRUE(EventSystem::TapNode(Piece(DreamFragmentType::Horse, 2)));
    EXPECT_EQ(Description(), Fragment(DreamFragmentType::Horse, 2).content);
    EXPECT_EQ(Audio::PlayCount("sfx_check"), 1);

    // Revealed again (each opening of the screen does so): still one reaction per tap.
    stories->UpdateStory(2, DreamFragmentType::Horse);
    stories->UpdateStory(2, DreamFragmentType::Horse);
    Audio::ResetCounts();
    ASSERT_TRUE(EventSystem::TapNode(Piece(DreamFragmentType::Horse, 2)));
    EXPECT_EQ(Audio::PlayCount("sfx_check"), 1);

    // A fragment with no piece is collected but shows nothing.
    PickUp(DreamFragmentType::Horse, 12);
    EXPECT_EQ(PiecesShown(DreamFragmentType::Horse), 1);
}

}  // namespace
}  // namespace dw::testing
