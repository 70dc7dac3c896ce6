/*
 * Walks the player against boxes on a small island and follows what comes of it: the box panel,
 * the key spent, the opening, the reward panel and the return to free movement. The cell's change
 * and the key are settled at the tap, while the lid and the panels follow on a timer, so the tests
 * run a set number of frames between checks, sixty to the second. gm->playerIsMove tells whether
 * input is accepted and stays off while a panel waits for the player. Several tests compare the
 * scene in memory with what is on disk.
 */
#include <gtest/gtest.h>

#include <set>

#include "collection_fixture.h"
#include "engine/random.h"
#include "game/board/cell_components.h"
#include "game/collection/skin_manager.h"
#include "game/screens/collection_layout.h"

namespace dw::testing {
namespace {

namespace paths = collection_paths;

// The first string of a level is row 0 and a step to the top raises nowX, so the string written
// last lies highest. A small b is a closed box, a capital B an opened one.
class BoxesTest : public CollectionFixture {
  protected:
    // The player at row 1, column 0; a closed box holding a bed to its right, an opened box
    // above that.
    static std::vector<LevelAsset> Levels() { return {Level("Isle", {"...", ".b.", ".B."})}; }
    void Start(std::initializer_list<std::pair<ArticleType, int>> held) {
        SaveBag(held);
        Build(Levels(), {"Isle", 1, 0});
        GiveModel();
    }
    Node* Panel() { return Menu()->boxTip->node(); }
    Node* Reward() { return Menu()->getBoxItem->node(); }
    Button* OpenButton() { return Hud(paths::kBoxOpen)->GetComponent<Button>(); }
    Node* Slot(int i) { return Hud(paths::kRewardSlots)->GetChild(i); }
    // A text such as "X7" gives 7. One without the X, or with nothing after it, gives -1, which
    // fails the checks for 1 to 9.
    int SlotCount(int i) {
        const std::string& text = Slot(i)->Find("Num")->GetComponent<Text>()->text;
        return text.size() > 1 && text[0] == 'X' ? std::stoi(text.substr(1)) : -1;
    }
    // The player must stand just left of a closed box and hold a key; otherwise the tap is refused
    // and the helper ends early, leaving the test to run on.
    void OpenWithKey() {
        Step(PlayerDirection::Right);
        ASSERT_TRUE(EventSystem::TapNode(OpenButton()->node()));
        Frames(90);  // the half-second wait, the 0.75 s opening, the panel's slide
    }
    int Unlocked() {
        int n = 0;
        for (const SkinInfo& s : Menu()->skinData.skinInfos) n += s.isUnlock;
        return n;
    }
};

TEST_F(BoxesTest, WithTwoKeysTheBoxOpensAndPaysItsPrizeSixStacksAndASkin) {
    Start({{ArticleType::Key, 2}});
    Step(PlayerDirection::Right);
    EXPECT_EQ(pm->nowY, 0) << "a box is not walked onto";
    EXPECT_FALSE(gm->playerIsMove) << "input waits for the panel";
    EXPECT_TRUE(Panel()->activeSelf());
    EXPECT_TRUE(Menu()->boxUnused->activeSelf());
    EXPECT_FALSE(Menu()->boxUsed->activeSelf());
    EXPECT_EQ(HudText(paths::kKeyNum)->text, "2/1");
    EXPECT_TRUE(OpenButton()->GetInteractable());
    Step(PlayerDirection::Top);
    EXPECT_EQ(pm->nowX, 1) << "no walking while the panel is up";

    ASSERT_TRUE(EventSystem::TapNode(OpenButton()->node()));
    // The cell becomes a used box and the key is paid at the tap itself, before any of the opening
    // is seen.
    EXPECT_EQ(Map("Isle")->At(1, 1).Type, FloorType::UsedBox);
    EXPECT_EQ(Held(SavedBag(), ArticleType::Key), 1) << "the key is spent and saved";
    // 27 and then 33 frames after the tap fall on either side of the half second at which the
    // opening begins.
    Frames(27);  // 0.45 s
    EXPECT_FALSE(Map("Isle")->At(1, 1).Target->FindChild("pCylinder5")->activeSelf());
    Frames(6);  // 0.55 s: the box opens
    Node* box = Map("Isle")->At(1, 1).Target;
    EXPECT_TRUE(box->FindChild("pCylinder5")->activeSelf());
    EXPECT_EQ(box->GetComponent<Animator>()->currentStateName(), "Open");
    EXPECT_FALSE(Reward()->activeSelf());
    // This makes 93 frames, 1.55 s, since the tap: past the half-second wait and the 0.75 s of
    // opening, 1.25 s together.
    Frames(60);
    EXPECT_FALSE(box->FindChild("pCylinder5")->activeSelf());
    EXPECT_NEAR(box->FindChild("Lid")->localEulerAngles().x, 43.0f, 0.5f);
    EXPECT_TRUE(Reward()->activeSelf());
    EXPECT_FALSE(Panel()->activeSelf());
    EXPECT_FALSE(gm->playerIsMove) << "still waiting for the reward panel";

    const BagData saved = SavedBag();
    EXPECT_EQ(Held(saved, ArticleType::Bed), 1);
    EXPECT_EQ(Slot(0)->Find("Icon")->GetComponent<Image>()->sprite, "items/item_08");
    // Slot 0 holds the box's own prize, slots 1 to 6 the materials with ids 2 to 7, and slot 7 the
    // skin.
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Slot(i)->activeSelf());
        const ArticleType kind = Slot(i)->GetComponent<ArticleController>()->id;
        EXPECT_EQ(static_cast<int>(kind), i + 1) << "the six materials in catalogue order";
        // The bag began with keys alone, so what it holds of each material is exactly this stack.
        EXPECT_EQ(Held(saved, kind), SlotCount(i));
        EXPECT_GE(SlotCount(i), 1);
        EXPECT_LE(SlotCount(i), 9);
    }
    EXPECT_TRUE(Slot(7)->activeSelf());
    // One skin is unlocked from the start and the box adds one.
    EXPECT_EQ(Unlocked(), 2);
    // Read back from disk into a fresh record, so a grant made in memory alone would not pass.
    SkinData skins;
    Config::LoadSkinData(skins);
    int savedUnlocked = 0;
    for (const SkinInfo& s : skins.skinInfos) savedUnlocked += s.isUnlock;
    EXPECT_EQ(savedUnlocked, 2) << "the skin record is saved";
    for (int i = 1; i < static_cast<int>(Menu()->skinData.skinInfos.size()); ++i)
        EXPECT_EQ(SkinManager::Instance()->list->GetChild(i)->FindChild("Lock")->activeSelf(),
                  !Menu()->skinData.skinInfos[i].isUnlock)
            << "the skin screen shows the new skin unlocked at once";
    EXPECT_TRUE(Menu()->skinTip->activeSelf());
    EXPECT_TRUE(Menu()->bagTip->activeSelf());

