// The story screen: pieces revealed by pickups, fragment texts on tap, the tabs, assembling a
// story, the assembled state after a restart, and the way to the ending after the third.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/resources.h"
#include "engine/ui/ui.h"
#include "game/board/cell_components.h"
#include "game/collection/bag_data.h"
#include "game/collection/catalogue.h"
#include "game/collection/story_manager.h"
#include "game/common/base_utils.h"
#include "game/persistence/config.h"
#include "game/persistence/data.h"
#include "game/screens/audio_manager.h"
#include "game/screens/hud_layout.h"
#include "game/screens/language_data.h"
#include "game/screens/menu_manager.h"
#include "world_fixture.h"

namespace dw::testing {
namespace {

// Drives the story screen the way a player does, by pickups and taps on nodes, and checks what
// shows: pieces, tabs, texts, pictures and the saved bag. The two helpers below build a small
// story set with predictable texts, which the fixture's Show puts in place of the real one before
// the screen's first frame. Show, or Build in the walking test, must run before the other helpers,
// since they go through the menu and stories pointers it leads to. Pickups change the live bag and
// then tell the story manager; assembling writes the bag to the test's own data folder, from which
// a restart reads it back.
DreamFragmentInfo Fragment(DreamFragmentType type, int id) {
    return {id, "Fragment " + std::to_string(id) + " of story " + std::to_string(static_cast<int>(type)),
            type};
}

// The `hh` marks stand where the shown text breaks: for story 1 the screen must give "First line
// of 1\nSecond line\nEnd". Fragment ids run from 1 to the given count, the same range PickUpAll
// hands out, so a story is complete after PickUpAll with that count.
Story MakeStory(DreamFragmentType type, int fragments) {
    Story story;
    story.completeStory =
        "First line of " + std::to_string(static_cast<int>(type)) + "`hh`Second line`hh`End";
    story.dreamFragmentTypes = type;
    story.imageIndex = static_cast<int>(type);
    for (int id = 1; id <= fragments; ++id) story.dreamFragmentInfos.push_back(Fragment(type, id));
    return story;
}

// The literal texts and sprite names in the tests rest on the enum's values: Horse is 0 ("Fragment
// 1 of story 0") and Help is 1 ("stories/story_1_full").
const DreamFragmentType kHorse = DreamFragmentType::Horse;
const DreamFragmentType kHelp = DreamFragmentType::Help;
const DreamFragmentType kBread = DreamFragmentType::Bread;

class StoryScreenTest : public WorldFixture {
  protected:
    // The language assets of the source tree give the screen its words.
    void SetUp() override {
        WorldFixture::SetUp();
        Resources::SetRoot(DRIFTWOOD_ASSETS);
    }
    // The resource root and the play counts are static and outlive a test, so both go back to a
    // neutral state for the next one.
    void TearDown() override {
        Resources::SetRoot("assets");
        WorldFixture::TearDown();
        Audio::ResetCounts();
    }
    // The display with a story set of its own: nine horse and bread fragments, five help ones.
    void Show() {
        CreateAudioManager();
        menu = BuildHud();
        // Must come before the frame at the end, in which the screen starts, so that its start
        // already finds these stories.
        menu->plotData = std::make_shared<PlotData>();
        menu->plotData->horseStory = MakeStory(kHorse, 9);
        menu->plotData->helpStory = MakeStory(kHelp, 5);
        menu->plotData->breadStory = MakeStory(kBread, 9);
        stories = StoryManager::Instance();
        Frames(1);  // the screen starts
    }
    // Leaves the game and starts it again from the saved files.
    void Restart() {
        // Clears the scene but leaves the data folder, so the bag Show brings back is the saved
        // one. The old menu and stories pointers must not be used between the two calls; Show sets
        // them anew.
        World::Get().Clear();
        Show();
    }
    // Returns a reference into the live bag, so a push into its list is seen by the screen at
    // once. Horse falls under default.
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
        // Nothing here stops a repeat: the same id picked up twice would stand in the list twice.
        Progress(type).list.push_back(Fragment(type, id));
        stories->UpdateStory(id, type);
    }
    // Starts from id 1 at each call, so a later call would add the first ids again; to go from
    // four fragments to five, a test uses PickUp for the fifth.
    void PickUpAll(DreamFragmentType type, int count) {
        for (int id = 1; id <= count; ++id) PickUp(type, id);
    }
    void Open() {
        // A failed ASSERT in a helper leaves the helper but not the test, which goes on with the
        // screen still shut.
        ASSERT_TRUE(EventSystem::TapNode(menu->node()->Find(hud_paths::kStoryButton)));
        // Forty frames are two thirds of a second, enough for the opening to end at full scale
        // before a tap.
        Frames(40);
    }
    Node* Tab(const char* name) { return stories->content->Find(std::string("Tabs/") + name); }
    // A tab has two looks, the nodes Open and Close, and exactly one must be active. The check
    // reports a tab with both or neither, then the answer follows Open.
    bool Selected(const char* name) {
        const bool open = Tab(name)->FindChild("Open")->activeSelf();
        EXPECT_NE(open, Tab(name)->FindChild("Close")->activeSelf()) << name;
        return open;
    }
    bool AssembleShown() { return stories->synthesisBtn->node()->activeSelf(); }
    // The picture is the Image on the very node whose children are the pieces, so hiding the
    // pieces leaves it visible.
    Image* Picture(DreamFragmentType type) { return stories->FragmentList(type)->GetComponent<Image>(); }
    void Assemble() { ASSERT_TRUE(EventSystem::TapNode(stories->synthesisBtn->node())); }
    Node* Piece(DreamFragmentType type, int id) {
        return stories->FragmentList(type)->FindChild("Piece" + std::to_string(id));
    }
    // Counts each piece's own active flag, not whether it can be seen, so the number also holds
    // while the screen is shut or another tab is open.
    int PiecesShown(DreamFragmentType type) {
        int n = 0;
        for (const auto& piece : stories->FragmentList(type)->children()) n += piece->activeSelf();
        return n;
    }
    std::string Description() { return stories->description->text; }

