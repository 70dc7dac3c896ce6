// The skin screen in the main scene: rows with locks, choosing a skin, the model rebuilt when
// the screen closes, a skin unlocked by a box, and the tip mark.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio.h"
#include "engine/renderer.h"
#include "engine/ui/ui.h"
#include "game/collection/skin_manager.h"
#include "game/persistence/config.h"
#include "game/persistence/data.h"
#include "game/screens/hud_layout.h"
#include "game/screens/menu_manager.h"
#include "world_fixture.h"

namespace dw::testing {
namespace {

class SkinScreenTest : public WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The skin number is static and outlives the world, so it is reset on both sides of each
        // test.
        LocalData::nowUseSkin = 0;
    }
    void TearDown() override {
        LocalData::nowUseSkin = 0;
        WorldFixture::TearDown();
        Audio::ResetCounts();
    }
    void Play() {
        Build({Level("Isle", {"...", "...", "..."})}, {"Isle", 1, 1});
        menu = MenuManager::Instance();
        skins = SkinManager::Instance();
        Frames(1);  // the screens start
    }
    // Row i stands for skinInfos[i], an order the tests rely on throughout.
    Node* Row(int i) { return skins->list->GetChild(i); }
    bool Locked(int i) { return Row(i)->FindChild("Lock")->activeSelf(); }
    Node* ToggleNode(int i) { return Row(i)->FindChild("Toggle"); }
    Toggle* RowToggle(int i) { return ToggleNode(i)->GetComponent<Toggle>(); }
    Node* Under(const char* path) { return menu->node()->Find(path); }
    // Taps the control where a finger would: at the centre of its rectangle on screen.
    Node* TapOnScreen(Node* n) {
        // Returns the node that took the tap, or null when none did. Because it aims at a point,
        // something lying in front can take the tap away, whereas TapNode addresses the node
        // itself.
        return EventSystem::Tap(n->GetComponent<RectTransform>()->ScreenRect().center());
    }
    // The chest colour serves as the mark by which the tests tell one skin's model from another.
    const Color& Chest(const Node* model) {
        return model->Find("Hips/Torso/Chest")->GetComponent<MeshRenderer>()->material->color;
    }
    void OpenScreen() {
        // A failed ASSERT in this helper leaves only the helper, not the test that called it.
        ASSERT_TRUE(EventSystem::TapNode(Under(hud_paths::kSkinButton)));
        Frames(40);  // the panel has opened
    }
    void CloseScreen() {
        ASSERT_TRUE(EventSystem::TapNode(skins->content->FindChild("Close")));
        Frames(40);
    }

    MenuManager* menu = nullptr;
    SkinManager* skins = nullptr;
};

TEST_F(SkinScreenTest, ANewGameShowsEverySkinLockedButTheFirstWhichIsInUse) {
    Play();
    ASSERT_EQ(skins->list->childCount(), static_cast<int>(menu->skinData.skinInfos.size()));
    ASSERT_EQ(skins->list->childCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Locked(i), i != 0);
        EXPECT_EQ(RowToggle(i)->isOn(), i == 0);
        EXPECT_EQ(RowToggle(i)->graphic->enabled(), i == 0) << "only the skin in use shows its check";
        // Sharing one group is what lets switching one row on switch the previous one off.
        EXPECT_EQ(RowToggle(i)->group(), RowToggle(0)->group()) << "one group";
    }
    EXPECT_EQ(skins->node()->localScale(), Vec3(0.0f)) << "closed at the start";
    EXPECT_FALSE(std::filesystem::exists(Data::skinDataPath() + "/skinData.text"))
        << "the start saves nothing";
}