    ASSERT_TRUE(EventSystem::TapNode(Hud(paths::kRewardClose)));
    // The reward panel keeps input locked until it has gone, at about half a second: 28 frames are
    // too few, 31 enough. The box panel differs and gives input back at the tap.
    Frames(28);
    EXPECT_TRUE(Reward()->activeSelf()) << "sliding away";
    EXPECT_FALSE(gm->playerIsMove);
    Frames(3);
    EXPECT_FALSE(Reward()->activeSelf());
    EXPECT_TRUE(gm->playerIsMove);
    Step(PlayerDirection::Top);
    EXPECT_EQ(pm->nowX, 2);
}

TEST_F(BoxesTest, WithoutAKeyThePanelShowsNoneAndATapOnItGivesInputBack) {
    // A key entry with a count of 0 and no key entry at all have to look the same: 0 held of 1
    // needed.
    for (bool everHeld : {false, true}) {
        SCOPED_TRACE(everHeld);
        World::Get().Clear();
        std::filesystem::remove_all(dataDir);
        if (everHeld)
            Start({{ArticleType::Key, 0}});
        else
            Start({});
        Step(PlayerDirection::Right);
        EXPECT_EQ(HudText(paths::kKeyNum)->text, "0/1");
        EXPECT_FALSE(OpenButton()->GetInteractable());
        EXPECT_FALSE(EventSystem::TapNode(OpenButton()->node()));
        EXPECT_EQ(Map("Isle")->At(1, 1).Type, FloorType::UnusedBox);
        ASSERT_TRUE(EventSystem::TapNode(Panel()));
        EXPECT_TRUE(gm->playerIsMove);
        Frames(31);
        EXPECT_FALSE(Panel()->activeSelf());
        Step(PlayerDirection::Top);
        EXPECT_EQ(pm->nowX, 2);
    }
}