    // Both are borrowed from the scene and null until a test builds it.
    MenuManager* menu = nullptr;
    StoryManager* stories = nullptr;
};

TEST_F(StoryScreenTest, EveryPieceStartsHiddenAndNamesItsFragmentInReadingOrder) {
    Show();
    for (DreamFragmentType type : {kHorse, kHelp, kBread}) {
        Node* list = stories->FragmentList(type);
        ASSERT_NE(list, nullptr);
        // The help list has nine pieces too, though its story here has five fragments.
        ASSERT_EQ(list->childCount(), 9);
        for (int k = 1; k <= 9; ++k) {
            // Children count from 0 and fragment ids from 1, so child 0 is piece 1.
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
    // Larger y is higher up, so the first row has the greatest y.
    EXPECT_GT(at(1).y, at(4).y);
    EXPECT_GT(at(4).y, at(7).y);
    // In a grid of three columns, piece 9 shares its column with 3 and its row with 7.
    EXPECT_EQ(at(9).x, at(3).x);
    EXPECT_EQ(at(9).y, at(7).y);
}

TEST_F(StoryScreenTest, APickupRevealsItsPieceWhoseTapTellsTheFragment) {
    Show();
    PickUp(DreamFragmentType::Horse, 2);
    EXPECT_TRUE(Piece(DreamFragmentType::Horse, 2)->activeSelf());
    EXPECT_EQ(PiecesShown(DreamFragmentType::Horse), 1);
    EXPECT_EQ(PiecesShown(DreamFragmentType::Help), 0);

    // The piece is active by now, yet being revealed is not enough to take a tap.
    EXPECT_FALSE(EventSystem::TapNode(Piece(kHorse, 2))) << "the screen is shut";
    Open();
    // Drops the sounds of the opening, so the count below belongs to the piece's tap alone.
    Audio::ResetCounts();
    ASSERT_TRUE(EventSystem::TapNode(Piece(DreamFragmentType::Horse, 2)));
    EXPECT_EQ(Description(), Fragment(DreamFragmentType::Horse, 2).content);
    EXPECT_EQ(Audio::PlayCount("sfx_check"), 1);

    // Revealed again (each opening of the screen does so): still one reaction per tap.
    stories->UpdateStory(2, DreamFragmentType::Horse);
    // With the pickup this makes at least three reveals; a tap handler added at each would play
    // the sound more than once.
    stories->UpdateStory(2, DreamFragmentType::Horse);
    Audio::ResetCounts();
    ASSERT_TRUE(EventSystem::TapNode(Piece(DreamFragmentType::Horse, 2)));
    EXPECT_EQ(Audio::PlayCount("sfx_check"), 1);

    // A fragment with no piece is collected but shows nothing.
    PickUp(DreamFragmentType::Horse, 12);
    EXPECT_EQ(PiecesShown(DreamFragmentType::Horse), 1);
}

TEST_F(StoryScreenTest, WalkingOntoAFragmentRevealsItsPieceAndLightsTheStoryButton) {
    // This test uses the whole main scene and its own story texts instead of Show. The player
    // starts in row 0, column 1, and the fragment lies in column 2, one step to the right.
    Build({Level("Isle", {"..f", "...", "..."})}, {"Isle", 0, 1});
    menu = MenuManager::Instance();
    stories = StoryManager::Instance();
    ASSERT_NE(stories, nullptr);
    Frames(1);
    EXPECT_FALSE(Piece(kHorse, 2)->activeSelf());
    EXPECT_FALSE(menu->storyTip->activeSelf());
    pm->RoleMove(PlayerDirection::Right);
    Frames(30);
    EXPECT_TRUE(Piece(kHorse, 2)->activeSelf());
    EXPECT_EQ(PiecesShown(kHorse), 1);
    // Stops the test here on an empty list, before the next line reads its first entry.
    ASSERT_EQ(menu->bagData.horseFragmentContent.list.size(), 1u);
    EXPECT_EQ(menu->bagData.horseFragmentContent.list[0].id, 2);
    EXPECT_TRUE(menu->storyTip->activeSelf());
    Open();
    EXPECT_FALSE(menu->storyTip->activeSelf());
    ASSERT_TRUE(EventSystem::TapNode(Piece(kHorse, 2)));
    EXPECT_EQ(Description(), BaseUtils::GetFragmentInfo(kHorse, 2).content);
    // Two empty texts would also be equal, so the comparison above needs this check.
    EXPECT_FALSE(Description().empty());
}

TEST_F(StoryScreenTest, OpeningWithNoFragmentShowsTheWaitingTextAndNoAssembleButton) {
    for (int language : {0, 1, 2}) {
        SCOPED_TRACE(language);
        // Set before Show, so the screen is built with the language already chosen.
        Config::language = language;
        Show();
        // No pickup has lit the mark here, so it is lit by hand to let the opening put it out.
        menu->storyTip->SetActive(true);
        Open();
        EXPECT_EQ(stories->node()->localScale(), Vec3(1.0f));
        EXPECT_FALSE(menu->storyTip->activeSelf()) << "opening the screen hides its tip mark";
        EXPECT_TRUE(Selected("Horse"));
        EXPECT_FALSE(Selected("Help"));
        EXPECT_FALSE(AssembleShown());
        EXPECT_FALSE(Description().empty());
        EXPECT_EQ(Description(), CurrentLanguageData().storyDefaultDescription);
        // Language 2 is the one written from right to left.
        EXPECT_EQ(stories->description->rightToLeft, language == 2);
        EXPECT_EQ(stories->synthesisBtnText->text, CurrentLanguageData().synthesis);
        World::Get().Clear();
    }
    Config::language = 0;
}

TEST_F(StoryScreenTest, ThreeOfFiveHelpFragmentsShowThreePiecesAndNoAssembleButton) {
    Show();
    PickUpAll(kHelp, 3);  // picked up while the screen is closed
    Open();
    ASSERT_TRUE(EventSystem::TapNode(Tab("Help")));
    EXPECT_EQ(stories->nowStory, kHelp);
    EXPECT_TRUE(Selected("Help"));
    EXPECT_FALSE(Selected("Horse"));
    EXPECT_TRUE(stories->FragmentList(kHelp)->activeSelf());
    EXPECT_FALSE(stories->FragmentList(kHorse)->activeSelf()) << "one story's picture at a time";
    EXPECT_EQ(PiecesShown(kHelp), 3);
    // With some fragments held but not enough, the text asks to select one; the bread tab below,
    // with none, gives the default text.
    EXPECT_EQ(Description(), CurrentLanguageData().selectFragmentDescription);
    EXPECT_FALSE(AssembleShown());
    ASSERT_TRUE(EventSystem::TapNode(Piece(kHelp, 3)));
    EXPECT_EQ(Description(), "Fragment 3 of story 1");

    // A tab switched off does nothing; assembling an incomplete story does nothing either.
    stories->SwitchStoryList(false, kBread, Tab("Bread"));
    EXPECT_EQ(stories->nowStory, kHelp);
    EXPECT_TRUE(Selected("Help"));
    stories->SynthesisCompleteStory();
    EXPECT_FALSE(menu->bagData.helpFragmentContent.isComplete);
    EXPECT_EQ(PiecesShown(kHelp), 3);
    // The data folder is new for each test, so a missing file means that neither the pickups nor
    // the refused assembly saved the bag.
    EXPECT_FALSE(std::filesystem::exists(Data::bagDataPath() + "/bagData.text"));

    ASSERT_TRUE(EventSystem::TapNode(Tab("Bread")));
    EXPECT_TRUE(Selected("Bread"));
    EXPECT_FALSE(Selected("Help"));
    EXPECT_EQ(Description(), CurrentLanguageData().storyDefaultDescription);
}

TEST_F(StoryScreenTest, AStoryWithEveryFragmentIsAssembledAndStaysSoAfterARestart) {
    Show();
    PickUpAll(kHelp, 4);
    Open();
    ASSERT_TRUE(EventSystem::TapNode(Tab("Help")));
    EXPECT_FALSE(AssembleShown());
    ASSERT_TRUE(EventSystem::TapNode(stories->content->FindChild("Close")));
    Frames(40);
    EXPECT_FALSE(EventSystem::TapNode(Tab("Bread"))) << "a shut screen's controls take no taps";
    // The last fragment arrives while the screen is shut, so the opening itself must bring up the
    // assemble button.
    PickUp(kHelp, 5);
    Open();
    EXPECT_TRUE(Selected("Help")) << "the screen opens on the story last shown";
    EXPECT_TRUE(AssembleShown());
    EXPECT_EQ(PiecesShown(kHelp), 5);

    Audio::ResetCounts();
    Assemble();
    EXPECT_EQ(Audio::PlayCount("sfx_check"), 1);
    EXPECT_TRUE(menu->bagData.helpFragmentContent.isComplete);
    EXPECT_EQ(Description(), "First line of 1\nSecond line\nEnd");
    EXPECT_EQ(Picture(kHelp)->sprite, "stories/story_1_full");
    EXPECT_EQ(Picture(kHelp)->color, Color(1.0f));
    EXPECT_EQ(PiecesShown(kHelp), 0);
    EXPECT_FALSE(AssembleShown());
    EXPECT_EQ(LocalData::isGotoPlot, 0) << "one story of three";
    // Loads into a separate bag, so the checks read what was written to disk and not the menu's
    // copy in memory.
    BagData saved;
    Config::LoadBagData(saved);
    EXPECT_TRUE(saved.helpFragmentContent.isComplete);
    EXPECT_EQ(saved.helpFragmentContent.list.size(), 5u);

    Restart();
    // The restored list still holds five fragments, so it is this flag that must keep their pieces
    // hidden.
    EXPECT_TRUE(menu->bagData.helpFragmentContent.isComplete);
    EXPECT_EQ(Picture(kHelp)->sprite, "stories/story_1_full");
    EXPECT_LT(Picture(kHorse)->color.w, 0.5f) << "the horse story is not assembled: only a faint guide";
    Open();
    ASSERT_TRUE(EventSystem::TapNode(Tab("Help")));
    EXPECT_EQ(Description(), "First line of 1\nSecond line\nEnd");
    EXPECT_FALSE(AssembleShown());
    EXPECT_EQ(PiecesShown(kHelp), 0) << "an assembled story shows its whole picture, no pieces";
}

TEST_F(StoryScreenTest, AssemblingTheThirdStoryOpensTheWayToTheEnding) {
    Show();
    Open();
    // The counts must match those in Show, or assembling would do nothing. The screen opens on
    // Horse, so with Bread first each tap goes to a tab not yet open.
    const struct {
        DreamFragmentType type;
        const char* tab;
        int fragments;
    } stories3[] = {{kBread, "Bread", 9}, {kHorse, "Horse", 9}, {kHelp, "Help", 5}};
    for (const auto& story : stories3) {
        SCOPED_TRACE(story.tab);
        // Checked before each assembly, with 0, 1 and 2 stories done, so the way must stay shut
        // until the third.
        EXPECT_EQ(LocalData::isGotoPlot, 0);
        PickUpAll(story.type, story.fragments);
        ASSERT_TRUE(EventSystem::TapNode(Tab(story.tab)));
        Assemble();
    }
    EXPECT_EQ(LocalData::isGotoPlot, 1);
    // Clears the value in memory, so that a 1 after the next call can have come only from the
    // stored preferences.
    LocalData::isGotoPlot = 0;
    LocalData::GetIsGotoPlot();
    EXPECT_EQ(LocalData::isGotoPlot, 1) << "stored in the preferences";
    LocalData::isGotoPlot = 0;
}

TEST_F(StoryScreenTest, OverlappingPiecesTakeTapsOnlyWhereTheirPictureIsSolid) {
    // Each piece's picture: solid on its own cell, clear in the margin its neighbours' tabs use.
    Image::SetAlphaLookup([](std::string_view, Vec2 uv) -> std::optional<float> {
        // The solid cell is the middle two thirds each way, with a margin of one sixth on every
        // side. Against the hit threshold of 0.5, alpha 1.0 takes a tap and 0.2 lets it through to
        // what lies below.
        const bool cell = uv.x > 1.0f / 6 && uv.x < 5.0f / 6 && uv.y > 1.0f / 6 && uv.y < 5.0f / 6;
        return cell ? 1.0f : 0.2f;
    });
    Show();
    PickUp(kHorse, 1);
    PickUp(kHorse, 2);
    Open();
    const UiRect one = Piece(kHorse, 1)->GetComponent<RectTransform>()->ScreenRect();
    const UiRect two = Piece(kHorse, 2)->GetComponent<RectTransform>()->ScreenRect();
    ASSERT_GT(one.x + one.width, two.x) << "the pieces overlap";
    // Inside piece 1's cell, where piece 2 (drawn on top) has only its clear margin.
    const Vec2 point{two.x + two.width * 0.1f, one.center().y};
    EXPECT_EQ(EventSystem::Tap(point), Piece(kHorse, 1));
    EXPECT_EQ(Description(), "Fragment 1 of story 0");
    EXPECT_EQ(EventSystem::Tap(two.center()), Piece(kHorse, 2));
    EXPECT_EQ(Description(), "Fragment 2 of story 0");
    // The lookup is set for the Image class as a whole, so it is taken away before other tests
    // run.
    Image::SetAlphaLookup(nullptr);
}

}  // namespace
}  // namespace dw::testing