TEST_F(SkinScreenTest, ChoosingTheThirdSkinUsesItAloneSavesItAndDressesThePlayerAtClose) {
    SkinData saved = StartingSkinData(5);
    saved.skinInfos[2].isUnlock = true;
    // Saved before Play, because the screen builds its rows from the record read at the start.
    Config::SaveSkinData(saved);
    Play();
    EXPECT_FALSE(Locked(2));
    EXPECT_TRUE(Locked(1));
    // Shown by hand, so that opening the screen has a mark to hide.
    menu->skinTip->SetActive(true);
    Audio::ResetCounts();

    OpenScreen();
    EXPECT_FALSE(menu->skinTip->activeSelf()) << "opening the screen hides the tip mark";
    EXPECT_EQ(skins->node()->localScale(), Vec3(1.0f));
    // Through the event system, as a finger taps: the locked row's lock takes the tap.
    EXPECT_EQ(TapOnScreen(ToggleNode(1)), nullptr);
    EXPECT_FALSE(RowToggle(1)->isOn());
    EXPECT_EQ(TapOnScreen(ToggleNode(2)), ToggleNode(2));
    // The count runs from the reset above: one click for opening, one for choosing row 2, and none
    // for the tap on locked row 1.
    EXPECT_EQ(Audio::PlayCount("sfx_check"), 2) << "opening and choosing click";

    const auto& infos = menu->skinData.skinInfos;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(infos[i].isUse, i == 2) << i;
    EXPECT_TRUE(RowToggle(2)->isOn());
    EXPECT_FALSE(RowToggle(0)->isOn());
    EXPECT_TRUE(RowToggle(2)->graphic->enabled());
    EXPECT_FALSE(RowToggle(0)->graphic->enabled());
    EXPECT_EQ(ToggleNode(2)->Find("Text")->GetComponent<Text>()->text, "穿着中");
    EXPECT_EQ(ToggleNode(0)->Find("Text")->GetComponent<Text>()->text, "穿上");
    EXPECT_EQ(LocalData::nowUseSkin, 2);
    // Zeroed in memory, so the 2 read back can come only from the preferences.
    LocalData::nowUseSkin = 0;
    LocalData::GetNowUseSkin();
    EXPECT_EQ(LocalData::nowUseSkin, 2) << "stored in the preferences";
    // Loaded into a separate record, which checks the file and not the menu's copy.
    SkinData file;
    Config::LoadSkinData(file);
    ASSERT_EQ(file.skinInfos.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(file.skinInfos[i].isUse, i == 2) << i;
    // The record already names skin 2 here, but the player still wears model 0 until the screen
    // closes.
    EXPECT_EQ(Chest(pm->node()->FindChild("Model")), Chest(menu->skinModels[0]->root()))
        << "the player changes when the screen closes";

    CloseScreen();
    EXPECT_EQ(skins->node()->localScale(), Vec3(0.0f));
    EXPECT_FALSE(EventSystem::TapNode(ToggleNode(0))) << "a shut screen's controls take no taps";
    int models = 0;
    // Each comparison adds 0 or 1, so a leftover model beside the new one would make the sum 2.
    for (const auto& child : pm->node()->children()) models += child->name() == "Model";
    EXPECT_EQ(models, 1) << "the old model is gone";
    Node* model = pm->node()->FindChild("Model");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(Chest(model), Chest(menu->skinModels[2]->root()));
    ExpectVec(model->localPosition(), Vec3(0.0f));
    ExpectVec(model->localScale(), Vec3(1.2f));
    ExpectVec(model->localEulerAngles(), Vec3(0, 180, 0));
    // The player must take up the new model's animator, since the one it held went with the old
    // model.
    EXPECT_EQ(pm->anim, model->GetComponent<Animator>());

    // The choice outlives a restart: the row and the model come back from the files.
    LocalData::nowUseSkin = 0;  // a new process knows only the files and the preferences
    // The restart replaces the screens, so both pointers are fetched again before use.
    Restart({Level("Isle", {"...", "...", "..."})}, {"Isle", 1, 1});
    skins = SkinManager::Instance();
    menu = MenuManager::Instance();
    Frames(1);
    EXPECT_TRUE(RowToggle(2)->isOn());
    EXPECT_EQ(Chest(pm->node()->FindChild("Model")), Chest(menu->skinModels[2]->root()));
}

// Closing rebuilds the model and with it the animator, so the pose has to be chosen again from
// isSitDown: SitIdle while it is true, Idle once it is false.
TEST_F(SkinScreenTest, ClosingTheScreenWhileSeatedKeepsTheSeatedPose) {
    Play();
    pm->isSitDown = true;
    OpenScreen();
    CloseScreen();
    ASSERT_NE(pm->anim, nullptr);
    EXPECT_EQ(pm->anim->currentStateName(), "SitIdle");
    pm->isSitDown = false;
    OpenScreen();
    CloseScreen();
    EXPECT_EQ(pm->anim->currentStateName(), "Idle") << "the model is rebuilt at every close";
}

TEST_F(SkinScreenTest, ASkinGrantedByABoxCanBeChosenAtOnce) {
    Play();
    OpenScreen();
    EXPECT_EQ(TapOnScreen(ToggleNode(3)), nullptr) << "locked";
    EXPECT_FALSE(EventSystem::TapNode(ToggleNode(3))) << "a locked toggle refuses even a direct tap";
    EXPECT_EQ(LocalData::nowUseSkin, 0);

    // What the box reward does: unlock in the record, save, then tell the screen.
    menu->skinData.skinInfos[3].isUnlock = true;
    Config::SaveSkinData(menu->skinData);
    // Only the screen's rows are refreshed by this call's part of the sequence; the record was
    // already changed and saved above, and the open screen must accept the new row without being
    // reopened.
    skins->UnlockSkin(menu->skinData.skinInfos[3]);
    EXPECT_FALSE(Locked(3));
    EXPECT_TRUE(Locked(4));
    EXPECT_EQ(TapOnScreen(ToggleNode(3)), ToggleNode(3));
    EXPECT_EQ(LocalData::nowUseSkin, 3);
    EXPECT_TRUE(menu->skinData.skinInfos[3].isUse);
    EXPECT_FALSE(menu->skinData.skinInfos[0].isUse);

    SkinInfo stranger;
    // No entry has the id 99, so there is no row to unlock. The loop then expects rows 0 and 3
    // open and 1, 2 and 4 still locked.
    stranger.id = 99;
    skins->UnlockSkin(stranger);  // a skin the record does not hold changes nothing
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Locked(i), i != 0 && i != 3) << i;
}

TEST_F(SkinScreenTest, AToggleSwitchedOffChangesNothing) {
    SkinData saved = StartingSkinData(5);
    // Row 1 is unlocked, so its lock cannot be the reason the call below has no effect.
    saved.skinInfos[1].isUnlock = true;
    Config::SaveSkinData(saved);
    Play();
    Audio::ResetCounts();
    // The first argument is the toggle's new state. Only true counts as a choice, so false must
    // leave the skin in use, the stored number and the click count alone.
    skins->SwitchSkin(false, 1);
    // There are five rows, 0 to 4, so 7 must be turned away before it is used as an index.
    skins->SwitchSkin(true, 7);  // no such row
    EXPECT_TRUE(menu->skinData.skinInfos[0].isUse);
    EXPECT_FALSE(menu->skinData.skinInfos[1].isUse);
    EXPECT_EQ(LocalData::nowUseSkin, 0);
    EXPECT_EQ(Audio::PlayCount("sfx_check"), 0);
}

}  // namespace
}  // namespace dw::testing