TEST_F(BoxesTest, AnOpenedBoxShowsTheUsedPanelAlsoAfterARestart) {
    Start({{ArticleType::Key, 1}});
    OpenWithKey();
    ASSERT_TRUE(EventSystem::TapNode(Hud(paths::kRewardClose)));
    Frames(31);
    Restart(Levels(), {"Isle", 1, 0});
    GiveModel();
    EXPECT_EQ(Map("Isle")->At(1, 1).Type, FloorType::UsedBox);
    // The level writes this cell as a closed box; the saved state has to replace the default type
    // as well as the present one.
    EXPECT_EQ(Map("Isle")->At(1, 1).DefaultType, FloorType::UsedBox);
    EXPECT_EQ(Held(Menu()->bagData, ArticleType::Key), 0);
    Step(PlayerDirection::Right);
    EXPECT_FALSE(gm->playerIsMove);
    EXPECT_FALSE(Menu()->boxUnused->activeSelf());
    EXPECT_TRUE(Menu()->boxUsed->activeSelf());
    ASSERT_TRUE(EventSystem::TapNode(Panel()));
    EXPECT_TRUE(gm->playerIsMove);
    Frames(31);
    // And the box authored open does the same.
    Step(PlayerDirection::Top);
    ASSERT_EQ(pm->nowX, 2);
    Step(PlayerDirection::Right);
    EXPECT_EQ(pm->nowY, 0);
    EXPECT_FALSE(gm->playerIsMove);
    EXPECT_TRUE(Menu()->boxUsed->activeSelf());
}

TEST_F(BoxesTest, TheCloseButtonClosesEitherBoxPanelLikeATapOnIt) {
    Start({{ArticleType::Key, 1}});
    Node* close = Hud(paths::kBoxClose);
    ASSERT_NE(close, nullptr);
    // The first round uses the closed box in row 1; the second steps up to row 2, where the opened
    // box stands.
    for (PlayerDirection towards : {PlayerDirection::Right, PlayerDirection::Top}) {
        SCOPED_TRACE(static_cast<int>(towards));
        if (towards == PlayerDirection::Top) Step(PlayerDirection::Top);  // beside the opened box
        Step(PlayerDirection::Right);
        ASSERT_FALSE(gm->playerIsMove);
        ASSERT_TRUE(close->activeInHierarchy()) << "shown with the closed and the opened box alike";
        // A finger on the cross: the control itself takes the tap, not the panel under it.
        EXPECT_EQ(EventSystem::Tap(close->GetComponent<RectTransform>()->ScreenRect().center()), close);
        EXPECT_TRUE(gm->playerIsMove);
        EXPECT_EQ(Map("Isle")->At(1, 1).Type, FloorType::UnusedBox) << "closing spends no key";
        EXPECT_EQ(Held(Menu()->bagData, ArticleType::Key), 1);
        Frames(31);
        EXPECT_FALSE(Panel()->activeSelf());
    }
}

