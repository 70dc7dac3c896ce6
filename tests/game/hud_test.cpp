/*
 * Follows the on-screen display from creation to a scene change: what it loads and saves, where
 * its controls stand and whether taps reach them, its home and main forms, the right-hand mirror,
 * the tip marks and the advert button. Tests of the display alone start from Hud(), while those
 * that need a level or a player call Build and fetch the display from MenuManager::Instance().
 * Time advances through Frames in steps of 1/60 s, so delays and tweens are checked on exact
 * frames. The advert and cloud hooks, the screen size and the sound counts are shared by all
 * tests, so TearDown resets them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/frame_clock.h"
#include "engine/input.h"
#include "engine/scene_manager.h"
#include "engine/timers.h"
#include "engine/ui/ui.h"
#include "game/persistence/config.h"
#include "game/persistence/data.h"
#include "game/scenes/main_scene.h"
#include "game/screens/audio_manager.h"
#include "game/screens/hud_layout.h"
#include "game/screens/menu_manager.h"
#include "world_fixture.h"

namespace dw::testing {
namespace {

namespace fs = std::filesystem;

// Paths below playerMoveHandle. Their order is relied on: the tap test compares the k-th path with
// the k-th button bound by the player controller.
const char* const kMoveButtons[] = {"Direction/Top",   "Direction/Down", "Direction/Left",
                                    "Direction/Right", "Handle/Revoke",  "Handle/Reset"};
// Unlike the move buttons, these are looked up from the display's own node.
const char* const kScreenButtons[] = {hud_paths::kBagButton, hud_paths::kStoryButton, hud_paths::kSkinButton,
                                      hud_paths::kSettingsButton};

// The test fixtures of the source tree.
fs::path FixturesFolder() {
    return DRIFTWOOD_FIXTURES;
}

class HudTest : public WorldFixture {
  protected:
    // The lambdas put into these hooks refer to local variables of a test body. They are dropped
    // first, so that nothing run later can call into a test that has ended.
    void TearDown() override {
        MenuManager::rewardedAdReady = nullptr;
        MenuManager::cloudTransition = nullptr;
        Screen::SetSize(1280, 720);
        WorldFixture::TearDown();
        Audio::ResetCounts();
    }
    MenuManager* Hud() {
        MenuManager* menu = BuildHud();
        Frames(1);  // the display starts: tip marks and spinner are built
        return menu;
    }
    // Hides the helper of the same name that the other fixtures use and fixes the step, so that 30
    // frames are half a second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) World::Get().Frame(1.0 / 60.0);
    }
    Node* Under(MenuManager* menu, const char* path) { return menu->node()->Find(path); }
    RectTransform* Rect(Node* n) { return n->GetComponent<RectTransform>(); }
    UiRect OnScreen(Node* n) { return Rect(n)->ScreenRect(); }
    // Whether the display shows its main form; false for the home form, fails for a mix.
    bool MainForm(MenuManager* menu) {
        // The move pad decides which form is meant, and the other parts must agree with it. The
        // skin button is hidden by a scale of zero and not by its active flag, so its scale is
        // what gets compared.
        const bool pad = menu->playerMoveHandle->activeSelf();
        EXPECT_EQ(menu->homeBtn->activeSelf(), pad);
        EXPECT_EQ(menu->mainBtn->activeSelf(), !pad);
        EXPECT_EQ(Under(menu, hud_paths::kSkinButton)->localScale(), Vec3(pad ? 1.0f : 0.0f));
        return pad;
    }
};

void ExpectNear(Vec2 a, Vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

TEST_F(HudTest, CreationLoadsTheSkinsAndTheBagFromTheirFiles) {
    SkinData skins = StartingSkinData(5);
    // Moves the skin in use from the first to the third, so the file differs from a new game's
    // records and a display that ignored it would fail.
    skins.skinInfos[0].isUse = false;
    skins.skinInfos[2].isUnlock = true;
    skins.skinInfos[2].isUse = true;
    Config::SaveSkinData(skins);
    BagData bag;
    ArticleInfo key;
    key.id = ArticleType::Key;
    key.held = 2;
    key.itemType = BagItemType::Key;
    bag.bagContents.push_back(key);
    bag.helpFragmentContent.isComplete = true;
    Config::SaveBagData(bag);
    // Drops what was logged while the files were prepared. The two messages counted below then
    // belong to the display's own loading, one for the skins and one for the bag.
    log.clear();

    MenuManager* menu = Hud();
    ASSERT_EQ(MenuManager::Instance(), menu);
    ASSERT_EQ(menu->skinData.skinInfos.size(), 5u);
    EXPECT_FALSE(menu->skinData.skinInfos[0].isUse);
    EXPECT_TRUE(menu->skinData.skinInfos[2].isUse);
    ASSERT_EQ(menu->bagData.bagContents.size(), 1u);
    EXPECT_EQ(menu->bagData.bagContents[0].id, ArticleType::Key);
    EXPECT_EQ(menu->bagData.bagContents[0].held, 2);
    EXPECT_TRUE(menu->bagData.helpFragmentContent.isComplete);
    EXPECT_EQ(std::count(log.begin(), log.end(), "读档成功"), 2);
    // Being persistent is what lets the display live through a scene change.
    EXPECT_TRUE(World::Get().IsPersistent(menu->node()));
}

TEST_F(HudTest, ANewGameStartsWithTheFirstOfTheSkins) {
    MenuManager* menu = Hud();
    const auto& skins = menu->skinData.skinInfos;
    ASSERT_GE(skins.size(), 4u);
    // There is one skin for each model but at least four: two models still give four skins, six
    // models give six.
    EXPECT_EQ(skins.size(), std::max<size_t>(4, menu->skinModels.size()));
    for (size_t i = 0; i < skins.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(skins[i].id, static_cast<int>(i));
        EXPECT_EQ(skins[i].isUnlock, i == 0);
        EXPECT_EQ(skins[i].isUse, i == 0);
        // There can be more skins than models, so the records past the last model are not compared
        // with one.
        if (i < menu->skinModels.size()) {
            EXPECT_EQ(skins[i].model, menu->skinModels[i]->root());
        }
    }
    EXPECT_TRUE(menu->bagData.bagContents.empty());
    EXPECT_FALSE(fs::exists(Data::skinDataPath() + "/skinData.text")) << "creation writes nothing";
}

TEST_F(HudTest, ACorruptSkinFileIsMovedAsideAndTheStartingSkinsAreUsed) {
    const std::string file = Data::skinDataPath() + "/skinData.text";
    fs::create_directories(Data::skinDataPath());
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the display reads them.
    std::ofstream(file, std::ios::binary) << "not a save file";
    MenuManager* menu = Hud();
    ASSERT_GE(menu->skinData.skinInfos.size(), 4u);
    EXPECT_TRUE(menu->skinData.skinInfos[0].isUse);
    // The unreadable file is renamed and not deleted: its content is kept, and the next start
    // finds no file under the usual name.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::exists(file + ".bad"));
}

TEST_F(HudTest, TheControlsAreWhereThePlayerControllerBindsThemAndTakeTaps) {
    const auto levels = std::vector<LevelAsset>{Level("Isle", {"...", "...", "..."})};
    Build(levels, {"Isle", 1, 1});
    MenuManager* menu = MenuManager::Instance();
    ASSERT_NE(menu, nullptr);
    // Listed in the order of kMoveButtons, since both are read with the same index.
    Button* bound[] = {pm->topBtn, pm->downBtn, pm->leftBtn, pm->rightBtn, pm->revokeBtn, pm->resetBtn};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(kMoveButtons[k]);
        Node* n = menu->playerMoveHandle->Find(kMoveButtons[k]);
        ASSERT_NE(n, nullptr);
        ASSERT_NE(n->GetComponent<Button>(), nullptr);
        EXPECT_EQ(bound[k], n->GetComponent<Button>()) << "the player controller found this button";
        EXPECT_TRUE(n->activeInHierarchy());
    }
    // A tap in the middle of each control reaches that control, and only the advert reset
    // button refuses it while no advert is ready.
    Audio::ResetCounts();
    // Cells are row and column, and rows grow towards the top. From (1, 1) the four steps lead up
    // to (2, 1), back, left to (1, 0) and back, so none of them meets the edge of the map.
    const std::pair<const char*, std::pair<int, int>> steps[] = {{"Direction/Top", {2, 1}},
                                                                 {"Direction/Down", {1, 1}},
                                                                 {"Direction/Left", {1, 0}},
                                                                 {"Direction/Right", {1, 1}}};
    for (auto [path, cell] : steps) {
        SCOPED_TRACE(path);
        Node* n = menu->playerMoveHandle->Find(path);
        EXPECT_EQ(EventSystem::Tap(OnScreen(n).center()), n);
        // Gives the step time to finish before the next button is tapped.
        Frames(40);
        EXPECT_EQ(pm->nowX, cell.first);
        EXPECT_EQ(pm->nowY, cell.second);
    }
    Node* revoke = menu->playerMoveHandle->Find("Handle/Revoke");
    EXPECT_EQ(EventSystem::Tap(OnScreen(revoke).center()), revoke);
    Node* reset = menu->playerMoveHandle->Find("Handle/Reset");
    // Build sets no advert hook, so the button is not interactable and the tap finds no taker.
    EXPECT_EQ(EventSystem::Tap(OnScreen(reset).center()), nullptr) << "no advert ready";
    Audio::ResetCounts();
    for (const char* path : kScreenButtons) {
        SCOPED_TRACE(path);
        Node* n = Under(menu, path);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(EventSystem::Tap(OnScreen(n).center()), n);
    }
    EXPECT_EQ(Audio::PlayCount("sfx_check"), 4) << "each screen button clicks";
    // Tapped after the clicks are counted, because the home button clicks too and would make it
    // five.
    EXPECT_EQ(EventSystem::Tap(OnScreen(menu->homeBtn).center()), menu->homeBtn);
}

TEST_F(HudTest, TheLayoutFitsLandscapePhonesWithEachControlInItsCorner) {
    const std::pair<int, int> screens[] = {
        {1280, 720}, {1920, 1080}, {2400, 1080}, {2960, 1440}, {1600, 1200}};
    MenuManager* menu = Hud();
    std::vector<Node*> controls{menu->homeBtn};
    for (const char* p : kMoveButtons) controls.push_back(menu->playerMoveHandle->Find(p));
    for (const char* p : kScreenButtons) controls.push_back(Under(menu, p));
    // Sizes are changed on one living display, so the layout has to adapt and not just be right
    // when it is built.
    for (auto [w, h] : screens) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Screen::SetSize(w, h);
        for (size_t i = 0; i < controls.size(); ++i) {
            const UiRect r = OnScreen(controls[i]);
            EXPECT_GE(r.x, 0) << controls[i]->name();
            EXPECT_GE(r.y, 0) << controls[i]->name();
            EXPECT_LE(r.x + r.width, w) << controls[i]->name();
            EXPECT_LE(r.y + r.height, h) << controls[i]->name();
            // A share of the screen's height and not a fixed size: at 1280 × 720 a control must be
            // at least 64.8 pixels high.
            EXPECT_GE(r.height, h * 0.09f) << controls[i]->name() << " is big enough for a thumb";
            for (size_t j = 0; j < i; ++j) {
                const UiRect o = OnScreen(controls[j]);
                const bool apart = r.x >= o.x + o.width || o.x >= r.x + r.width || r.y >= o.y + o.height ||
                                   o.y >= r.y + r.height;
                EXPECT_TRUE(apart) << controls[i]->name() << " overlaps " << controls[j]->name();
            }
        }
        // Centres are compared with shares of the screen, measured from the bottom left. At 1280 ×
        // 720 the pad's centre must lie left of 384 and below 360.
        const Vec2 pad = OnScreen(menu->playerMoveHandle->Find("Direction")).center();
        const Vec2 actions = OnScreen(menu->playerMoveHandle->Find("Handle")).center();
        const Vec2 list = OnScreen(Under(menu, "HandleBtn")).center();
        const Vec2 home = OnScreen(menu->homeBtn).center();
        EXPECT_TRUE(pad.x < w * 0.3f && pad.y < h * 0.5f) << "the pad is bottom left";
        EXPECT_TRUE(actions.x > w * 0.6f && actions.y < h * 0.5f) << "undo and reset are bottom right";
        EXPECT_TRUE(list.x > w * 0.5f && list.y > h * 0.75f) << "the screen buttons are top right";
        EXPECT_TRUE(home.x < w * 0.2f && home.y > h * 0.75f) << "the home button is top left";
    }
}

TEST_F(HudTest, TheHomeAndMainFormsSwitchOnTheExactFrameOfADelayedCall) {
    MenuManager* menu = Hud();
    EXPECT_TRUE(MainForm(menu));
    Node* skin = Under(menu, hud_paths::kSkinButton);
    // Taken while the button is shown: at home its scale is zero, yet the tap must still aim at
    // the place where it used to be.
    const Vec2 skinCentre = OnScreen(skin).center();

    struct Step {
        const char* method;
        bool mainAfter;
    };
    for (const Step& step : {Step{"HideHandleBtn", false}, Step{"ShowHandleBtn", true}}) {
        SCOPED_TRACE(step.method);
        // The method is called by its name after 0.5 s, which is frame 30. Checking at 29 and
        // again at 30 catches a switch that comes a frame early or late.
        Timers::Invoke(menu, step.method, 0.5);
        Frames(29);
        EXPECT_EQ(MainForm(menu), !step.mainAfter) << "not yet after 29 frames";
        Frames(1);
        EXPECT_EQ(MainForm(menu), step.mainAfter) << "switched on frame 30";
        // The tap must reach the button in the main form and miss it in the home form, so the
        // comparison is matched against the form and not simply expected to hold.
        EXPECT_EQ(EventSystem::Tap(skinCentre) == skin, step.mainAfter)
            << "the skin button is hidden at home";
    }
}

TEST_F(HudTest, TripsHomeAndBackSwitchFormsHalfASecondAfterTheCloudsStart) {
    CreateAudioManager();
    MenuManager* menu = Hud();

    // With no transition and no home scene, the trip is refused and the display stays.
    if (!SceneManager::Has("Home")) {
        menu->GotoHome();
        EXPECT_EQ(Audio::PlayCount("sfx_check"), 1) << "the button still clicks";
        Frames(60);
        EXPECT_TRUE(MainForm(menu));
        EXPECT_NE(log.back().find("Home"), std::string::npos);
        // The refused trip clicked once; without this the count of two further down would be
        // three.
        Audio::ResetCounts();
    }

    std::vector<std::string> trips;
    // Records the scene asked for and loads nothing, so the timing of the form switch can be
    // checked apart from a scene change.
    MenuManager::cloudTransition = [&](const std::string& scene) { trips.push_back(scene); };
    EventSystem::Tap(OnScreen(menu->homeBtn).center());
    // The transition is called within the tap itself, while the form changes 30 frames later.
    EXPECT_EQ(trips, std::vector<std::string>{"Home"});
    Frames(29);
    EXPECT_TRUE(MainForm(menu));
    Frames(1);
    EXPECT_FALSE(MainForm(menu));
    EventSystem::Tap(OnScreen(menu->mainBtn).center());
    EXPECT_EQ(trips, (std::vector<std::string>{"Home", "Main"}));
    Frames(30);
    EXPECT_TRUE(MainForm(menu));
    EXPECT_EQ(Audio::PlayCount("sfx_check"), 2);

    // Without the clouds the scene is loaded directly; the display lives through the load and
    // the new scene's own display removes itself.
    MenuManager::cloudTransition = nullptr;
    const fs::path fixtures = FixturesFolder();
    ASSERT_FALSE(fixtures.empty());
    MainSceneSettings::levelsFolder = (fixtures / "two_isles").string();
    RegisterMainScene();
    // A root that belongs to no scene file; its disappearance shows that the old scene was really
    // unloaded.
    World::Get().CreateRoot("Leftover");
    // Puts the display into the home form first. Otherwise the check for the main form at the end
    // would pass even if the trip changed nothing.
    menu->HideHandleBtn();
    menu->GotoMain();
    // Covers both the load and the switch of form half a second after the call.
    Frames(30);
    // Cleared before the checks, because a failed ASSERT leaves the test at once and the folder
    // would stay set for later tests.
    MainSceneSettings::levelsFolder.clear();
    EXPECT_EQ(SceneManager::activeSceneName(), "Main");
    EXPECT_EQ(World::Get().FindByName("Leftover"), nullptr) << "the old scene is gone";
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(MenuManager::Instance(), menu);
    int displays = 0;
    // Each comparison adds 0 or 1, so the sum is the number of display roots left in the world.
    for (Node* root : World::Get().Roots()) displays += root->name() == hud_paths::kRoot;
    EXPECT_EQ(displays, 1);
    EXPECT_TRUE(MainForm(menu));
    EXPECT_EQ(PlayerManager::Instance()->topBtn,
              menu->playerMoveHandle->Find("Direction/Top")->GetComponent<Button>())
        << "the new scene's player binds the display that lived on";
}

TEST_F(HudTest, RightHandModeMirrorsThePadAndTheActionGroup) {
    MenuManager* menu = Hud();
    RectTransform* pad = Rect(menu->playerMoveHandle->Find("Direction"));
    RectTransform* actions = Rect(menu->playerMoveHandle->Find("Handle"));
    RectTransform* revoke = Rect(menu->playerMoveHandle->Find("Handle/Revoke"));
    RectTransform* reset = Rect(menu->playerMoveHandle->Find("Handle/Reset"));
    // Read before any switch, as these are the values every later pass is mirrored from.
    const Vec2 padLeft = pad->anchoredPosition, actionsLeft = actions->anchoredPosition;
    ExpectNear(pad->anchorMin, {0, 0}, "the scene lays out for the left hand");
    ExpectNear(revoke->anchoredPosition, {193, 2}, "undo as authored");
    ExpectNear(reset->anchoredPosition, {-227, -30}, "reset as authored");
    const float w = static_cast<float>(Screen::width());
    const Vec2 padOnScreen = OnScreen(pad->node()).center();
    Node* moveHint = menu->playerMoveHandle->Find("NoviceMove/Bubble");
    const Vec2 hintOnScreen = OnScreen(moveHint).center();

    // Switching on, off and on again shows that each call sets fixed positions. A call that merely
    // flipped signs or added an offset would drift or end on the wrong side.
    for (bool right : {true, false, true}) {
        SCOPED_TRACE(right ? "on" : "off");
        right ? menu->OnRightHandMode() : menu->OffRightHandleMode();
        // The anchor moves to the other side as well, so a negated offset gives the mirror image:
        // 200 pixels from the left edge become 200 pixels from the right.
        const float sign = right ? -1.0f : 1.0f;
        ExpectNear(pad->anchoredPosition, {sign * padLeft.x, padLeft.y}, "pad position");
        ExpectNear(pad->anchorMin, {right ? 1.0f : 0.0f, 0}, "pad anchor");
        ExpectNear(pad->anchorMax, pad->anchorMin, "pad anchor max");
        ExpectNear(actions->anchoredPosition, {sign * actionsLeft.x, actionsLeft.y}, "action group position");
        ExpectNear(actions->anchorMin, {right ? 0.0f : 1.0f, 0}, "action group anchor");
        // Inside the action group the two buttons have positions of their own for each hand and
        // are not exact mirrors: 193 becomes -170 and -227 becomes 190.
        ExpectNear(revoke->anchoredPosition, right ? Vec2(-170, 2) : Vec2(193, 2), "undo");
        ExpectNear(reset->anchoredPosition, right ? Vec2(190, -30) : Vec2(-227, -30), "reset");
        // On screen the pad lands where a mirror would put it.
        const Vec2 now = OnScreen(pad->node()).center();
        EXPECT_NEAR(now.x, right ? w - padOnScreen.x : padOnScreen.x, 0.01f);
        EXPECT_NEAR(now.y, padOnScreen.y, 0.01f);
        const float undoX = OnScreen(revoke->node()).center().x, resetX = OnScreen(reset->node()).center().x;
        // With the right-hand layout the group stands on the left, so undo must have the smaller x
        // to be the outer one; otherwise it has the larger.
        EXPECT_EQ(undoX < resetX, right) << "undo stays on the outer edge";
        // The pad's novice hint goes with it.
        EXPECT_NEAR(OnScreen(moveHint).center().x, right ? w - hintOnScreen.x : hintOnScreen.x, 0.01f);
    }
}

TEST_F(HudTest, TipMarksWaitPausedUntilPlayedThenPulse) {
    MenuManager* menu = Hud();
    // The three arrays share one order, so index k means the same mark, animation and button.
    Node* tips[] = {menu->bagTip, menu->storyTip, menu->skinTip};
    SequencePtr anims[] = {menu->bagTipAnim, menu->storyTipAnim, menu->skinTipAnim};
    Node* buttons[] = {Under(menu, hud_paths::kBagButton), Under(menu, hud_paths::kStoryButton),
                       Under(menu, hud_paths::kSkinButton)};
    for (int k = 0; k < 3; ++k) {
        ASSERT_NE(tips[k], nullptr);
        ASSERT_NE(anims[k], nullptr);
        EXPECT_EQ(tips[k]->parent(), buttons[k]);
        EXPECT_FALSE(tips[k]->activeSelf()) << "no news at the start";
        EXPECT_FALSE(anims[k]->IsPlaying());
    }
    // A full second, as long as one whole pulse, in which a mark that was not paused would have
    // moved.
    Frames(60);
    for (Node* tip : tips) EXPECT_EQ(tip->localScale(), Vec3(1.0f)) << "paused";

    // A pickup shows the bag's mark and plays it; the others stay still.
    menu->bagTip->SetActive(true);
    menu->bagTipAnim->Play();
    // Frames are counted from the pose before, not from the start of the animation.
    struct Pose {
        int frames;
        float scale, angle;
    };
    // One pulse takes 60 frames, 30 up to scale 1.2 and 45 degrees and 30 back. The poses fall on
    // frames 15, 30, 60, 75 and 270; the last is four pulses and 30 frames, so it is at the top
    // again.
    for (const Pose& p : {Pose{15, 1.1f, 22.5f}, Pose{15, 1.2f, 45.0f}, Pose{30, 1.0f, 0.0f},
                          Pose{15, 1.1f, 22.5f}, Pose{195, 1.2f, 45.0f}}) {
        Frames(p.frames);
        EXPECT_NEAR(menu->bagTip->localScale().x, p.scale, 1e-3f);
        const float z = menu->bagTip->localEulerAngles().z;
        // Angles are read back in the range 0 to 360, so a mark a hair below zero reads as nearly
        // 360 and has to be brought back before it is compared.
        EXPECT_NEAR(z > 180 ? z - 360 : z, p.angle, 1e-2f);
    }
    EXPECT_TRUE(menu->bagTipAnim->IsPlaying()) << "for ever";
    EXPECT_EQ(menu->skinTip->localScale(), Vec3(1.0f));
    EXPECT_EQ(menu->storyTip->localScale(), Vec3(1.0f));
}

TEST_F(HudTest, TheAdvertResetButtonWaitsForAnAdvertWithItsSpinnerTurning) {
    bool ready = false;
    // The hook reads the local flag by reference, so changing the flag later changes the answer
    // without setting the hook again.
    MenuManager::rewardedAdReady = [&] { return ready; };
    MenuManager* menu = Hud();
    ASSERT_NE(menu->resetAdBtn, nullptr);
    EXPECT_EQ(menu->resetAdBtn->node(), menu->playerMoveHandle->Find("Handle/Reset"));
    EXPECT_FALSE(menu->resetAdBtn->IsInteractable());
    EXPECT_TRUE(menu->resetAdLoading->activeInHierarchy());

    // One turn (clockwise, -360 degrees) every 1.5 s, each carrying on from the last. The frame
    // in which the display started has already turned it once: 15, 45, 90, 105, 195 frames.
    const std::pair<int, float> turns[] = {{14, 300}, {30, 180}, {45, 0}, {15, 300}, {90, 300}};
    for (auto [frames, angle] : turns) {
        Frames(frames);
        float z = menu->resetAdLoading->localEulerAngles().z;
        // At a full turn a tiny error can read as just under 360, which is the same pose as 0.
        if (angle == 0 && z > 359.9f) z -= 360;
        EXPECT_NEAR(z, angle, 0.05f);
    }

    ready = true;
    // The button does not follow the flag by itself here: AdLoad asks the hook again and sets both
    // the button and the spinner.
    menu->AdLoad();
    EXPECT_TRUE(menu->resetAdBtn->IsInteractable());
    EXPECT_FALSE(menu->resetAdLoading->activeSelf());
    EXPECT_EQ(EventSystem::Tap(OnScreen(menu->resetAdBtn->node()).center()), menu->resetAdBtn->node());
    ready = false;
    menu->AdLoad();
    EXPECT_FALSE(menu->resetAdBtn->IsInteractable());
    EXPECT_TRUE(menu->resetAdLoading->activeSelf());

    // With no ad dispatcher at all no advert is ever ready.
    MenuManager::rewardedAdReady = nullptr;
    menu->AdLoad();
    EXPECT_FALSE(menu->resetAdBtn->IsInteractable());
}

TEST_F(HudTest, ASecondDisplayRemovesItselfAndTheFirstKeepsItsRecords) {
    MenuManager* first = Hud();
    const size_t skinCount = first->skinData.skinInfos.size();
    // These changes are made in memory and not saved, so a second load from the files would lose
    // them.
    ArticleInfo coin;
    coin.held = 7;
    first->bagData.bagContents.push_back(coin);
    first->skinData.skinInfos[1].isUnlock = true;
    // The files say something else; a second display must not read them into the first.
    Config::SaveBagData(BagData{});
    // Two more skins than the first display holds, so reading this file would show in the count.
    Config::SaveSkinData(StartingSkinData(static_cast<int>(skinCount) + 2));

    // The call gives back the first display even though one is already there, and the frame after
    // it lets the surplus one go.
    EXPECT_EQ(BuildHud(), first);
    Frames(1);
    EXPECT_EQ(MenuManager::Instance(), first);
    int displays = 0;
    for (Node* root : World::Get().Roots()) displays += root->name() == hud_paths::kRoot;
    EXPECT_EQ(displays, 1);
    ASSERT_EQ(first->bagData.bagContents.size(), 1u);
    EXPECT_EQ(first->bagData.bagContents[0].held, 7);
    EXPECT_EQ(first->skinData.skinInfos.size(), skinCount);
    EXPECT_TRUE(first->skinData.skinInfos[1].isUnlock);
}

TEST_F(HudTest, TheOverviewHidesTheMovePadAndF2WritesTheDisplaysRecords) {
    Build({Level("Isle", {"p..", "..."})}, {"Isle", 1, 1});
    MenuManager* menu = MenuManager::Instance();
    gm->OnCameraDrag();
    EXPECT_FALSE(menu->playerMoveHandle->activeSelf()) << "hidden at once";
    // The zoom out takes 45 frames and the zoom back 24. The pad is checked on frames 23 and 24 of
    // the return, so it must reappear with the end of the zoom and not before.
    Frames(45);
    gm->TransmitNewMap(Map("Isle")->centerPoint);
    Frames(23);
    EXPECT_FALSE(menu->playerMoveHandle->activeSelf());
    Frames(1);
    EXPECT_TRUE(menu->playerMoveHandle->activeSelf()) << "back when the zoom ends";

    ArticleInfo wood;
    wood.id = ArticleType::OakWood;
    wood.held = 3;
    // The records are changed in memory alone, so what is loaded after F2 can only have been
    // written by the key.
    menu->bagData.bagContents.push_back(wood);
    // A new game has at least four skins, so index 3 exists, and it starts locked.
    menu->skinData.skinInfos[3].isUnlock = true;
    Input::PressKey(Key::F2);
    Frames(1);
    Input::ReleaseKey(Key::F2);
    BagData bag;
    Config::LoadBagData(bag);
    ASSERT_EQ(bag.bagContents.size(), 1u);
    EXPECT_EQ(bag.bagContents[0].held, 3);
    SkinData skins;
    Config::LoadSkinData(skins);
    ASSERT_EQ(skins.skinInfos.size(), menu->skinData.skinInfos.size());
    EXPECT_TRUE(skins.skinInfos[3].isUnlock);
}

}  // namespace
}  // namespace dw::testing