TEST_F(BoxesTest, WhileABoxOrRewardPanelWaitsTheHomeButtonDoesNothing) {
    std::vector<std::string> trips;
    // The hook is static and captures a local by reference, so it has to be cleared before the
    // test returns.
    MenuManager::cloudTransition = [&](const std::string& scene) { trips.push_back(scene); };
    Start({{ArticleType::Key, 1}});
    auto tapHome = [&] {
        EventSystem::TapNode(Menu()->homeBtn);
        Frames(40);
    };
    Step(PlayerDirection::Right);
    tapHome();
    EXPECT_TRUE(trips.empty()) << "the box panel is up";
    EXPECT_TRUE(Panel()->activeSelf());
    EXPECT_TRUE(Menu()->homeBtn->activeSelf()) << "the display keeps its island form";
    EXPECT_FALSE(gm->playerIsMove);

    EventSystem::TapNode(OpenButton()->node());
    // These 20 frames and the 40 of tapHome make 60, or 1 s, still within the 1.25 s of waiting
    // and opening; 30 more bring the reward panel.
    Frames(20);
    EXPECT_FALSE(Panel()->activeSelf() && Reward()->activeSelf());
    tapHome();
    EXPECT_TRUE(trips.empty()) << "the box is opening, the input locked";
    Frames(30);
    EXPECT_TRUE(Reward()->activeSelf());
    tapHome();
    EXPECT_TRUE(trips.empty()) << "the reward panel is up";
    EXPECT_TRUE(Reward()->activeSelf());

    EventSystem::TapNode(Hud(paths::kRewardClose));
    Frames(40);
    EXPECT_TRUE(gm->playerIsMove);
    tapHome();
    EXPECT_EQ(trips, std::vector<std::string>{"Home"}) << "with the panels closed the trip starts";
    MenuManager::cloudTransition = nullptr;
}

TEST_F(BoxesTest, WithEverySkinUnlockedTheSkinSlotStaysHiddenAndNothingIsSaved) {
    Start({{ArticleType::Key, 1}});
    // Unlocked in memory before the box is opened, so there is no skin left to draw and the skin
    // file is not written.
    for (SkinInfo& s : Menu()->skinData.skinInfos) s.isUnlock = true;
    OpenWithKey();
    EXPECT_TRUE(Slot(6)->activeSelf());
    EXPECT_FALSE(Slot(7)->activeSelf());
    EXPECT_FALSE(SkinFileExists());
    EXPECT_FALSE(Menu()->skinTip->activeSelf());
}

TEST_F(BoxesTest, StacksRunFromOneToNineAndTheSkinIsDrawnFromTheLockedOnes) {
    Start({{ArticleType::Key, 1}});
    Random::InitState(7);
    OpenWithKey();
    std::set<int> seen;
    std::vector<int> drawnSkins;
    for (int round = 0; round < 60; ++round) {
        // Each round locks the skins other than 0 and 3 again, so the draw has the same ones to
        // choose from.
        for (SkinInfo& s : Menu()->skinData.skinInfos) s.isUnlock = s.id == 0 || s.id == 3;
        Menu()->DrawBoxRewards();
        Menu()->GetBoxItemList();
        for (int i = 1; i <= 6; ++i) seen.insert(SlotCount(i));
        for (const SkinInfo& s : Menu()->skinData.skinInfos)
            if (s.isUnlock && s.id != 0 && s.id != 3) drawnSkins.push_back(s.id);
    }
    // Sixty rounds of six stacks are 360 draws, ample for each of the nine counts to turn up. The
    // exact match also rules out 0, 10 and the -1 of an unreadable slot.
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_EQ(drawnSkins.size(), 60u) << "one skin per box while any is locked";
    EXPECT_EQ(std::set<int>(drawnSkins.begin(), drawnSkins.end()), (std::set<int>{1, 2, 4}));
}

}  // namespace
}  // namespace dw::testing

namespace dw::testing {
namespace {

// An unnamed namespace opened again in the same file is the same one, so BoxesTest is known here.
TEST_F(BoxesTest, APanelReopenedWhileSlidingAwayStaysAndASecondTapDoesNothing) {
    Start({{ArticleType::Key, 1}});
    Step(PlayerDirection::Right);
    ASSERT_TRUE(EventSystem::TapNode(Panel()));
    EXPECT_TRUE(gm->playerIsMove);
    Frames(6);
    EventSystem::TapNode(Panel());  // on its way out: no effect
    EventSystem::TapNode(OpenButton()->node());
    EXPECT_EQ(Map("Isle")->At(1, 1).Type, FloorType::UnusedBox) << "no key is spent by a closing panel";
    Step(PlayerDirection::Right, 12);  // against the box again before the panel is hidden
    // These frames carry the test past the moment at which the first close would have hidden the
    // panel.
    Frames(30);
    EXPECT_TRUE(Panel()->activeSelf()) << "the earlier close does not hide the reopened panel";
    EXPECT_FALSE(gm->playerIsMove);
    ASSERT_TRUE(EventSystem::TapNode(Panel()));
    EXPECT_TRUE(gm->playerIsMove);
}

TEST_F(BoxesTest, QuittingWhileTheBoxOpensKeepsTheKeySpentAndEveryRewardGiven) {
    Start({{ArticleType::Key, 1}});
    Step(PlayerDirection::Right);
    ASSERT_TRUE(EventSystem::TapNode(OpenButton()->node()));
    Frames(36);  // 0.6 s: the lid is lifting, the reward panel is not up yet
    ASSERT_FALSE(Reward()->activeSelf());
    // What a quit at this moment leaves on disk.
    const BagData saved = SavedBag();
    EXPECT_EQ(Held(saved, ArticleType::Key), 0);
    EXPECT_EQ(Held(saved, ArticleType::Bed), 1) << "the box's prize";
    // The materials, ids 2 to 7, must be on disk before the panel that shows them is up, or a quit
    // now would cost the key and give nothing for it.
    for (int kind = 2; kind <= 7; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_GE(Held(saved, static_cast<ArticleType>(kind)), 1);
        EXPECT_LE(Held(saved, static_cast<ArticleType>(kind)), 9);
    }
    SkinData skins;
    Config::LoadSkinData(skins);
    int savedUnlocked = 0;
    for (const SkinInfo& s : skins.skinInfos) savedUnlocked += s.isUnlock;
    EXPECT_EQ(savedUnlocked, 2) << "the skin is granted and saved with the rest";

    // The next start finds the box open and everything in the bag.
    Restart(Levels(), {"Isle", 1, 0});
    EXPECT_EQ(Map("Isle")->At(1, 1).Type, FloorType::UsedBox);
    for (const ArticleInfo& entry : saved.bagContents)
        EXPECT_EQ(Held(Menu()->bagData, entry.id), entry.held) << static_cast<int>(entry.id);
    EXPECT_EQ(Unlocked(), 2);
}

TEST_F(BoxesTest, OnceTheLastSkinIsGrantedLaterBoxesShowNoSkin) {
    // Two closed boxes, one above the other, and one skin still locked.
    SaveBag({{ArticleType::Key, 2}});
    // The strings put closed boxes in rows 1 and 2 of column 1, and the two keys pay for one each.
    Build({Level("Isle", {"...", ".b.", ".b."})}, {"Isle", 1, 0});
    GiveModel();
    auto& skins = Menu()->skinData.skinInfos;
    ASSERT_GE(skins.size(), 2u);
    // Addresses are compared, so just the last skin stays locked and the draw can have one result.
    for (SkinInfo& s : skins) s.isUnlock = &s != &skins.back();
    OpenWithKey();
    ASSERT_TRUE(Slot(7)->activeSelf());
    EXPECT_EQ(Slot(7)->Find("Icon")->GetComponent<Image>()->sprite,
              Menu()->skinIcon[skins.back().imageIndex]);
    EXPECT_EQ(Unlocked(), static_cast<int>(skins.size()));
    ASSERT_TRUE(EventSystem::TapNode(Hud(paths::kRewardClose)));
    Frames(31);

    Step(PlayerDirection::Top);
    ASSERT_EQ(pm->nowX, 2);
    OpenWithKey();
    ASSERT_TRUE(Reward()->activeSelf());
    EXPECT_EQ(Map("Isle")->At(2, 1).Type, FloorType::UsedBox);
    EXPECT_TRUE(Slot(6)->activeSelf());
    EXPECT_FALSE(Slot(7)->activeSelf()) << "no skin was left to grant";
    // The seven stand in the middle of the row, no gap at its end.
    Frames(2);
    auto rect = [](Node* n) { return n->GetComponent<RectTransform>()->ScreenRect(); };
    const UiRect row = rect(Slot(0)->parent()), first = rect(Slot(0)), last = rect(Slot(6));
    // The free space left of the first slot must match that right of the last: a row from 100 to
    // 1100 with slots from 200 to 1000 leaves 100 on each side. The next check keeps two margins
    // near 0 from passing as well.
    EXPECT_NEAR(first.x - row.x, row.x + row.width - (last.x + last.width), 1.0f);
    EXPECT_GT(first.x - row.x, 50.0f);
}

}  // namespace
}  // namespace dw::testing
