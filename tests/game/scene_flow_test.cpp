// The scenes around the islands: loading, the house, the ending room and the clouds between.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera.h"
#include "engine/envelope.h"
#include "engine/frame_clock.h"
#include "engine/particles.h"
#include "engine/prefs.h"
#include "engine/renderer.h"
#include "engine/scene_manager.h"
#include "engine/ui/ui.h"
#include "game/board/map_controller.h"
#include "game/persistence/config.h"
#include "game/persistence/data.h"
#include "game/player/player_manager.h"
#include "game/scenes/flow_scenes.h"
#include "game/screens/cloud_anim_controller.h"
#include "game/screens/home_manager.h"
#include "game/screens/hud_layout.h"
#include "game/screens/loading_manager.h"
#include "game/screens/menu_manager.h"
#include "game/screens/mystery_man.h"
#include "game/screens/novice_guide.h"
#include "game/screens/plot_manager.h"
#include "game/screens/scene_behaviours.h"
#include "game/screens/settings_manager.h"
#include "world_fixture.h"

namespace dw::testing {
namespace {

// Frames for a length of time at 60 frames a second.
int For(double seconds) {
    // Adding 0.5 rounds to the nearest frame, so a product such as 0.45 * 60 that lands just under
    // 27 still gives 27. For(2.3) is 138 frames.
    return static_cast<int>(seconds * 60.0 + 0.5);
}

// Each test puts its flags, language and bag into the store, loads a scene by name and then steps
// frames to fixed moments. The scenes read the store as they start, so Flags, Crafted and Language
// have to come before Start. Static state outlives a world that is cleared, so SetUp and TearDown
// put it back by hand.
class SceneFlowTest : public WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // These statics keep their values between tests in one process, so a test that reached the
        // ending would otherwise leak into the next.
        LocalData::gameInit = LocalData::gameEnd = LocalData::isGotoPlot = LocalData::nowUseSkin = 0;
        // Language 1 is English, which the expected labels and the logo_en sprite rely on.
        Language(1);
        // A one-isle main scene, quick to build.
        SceneManager::Register("Main", [] {
            // Three by three cells of plain land with default player data. A test that needs
            // another island registers its own Main before it calls Start, and that one then takes
            // the place of this.
            BuildMainScene(LevelList{{Level("Isle", {"...", "...", "..."})}, PlayerData{}});
        });
        RegisterFlowScenes();
    }
    void TearDown() override {
        // Tests change these statics freely, also when an assertion ends them early, so they are
        // put back here and not at the end of each test.
        SceneManager::loadFrames = SceneManager::kLoadFrames;
        MenuManager::noviceWaiting = false;
        Screen::SetSize(1280, 720);
        Config::language = 0;
        WorldFixture::TearDown();
    }
    void Start(const char* scene) {
        // The one frame lets the requested scene come up, so callers can look up its nodes
        // straight away. It also counts towards the times measured afterwards.
        SceneManager::LoadScene(scene);
        Frames(1);
    }
    static std::string Active() { return SceneManager::activeSceneName(); }
    static void Flags(int gameInit, int isGotoPlot, int gameEnd) {
        // Writes the stored flags and leaves the LocalData copies alone. The order is gameInit,
        // isGotoPlot, gameEnd: Flags(1, 2, 0) is a player who has heard both speeches and not yet
        // seen the ending.
        PlayerPrefs::SetInt(Data::gameInit, gameInit);
        PlayerPrefs::SetInt(Data::gotoPlot, isGotoPlot);
        PlayerPrefs::SetInt(Data::gameEnd, gameEnd);
    }
    void Crafted(std::vector<ArticleType> kinds) {
        // Saves a fresh bag holding just these pieces of furniture, so it replaces whatever was
        // stored instead of adding to it.
        BagData bag;
        for (ArticleType k : kinds) bag.furnitureContents.push_back({k, "", false});
        Config::SaveBagData(bag);
    }
    // The player's language choice, as the settings screen stores it; the scene decides it.
    static void Language(int language) {
        PlayerPrefs::SetString(Data::languageData,
                               "{\"language\":" + std::to_string(language) + ",\"isSetLanguage\":true}");
    }
    // The result can be null for a path that does not exist. Tests that use it without a check
    // count on the scene having built that node.
    static Node* At(const char* path) { return World::Get().FindByPath(path); }
    static bool Shown(const char* path) {
        Node* n = At(path);
        return n && n->activeInHierarchy();
    }
};

TEST_F(SceneFlowTest, LoadingLeadsHomeOnAFirstStartAndToTheIslandsOnceTheManHasSpoken) {
    for (int gameInit : {0, 1}) {
        SCOPED_TRACE(gameInit);
        // The first pass ends in another scene, so the world is emptied before the second one
        // starts from Loading again.
        World::Get().Clear();
        Flags(gameInit, 0, 0);
        Start("Loading");
        auto* loading = At("LoadingCanvas")->GetComponent<LoadingManager>();
        EXPECT_EQ(loading->logo->sprite, "logo_en");
        // The checks fall at about 2.3, 2.5 and 2.75 seconds. The bar fills up between the first
        // two, and the scene changes between the last two.
        Frames(For(2.3));
        EXPECT_LT(loading->loadingProgress->value(), 1.0f) << "the bar is still filling";
        Frames(For(0.2));
        EXPECT_EQ(Active(), "Loading") << "the bar runs for 2.55 s";
        EXPECT_FLOAT_EQ(loading->loadingProgress->value(), 1.0f);
        Frames(For(0.25));
        EXPECT_EQ(Active(), gameInit ? "Main" : "Home");
    }
}

TEST_F(SceneFlowTest, ASlowLoadKeepsTheFullBarUpUntilTheSceneIsReady) {
    // 300 frames of loading, set before Start so that this load uses it. The checks fall at frames
    // 289 and 307, one on each side of it.
    SceneManager::loadFrames = For(5.0);
    Start("Loading");
    // The slider belongs to the Loading scene, so it is not read again once Home is active.
    Slider* bar = At("LoadingCanvas")->GetComponent<LoadingManager>()->loadingProgress;
    Frames(For(3.0));
    EXPECT_EQ(Active(), "Loading");
    EXPECT_FLOAT_EQ(bar->value(), 1.0f);
    Frames(For(1.8));
    EXPECT_EQ(Active(), "Loading");
    EXPECT_FLOAT_EQ(bar->value(), 1.0f);
    Frames(For(0.3));
    EXPECT_EQ(Active(), "Home");
}

TEST_F(SceneFlowTest, TheAdvertCountersKeepCountingAcrossRestarts) {
    PlayerPrefs::SetInt(Data::gameCount, 2);
    PlayerPrefs::SetInt(Data::gameRevokeCount, 11);
    // Zeroing the statics and reloading the preferences imitates a restart: the numbers can now
    // come back only from the store, through the Loading scene.
    LocalData::gameCount = LocalData::gameRevokeCount = 0;  // a new process
    PlayerPrefs::Reload();
    Start("Loading");
    EXPECT_EQ(LocalData::gameCount, 2);
    EXPECT_EQ(LocalData::gameRevokeCount, 11);
    // Raises the count to 12 through the setter. The second restart finds 12, which shows that the
    // setter writes to the store as well as to memory.
    LocalData::SetGameRevokeCount(LocalData::gameRevokeCount + 1);

    World::Get().Clear();
    LocalData::gameCount = LocalData::gameRevokeCount = 0;
    PlayerPrefs::Reload();
    Start("Loading");
    EXPECT_EQ(LocalData::gameRevokeCount, 12);
    // Still 2 after two starts: starting the game does not count as playing one.
    EXPECT_EQ(LocalData::gameCount, 2);
}

TEST_F(SceneFlowTest, EmptyCloudsCloseAndOpenOverTheSameSceneAndHideTwoSecondsAfter) {
    Start("Plot");
    auto* clouds = CloudAnimController::Instance();
    ASSERT_NE(clouds, nullptr);
    clouds->GetCloudAnim("");
    EXPECT_FLOAT_EQ(clouds->canvasGroup->alpha, 1.0f);
    EXPECT_TRUE(clouds->canvasGroup->blocksRaycasts) << "taps stop while the clouds are up";
    // From here the checks fall at 60, 114 and 123 frames. The clouds are fully closed at the
    // first, still up at the second, and gone at the third, just past the 120 frames of two
    // seconds.
    Frames(For(1.0));
    EXPECT_FLOAT_EQ(clouds->Cover(), 1.0f) << "closed";
    Frames(For(0.9));
    EXPECT_FLOAT_EQ(clouds->canvasGroup->alpha, 1.0f);
    Frames(For(0.15));
    EXPECT_FLOAT_EQ(clouds->canvasGroup->alpha, 0.0f);
    EXPECT_EQ(Active(), "Plot");
}

TEST_F(SceneFlowTest, ATripLoadsTheNextSceneBehindClosedCloudsThenOpensThem) {
    Start("Plot");
    auto* clouds = CloudAnimController::Instance();
    At("PlotCanvas")->GetComponent<Canvas>();  // the way home is a button of the room
    // The tap starts the trip. The scene is still the old one after 0.9 seconds and the new one
    // after 1.1, and the clouds have cleared by 2.7.
    ASSERT_TRUE(EventSystem::TapNode(At("PlotCanvas/GotoHomeBtn")));
    Frames(For(0.9));
    EXPECT_EQ(Active(), "Plot") << "the scene waits a second behind the clouds";
    Frames(For(0.2));
    EXPECT_EQ(Active(), "Home");
    // The same pointer before and after the load shows that the overlay was kept, not rebuilt.
    // Nodes of the Plot scene are gone by now and must not be used.
    EXPECT_EQ(CloudAnimController::Instance(), clouds) << "the overlay lives through the load";
    EXPECT_FLOAT_EQ(clouds->canvasGroup->alpha, 1.0f);
    Frames(For(1.6));
    EXPECT_FLOAT_EQ(clouds->canvasGroup->alpha, 0.0f);
}

TEST_F(SceneFlowTest, TheHouseShowsTheManTheWayToTheEndingOrNeitherByTheFlags) {
    struct Case {
        int gameInit, isGotoPlot, gameEnd;
        bool man;
        MysteryMan::Status status;
        bool wayToEnding, noviceBtn;
    };
    // The man appears before gameInit is set and again while isGotoPlot is 1. The way to the
    // ending needs isGotoPlot at 2 with gameEnd still 0, and the novice button needs only
    // gameInit.
    const Case cases[] = {
        {0, 0, 0, true, MysteryMan::Status::Init, false, false},
        {1, 0, 0, false, MysteryMan::Status::Init, false, true},
        {1, 1, 0, true, MysteryMan::Status::GotoPlot, false, true},
        {1, 2, 0, false, MysteryMan::Status::Init, true, true},
        {1, 2, 1, false, MysteryMan::Status::Init, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gameInit) + std::to_string(c.isGotoPlot) + std::to_string(c.gameEnd));
        World::Get().Clear();
        Flags(c.gameInit, c.isGotoPlot, c.gameEnd);
        Start("Home");
        HomeManager* home = HomeManager::Instance();
        EXPECT_EQ(home->mysteryMan->node()->activeSelf(), c.man);
        // In the rows where the man is hidden the status in the table is just a filler, so it is
        // not compared.
        if (c.man) {
            EXPECT_EQ(home->mysteryMan->currentStatus, c.status);
        }
        EXPECT_EQ(home->plotTransmit->activeSelf(), c.wayToEnding);
        EXPECT_EQ(home->gotoPlot->activeSelf(), c.wayToEnding);
        EXPECT_EQ(home->noviceBtn->activeSelf(), c.noviceBtn);
        ASSERT_NE(home->node()->Find("PlayerModel"), nullptr);
        ExpectVec(home->node()->Find("PlayerModel")->localPosition(), HomeManager::kModelPosition);
    }
}

// However narrow the window, the man, the player and the whole speech bubble stay in sight;
// a landscape screen keeps the house's own view.
TEST_F(SceneFlowTest, TheMansSpeechShowsWholeOnEveryShapeOfScreen) {
    const std::pair<int, int> shapes[] = {{1280, 720}, {2400, 1080}, {1024, 768},
                                          {720, 720},  {720, 1280},  {1080, 2400}};
    for (auto [w, h] : shapes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        World::Get().Clear();
        // An empty store makes this a first visit, the one where the man speaks. It also drops the
        // language that SetUp stored.
        PlayerPrefs::DeleteAll();
        Screen::SetSize(w, h);
        Start("Home");
        // Half a second lets the bubble grow to its full size; measured earlier, its corners would
        // lie closer together and prove less.
        Frames(For(0.5));
        Camera* camera = Camera::main();
        ASSERT_NE(camera, nullptr);
        // Compares with 16:9 in whole numbers, without rounding. 1280 x 720 gives 11520 on both
        // sides and so counts as wide, while 1024 x 768 gives 9216 against 12288 and does not.
        if (w * 9 >= h * 16) {
            EXPECT_FLOAT_EQ(camera->fieldOfView, 52.0f);
        }
        auto expectSeen = [&](const Vec3& world, const char* what) {
            const Vec2 p = camera->WorldToScreenPoint(world, w, h);
            EXPECT_TRUE(p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h) << what << " at " << p.x << ", " << p.y;
        };
        Node* bubble = At("Home/MysteryMan/Canvas");
        ASSERT_NE(bubble, nullptr);
        // Half the size reaches each corner from the middle of the bubble, in its own units;
        // TransformPoint then applies its scale and place in the world.
        const Vec2 half = bubble->GetComponent<RectTransform>()->sizeDelta / 2.0f;
        for (Vec2 corner :
             {Vec2(-half.x, -half.y), Vec2(-half.x, half.y), Vec2(half.x, half.y), Vec2(half.x, -half.y)})
            expectSeen(bubble->TransformPoint(Vec3(corner, 0.0f)), "a corner of the bubble");
        expectSeen(At("Home/MysteryMan")->TransformPoint(Vec3(0.0f)), "the man");
        expectSeen(At("Home/PlayerModel")->TransformPoint(Vec3(0.0f)), "the player");
    }
}

// The islands are framed for a landscape phone; a taller screen shows the same width of the
// island in play, with more sea above and below, instead of cutting its sides.
TEST_F(SceneFlowTest, TheIslandInPlayShowsWholeOnEveryShapeOfScreen) {
    // As wide and deep as the world's usual islands.
    SceneManager::Register("Main", [] {
        // Nine rows of twelve cells, 108 in all.
        const std::vector<std::string> rows(9, std::string(12, '.'));
        BuildMainScene(LevelList{{Level("Wide", rows)}, PlayerData{}});
    });
    const std::pair<int, int> shapes[] = {{1280, 720}, {2400, 1080}, {720, 720}, {720, 1280}, {1080, 2400}};
    for (auto [w, h] : shapes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        World::Get().Clear();
        PlayerPrefs::DeleteAll();
        Screen::SetSize(w, h);
        Flags(1, 0, 0);
        Start("Main");
        Frames(For(1.0));
        Camera* camera = Camera::main();
        // Guards against a missing player manager, so that a failed start ends in the assertion
        // below and not in a crash.
        MapController* map = PlayerManager::Instance() ? PlayerManager::Instance()->nowMap : nullptr;
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(map, nullptr);
        const Vec3 origin = map->node()->position();
        int land = 0, unseen = 0;
        for (int x = 0; x < map->x; ++x)
            for (int y = 0; y < map->y; ++y) {
                // Water is allowed to run off the screen; just the land has to be seen.
                if (map->At(x, y).Type == FloorType::Water) continue;
                ++land;
                // The first index of a cell runs along the world's z and the second along its x,
                // so cell (2, 5) lies at origin + (5, 0.5, 2).
                const Vec2 p = camera->WorldToScreenPoint(origin + Vec3(y, 0.5f, x), w, h);
                if (p.x < 0 || p.x > w || p.y < 0 || p.y > h) ++unseen;
            }
        // Without land the count of unseen cells would be 0 for any camera, so enough of it has to
        // exist first.
        EXPECT_GT(land, 20);
        EXPECT_EQ(unseen, 0) << "of " << land << " land cells";
    }
}

TEST_F(SceneFlowTest, ALanguageChosenAtHomeRelabelsTheHousesButtons) {
    Flags(1, 0, 0);
    // The test begins on the islands because the display, which carries the settings screen, is
    // built there and then travels to the house.
    Start("Main");
    Frames(For(1.0));
    ASSERT_NE(MenuManager::Instance(), nullptr);
    MenuManager::Instance()->GotoHome();
    // Three seconds cover the wait of one second before the load and the opening of the clouds
    // after it.
    Frames(For(3.0));
    ASSERT_EQ(Active(), "Home");
    auto* settings = SettingsManager::Instance();
    ASSERT_NE(settings, nullptr) << "the display's settings screen is at home too";
    // A missing node or text gives "(none)", so the comparison fails with a readable value instead
    // of a crash.
    auto label = [](const char* path) {
        Node* n = At(path);
        return n && n->GetComponent<Text>() ? n->GetComponent<Text>()->text : std::string("(none)");
    };
    EXPECT_EQ(label("HomeCanvas/Exit/Text"), "Go outside");
    // No frame is stepped between a switch and the checks after it, so the labels have to change
    // within the call itself.
    settings->SwitchLanguage(LanguageItem::Chinese);
    EXPECT_EQ(label("HomeCanvas/Exit/Text"), "出门");
    EXPECT_EQ(label("HomeCanvas/GotoPlot/Text"), "梦的尽头");
    settings->SwitchLanguage(LanguageItem::Arabic);
    EXPECT_EQ(label("HomeCanvas/Exit/Text"), "اخرج");
    EXPECT_TRUE(At("HomeCanvas/Exit/Text")->GetComponent<Text>()->rightToLeft);

    // The buttons trade corners with the reading direction, and the door's arrow points out.
    auto centreX = [](const char* path) {
        return At(path)->GetComponent<RectTransform>()->ScreenRect().center().x;
    };
    const float half = Screen::width() / 2.0f;
    // Arabic comes first and English second, so the layout is seen both mirrored and put back.
    for (LanguageItem language : {LanguageItem::Arabic, LanguageItem::English}) {
        const bool rtl = language == LanguageItem::Arabic;
        SCOPED_TRACE(rtl ? "Arabic" : "English");
        settings->SwitchLanguage(language);
        // Read right to left, the door's button sits in the left half and the novice button in the
        // right; read left to right, they swap.
        EXPECT_EQ(centreX("HomeCanvas/Exit") < half, rtl);
        EXPECT_EQ(centreX("HomeCanvas/NoviceBtn") < half, !rtl);
        EXPECT_EQ(centreX("HomeCanvas/Exit/Face/Icon") > centreX("HomeCanvas/Exit/Text"), rtl)
            << "the icon leads from the reading side";
        const float turn = At("HomeCanvas/Exit/Face/Icon")->localEulerAngles().z;
        // The remainder folds the difference into -180 to 180, so equal turns match however they
        // are written: 270 against -90 differs by 360, which folds to 0.
        EXPECT_NEAR(std::remainder(turn - (rtl ? 90.0f : -90.0f), 360.0f), 0.0f, 0.01f) << turn;
    }
}

TEST_F(SceneFlowTest, TheManSpeaksHisLineForFiveSecondsOrUntilSkippedThenTheGuideStarts) {
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipped" : "heard out");
        World::Get().Clear();
        // The first pass leaves gameInit stored as 1, which would keep the man away in the second.
        // Clearing the store also removes the language, so that is written again before Start.
        PlayerPrefs::DeleteAll();
        Language(1);
        Start("Home");
        MysteryMan* man = HomeManager::Instance()->mysteryMan;
        Node* bubble = man->node()->Find("Canvas");
        // Waits for the bubble to finish growing before its scale is compared.
        Frames(For(0.5));
        EXPECT_FLOAT_EQ(bubble->localScale().x, MysteryMan::kBubbleScale);
        EXPECT_EQ(man->dialogueText->text, man->initDialogue_EN[0]);
        if (skip) {
            ASSERT_TRUE(EventSystem::TapNode(At("Home/MysteryMan/Canvas/Skip")));
            Frames(For(0.4));
        } else {
            // This brings the visit to 5.0 seconds with the bubble still at full size, and the 0.8
            // after it covers the end of the line and the bubble's closing. Skipping needs no more
            // than 0.4 in all.
            Frames(For(4.5));
            EXPECT_FLOAT_EQ(bubble->localScale().x, MysteryMan::kBubbleScale) << "still speaking";
            EXPECT_EQ(LocalData::gameInit, 0);
            Frames(For(0.8));
        }
        EXPECT_FLOAT_EQ(bubble->localScale().x, 0.0f);
        EXPECT_EQ(LocalData::gameInit, 1);
        // The flag must be in the store as well as in memory, or the next launch would play the
        // first visit again.
        EXPECT_EQ(PlayerPrefs::GetInt(Data::gameInit), 1);
        EXPECT_TRUE(HomeManager::Instance()->noviceBtn->activeSelf());
        Node* guide = HomeManager::Instance()->guidePanel;
        ASSERT_NE(guide, nullptr);
        EXPECT_TRUE(guide->activeSelf()) << "the guide's first step is asked for";
        EXPECT_EQ(guide->GetComponent<NoviceGuidePanel>()->tempStep, 0);
    }
}

// A new player's first launch: the house, the man's line, the guide on the door, the islands
// with the guide through a step, an undo and a reset, home and back; and a later launch goes
// straight to the islands with no guide.
TEST_F(SceneFlowTest, AFirstLaunchGuidesFromTheHouseDoorThroughTheFirstMovesAndLaterStartsSkipIt) {
    PlayerPrefs::DeleteAll();
    Language(1);
    Start("Loading");
    Frames(For(3.0));
    ASSERT_EQ(Active(), "Home");
    HomeManager* home = HomeManager::Instance();
    Node* homeGuide = home->guidePanel;
    ASSERT_NE(homeGuide, nullptr);
    EXPECT_FALSE(homeGuide->activeSelf()) << "not while the man speaks";
    // Tap goes by screen position, so whatever lies on top decides who gets it. It returns the
    // node that took the tap, or null when the guide's mask swallowed it.
    auto centre = [](Node* n) { return n->GetComponent<RectTransform>()->ScreenRect().center(); };
    Node* exit = At("HomeCanvas/Exit");
    // Long enough for the man's line of about five seconds to end by itself and for the guide to
    // open on the door.
    Frames(For(6.5));
    EXPECT_EQ(PlayerPrefs::GetInt(Data::gameInit), 1);
    auto* guide = homeGuide->GetComponent<NoviceGuidePanel>();
    ASSERT_TRUE(homeGuide->activeInHierarchy());
    // Stops the test here if the guide has no target, as the next line dereferences it.
    ASSERT_NE(guide->guideController->target, nullptr);
    EXPECT_EQ(guide->guideController->target->node(), exit);
    // Only the door takes taps: the novice button beside it is under the mask.
    EXPECT_EQ(EventSystem::Tap(centre(home->noviceBtn)), nullptr);
    EXPECT_EQ(EventSystem::Tap(centre(exit)), exit);
    EXPECT_FALSE(homeGuide->activeInHierarchy()) << "the guide goes with the house";
    // The door leaves this flag for the main scene, which has to start the guide on the moves; the
    // check on arrival finds it used up.
    EXPECT_TRUE(MenuManager::noviceWaiting);

    Frames(For(1.2));
    ASSERT_EQ(Active(), "Main");
    MenuManager* menu = MenuManager::Instance();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(MenuManager::noviceWaiting);
    // Gives the clouds time to open before the guide is expected on screen.
    Frames(For(2.5));
    auto* mainGuide = menu->guidePanel->GetComponent<NoviceGuidePanel>();
    EXPECT_TRUE(menu->guidePanel->activeInHierarchy());
    EXPECT_EQ(NoviceGuidePanel::_instance, mainGuide);
    Node* handle = menu->playerMoveHandle;
    const int startX = PlayerManager::Instance()->nowX;
    // In the order the guide asks for them. Step i shows child i + 2 of the handle as its hint, so
    // the three steps use children 2, 3 and 4.
    const char* const presses[] = {"Direction/Right", "Handle/Revoke", "Handle/Reset"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(presses[i]);
        EXPECT_EQ(mainGuide->currentStep, i);
        EXPECT_TRUE(handle->GetChild(i + 2)->activeSelf()) << "the step's hint";
        // Tried at every step, so the mask has to be up again each time the guide moves on.
        EXPECT_EQ(EventSystem::Tap(centre(menu->homeBtn)), nullptr) << "the mask holds the rest back";
        Node* button = handle->Find(presses[i]);
        EXPECT_EQ(EventSystem::Tap(centre(button)), button);
        // Each press gets 1.2 seconds to play out, so the guide has reached its next step before
        // that step is checked.
        Frames(For(1.2));
    }
    EXPECT_EQ(mainGuide->currentStep, 3);
    // The right step and the undo cancel out, and the reset leaves the player at the same start.
    EXPECT_EQ(PlayerManager::Instance()->nowX, startX) << "walked one cell and undone";

    // Free play while the fragment is looked for: once the reset's advert has played, home and
    // back, with no guide at the house.
    Frames(For(8.0));
    EXPECT_EQ(EventSystem::Tap(centre(menu->homeBtn)), menu->homeBtn);
    Frames(For(4.0));
    ASSERT_EQ(Active(), "Home");
    // As long as a full speech and more, so a man or a guide that started late would have shown
    // itself by now.
    Frames(For(6.0));
    EXPECT_FALSE(HomeManager::Instance()->guidePanel->activeSelf());
    EXPECT_FALSE(HomeManager::Instance()->mysteryMan->node()->activeSelf());
    ASSERT_TRUE(EventSystem::TapNode(At("HomeCanvas/Exit")));
    Frames(For(4.0));
    ASSERT_EQ(Active(), "Main");
    EXPECT_FALSE(MenuManager::noviceWaiting);
    // handle is still the pointer taken before the trip. It belongs to the display, which lives
    // through scene loads; child 5 is the hint that follows the three steps.
    EXPECT_TRUE(handle->GetChild(5)->activeInHierarchy()) << "the fragment's hint is still up";

    // The house's novice button walks the guide again: the door, then the pad from the start.
    EXPECT_EQ(EventSystem::Tap(centre(menu->homeBtn)), menu->homeBtn);
    Frames(For(4.0));
    ASSERT_EQ(Active(), "Home");
    // The house is built anew on each visit, so its manager has to be fetched again; the old
    // pointer belongs to a scene that is gone.
    home = HomeManager::Instance();
    ASSERT_TRUE(EventSystem::TapNode(home->noviceBtn));
    Frames(For(1.0));
    guide = home->guidePanel->GetComponent<NoviceGuidePanel>();
    ASSERT_TRUE(home->guidePanel->activeInHierarchy());
    EXPECT_EQ(guide->guideController->target->node(), At("HomeCanvas/Exit"));
    EXPECT_EQ(EventSystem::Tap(centre(At("HomeCanvas/Exit"))), At("HomeCanvas/Exit"));
    Frames(For(4.0));
    ASSERT_EQ(Active(), "Main");
    // The button in the house sends the guide back to step 0, although it had already reached step
    // 3.
    EXPECT_EQ(mainGuide->currentStep, 0);
    EXPECT_EQ(mainGuide->guideController->target->node()->name(), "Direction");
    // Of all the hints, just the one for the first step may be on; the fragment's hint from before
    // has to be gone.
    for (int i = 2; i < handle->childCount(); ++i) EXPECT_EQ(handle->GetChild(i)->activeSelf(), i == 2) << i;

    // A later launch, as a new process: the flags read from the store send it to the islands.
    World::Get().Clear();
    // Only the copy in memory is cleared. The store still holds 1, and the Loading scene must read
    // it to choose the islands.
    LocalData::gameInit = 0;
    Start("Loading");
    Frames(For(3.0));
    EXPECT_EQ(Active(), "Main");
    Frames(For(3.0));
    EXPECT_FALSE(MenuManager::Instance()->guidePanel->activeSelf());
    EXPECT_EQ(MenuManager::Instance()->nowNoviceIndex, 0);
}

// A new player who quits after the man's first speech, before the door or during the first
// moves, is guided through the moves at the next start; once through them, never again.
TEST_F(SceneFlowTest, AGameQuittedBeforeTheFirstMovesWereShownGuidesThroughThemAtTheNextStart) {
    PlayerPrefs::DeleteAll();
    Language(1);
    Start("Loading");
    // Three seconds of loading, then 6.5 for the man's line, which is left to end by itself.
    Frames(For(3.0) + For(6.5));
    ASSERT_EQ(Active(), "Home");
    ASSERT_EQ(PlayerPrefs::GetInt(Data::gameInit), 1) << "the man has spoken";
    ASSERT_TRUE(HomeManager::Instance()->guidePanel->activeInHierarchy()) << "the door is highlighted";

    auto centre = [](Node* n) { return n->GetComponent<RectTransform>()->ScreenRect().center(); };
    // A new process: the scenes, the display and every in-memory flag are gone.
    auto relaunch = [&] {
        // Clears what a real exit would lose and leaves the preferences alone, since they are what
        // the next start has to go by.
        World::Get().Clear();
        LocalData::gameInit = 0;
        MenuManager::noviceWaiting = false;
        Start("Loading");
        // Loading takes the first three seconds; the other 2.5 let the islands open and the guide
        // appear.
        Frames(For(3.0) + For(2.5));
        EXPECT_EQ(Active(), "Main");
        return MenuManager::Instance();
    };
    const char* const presses[] = {"Direction/Right", "Handle/Revoke", "Handle/Reset"};
    // Quitted before the door, then after the first step of the moves: each start guides
    // from the pad again.
    for (int stepsDone : {0, 1, 3}) {
        SCOPED_TRACE(stepsDone);
        MenuManager* menu = relaunch();
        ASSERT_NE(menu, nullptr);
        auto* guide = menu->guidePanel->GetComponent<NoviceGuidePanel>();
        ASSERT_TRUE(menu->guidePanel->activeInHierarchy());
        EXPECT_EQ(guide->currentStep, 0);
        EXPECT_EQ(guide->guideController->target->node()->name(), "Direction");
        EXPECT_TRUE(menu->playerMoveHandle->GetChild(2)->activeSelf()) << "the pad's hint";
        for (int i = 0; i < stepsDone; ++i) {
            Node* button = menu->playerMoveHandle->Find(presses[i]);
            EXPECT_EQ(EventSystem::Tap(centre(button)), button) << presses[i];
            Frames(For(1.2));
        }
        // Holds for 0 too, where no button was pressed and the guide has to stay where it began.
        EXPECT_EQ(guide->currentStep, stepsDone);
    }
    // Through the moves: later starts go straight to free play.
    MenuManager* menu = relaunch();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->guidePanel->activeSelf());
    EXPECT_EQ(menu->nowNoviceIndex, 0);
}

TEST_F(SceneFlowTest, TheSecondLineSendsThePlayerTowardsTheEndingInEachLanguage) {
    // Language 0 is Chinese, 1 English and 2 Arabic, the same numbers that the settings store.
    const std::pair<int, const char*> lines[] = {
        {0, "故事已经听完了但是你的故事还要继续，抓紧时间了"},
        {1, "The stories have all been told, but your own story goes on. Hurry, time is short"},
        {2, "لقد سمعت القصص كلها، لكن قصتك أنت ما زالت مستمرة. أسرع، فالوقت يداهمك"}};
    for (auto [language, line] : lines) {
        SCOPED_TRACE(language);
        World::Get().Clear();
        Language(language);
        // gameInit at 1 and isGotoPlot at 1 bring the man back with his second line.
        Flags(1, 1, 0);
        Start("Home");
        MysteryMan* man = HomeManager::Instance()->mysteryMan;
        Frames(For(0.5));
        EXPECT_EQ(man->CurrentLines(), std::vector<std::string>{line});
        // Skipping takes the place of the five seconds of speech, and the stored flag has to move
        // on from 1 to 2 either way.
        man->SkipDialogue();
        Frames(For(0.4));
        EXPECT_EQ(PlayerPrefs::GetInt(Data::gotoPlot), 2);
        // The house chose what to show when it started, while the flag was still 1, so the button
        // stays hidden until the next visit even though the store now says 2.
        EXPECT_FALSE(HomeManager::Instance()->gotoPlot->activeSelf()) << "the way shows from the next visit";
    }
}

TEST_F(SceneFlowTest, CraftedFurnitureBurstsAndGrowsInAndNothingElseDoes) {
    Flags(1, 0, 0);
    // Two pieces out of the whole range, so the loops below see crafted and uncrafted kinds side
    // by side.
    Crafted({ArticleType::Bed, ArticleType::Lamp});
    Start("Home");
    Node* home = HomeManager::Instance()->node();
    // Walks the enum by number, so a kind added between the first and the last piece of furniture
    // is checked as well.
    for (int k = static_cast<int>(kFirstFurniture); k <= static_cast<int>(kLastFurniture); ++k) {
        const std::string name = ArticleTypeName(static_cast<ArticleType>(k));
        ASSERT_NE(home->FindChild(name), nullptr) << name;
        ASSERT_NE(home->Find(name + "/Effect"), nullptr) << name;
        // Crafted pieces start at scale 0 too; what tells them apart at this moment is the burst
        // of particles.
        EXPECT_EQ(home->Find(name + "/Model")->localScale(), Vec3(0.0f)) << name << " starts hidden";
    }
    EXPECT_GT(home->Find("Bed/Effect")->GetComponent<ParticleSystem>()->particleCount(), 0);
    EXPECT_EQ(home->Find("Chair/Effect")->GetComponent<ParticleSystem>()->particleCount(), 0);
    // At 0.45 seconds the bed is still hidden, and by 0.9 it stands at full size. The pieces not
    // crafted stay at 0 throughout.
    Frames(For(0.45));
    EXPECT_EQ(home->Find("Bed/Model")->localScale(), Vec3(0.0f)) << "the growth waits half a second";
    Frames(For(0.45));
    for (int k = static_cast<int>(kFirstFurniture); k <= static_cast<int>(kLastFurniture); ++k) {
        const auto kind = static_cast<ArticleType>(k);
        const bool crafted = kind == ArticleType::Bed || kind == ArticleType::Lamp;
        EXPECT_EQ(home->Find(ArticleTypeName(kind) + "/Model")->localScale(), Vec3(crafted ? 1.0f : 0.0f))
            << ArticleTypeName(kind);
    }
}

TEST_F(SceneFlowTest, TheEndingRoomLightsOnlyTheCraftedPiecesAndPlaysTheEndWithAllFour) {
    // The carpet is not one of the four pieces this room counts, so three crafted pieces unlock
    // two.
    Crafted({ArticleType::Bed, ArticleType::Carpet, ArticleType::Lamp});
    Start("Plot");
    PlotManager* plot = At("Plot")->GetComponent<PlotManager>();
    // Longer than the whole ending takes in the loop below, so the room staying as it is shows
    // that the ending did not start.
    Frames(For(5.0));
    EXPECT_EQ(plot->unlockNum, 2);
    EXPECT_EQ(plot->bed->material->color, Color(1.0f));
    EXPECT_EQ(plot->lamp->material->color, Color(1.0f));
    EXPECT_NE(plot->chair->material->color, Color(1.0f));
    EXPECT_NE(plot->refrigerator->material->color, Color(1.0f));
    EXPECT_TRUE(plot->gotoHomeBtn->activeSelf());
    EXPECT_EQ(LocalData::gameEnd, 0);
    EXPECT_EQ(plot->bed->node()->parent()->localScale(), Vec3(1.0f));
    // Kept from the unfinished room, to prove further down that the floor really moved.
    const float floorY = plot->floor->localPosition().y;
    EXPECT_EQ(plot->canvas->Find("Content")->GetComponent<Text>()->color.w, 0.0f);

    for (int language : {0, 1, 2}) {
        SCOPED_TRACE(language);
        World::Get().Clear();
        Language(language);
        Crafted({ArticleType::Chair, ArticleType::Bed, ArticleType::Refrigerator, ArticleType::Lamp});
        Start("Plot");
        // The world was cleared, so the pointer from the pass before is dead and has to be fetched
        // again.
        plot = At("Plot")->GetComponent<PlotManager>();
        EXPECT_FALSE(plot->gotoHomeBtn->activeSelf());
        // The ending is stored as seen when it begins, so a player who quits halfway through has
        // still had it.
        EXPECT_EQ(PlayerPrefs::GetInt(Data::gameEnd), 1);
        // The ending runs in stages: the furniture is gone and the floor dropped by 2.1 seconds,
        // the car has stopped by 3.1, and the text and its background are fully visible by 4.1.
        Frames(For(2.1));
        EXPECT_EQ(plot->bed->node()->parent()->localScale(), Vec3(0.0f));
        EXPECT_FLOAT_EQ(plot->floor->localPosition().y, PlotManager::kFloorDrop);
        EXPECT_NE(plot->floor->localPosition().y, floorY);
        Frames(For(1.0));
        ExpectVec(plot->car->localPosition(), PlotManager::kCarStop);
        Frames(For(1.0));
        const Text* content = plot->canvas->Find("Content")->GetComponent<Text>();
        EXPECT_FLOAT_EQ(content->color.w, 1.0f);
        EXPECT_FLOAT_EQ(plot->canvas->Find("Bg")->GetComponent<Image>()->color.w, 1.0f);
        // Looks for a piece of the text in the chosen language, so the rest of the wording may
        // change without breaking this.
        EXPECT_NE(content->text.find(language == 1   ? "Woke up"
                                     : language == 0 ? "醒了"
                                                     : "استيقظ"),
                  std::string::npos);
    }
}

// Through the clouds from the house, the room is seen lit before the ending takes it away.
TEST_F(SceneFlowTest, ReachedThroughTheCloudsTheEndingWaitsUntilTheLitRoomIsUncovered) {
    // isGotoPlot at 2 with gameEnd at 0 is the one state in which the house shows its way to the
    // ending.
    Flags(1, 2, 0);
    Crafted({ArticleType::Bed, ArticleType::Refrigerator, ArticleType::Chair, ArticleType::Lamp});
    Start("Home");
    ASSERT_TRUE(EventSystem::TapNode(At("HomeCanvas/GotoPlot")));
    Frames(For(1.2));
    ASSERT_EQ(Active(), "Plot");
    PlotManager* plot = At("Plot")->GetComponent<PlotManager>();
    // 2.7 seconds after the tap the clouds are gone and the furniture still stands. Started
    // directly, the room would have lost it about 2.1 seconds after the load.
    Frames(For(1.5));
    EXPECT_FLOAT_EQ(CloudAnimController::Instance()->canvasGroup->alpha, 0.0f);
    EXPECT_EQ(plot->bed->node()->parent()->localScale(), Vec3(1.0f)) << "the lit room shows";
    EXPECT_EQ(plot->bed->material->color, Color(1.0f));
    // The furniture goes only in this stretch, after the player has had a clear view of the lit
    // room.
    Frames(For(1.5));
    EXPECT_EQ(plot->bed->node()->parent()->localScale(), Vec3(0.0f));
    Frames(For(3.0));
    EXPECT_FLOAT_EQ(plot->canvas->Find("Content")->GetComponent<Text>()->color.w, 1.0f);
    EXPECT_EQ(PlayerPrefs::GetInt(Data::gameEnd), 1);
}

TEST_F(SceneFlowTest, TheHouseDoorAndTheDisplaysButtonsTravelAndSwitchTheDisplaysForm) {
    Flags(1, 0, 0);
    Start("Main");
    MenuManager* menu = MenuManager::Instance();
    ASSERT_TRUE(EventSystem::TapNode(menu->homeBtn));
    // The display changes its form while the clouds are closing, before the load at one second, so
    // the player does not see the buttons jump in the new scene.
    Frames(For(0.6));
    EXPECT_FALSE(menu->playerMoveHandle->activeSelf()) << "the home form";
    EXPECT_TRUE(menu->mainBtn->activeSelf());
    Frames(For(1.0));
    EXPECT_EQ(Active(), "Home");
    // Lets the clouds clear before the door is tapped, as they block taps while they are up.
    Frames(For(2.0));
    ASSERT_TRUE(EventSystem::TapNode(At("HomeCanvas/Exit")));
    Frames(For(0.6));
    EXPECT_TRUE(menu->playerMoveHandle->activeSelf()) << "the main form again";
    EXPECT_FALSE(menu->mainBtn->activeSelf());
    Frames(For(1.0));
    EXPECT_EQ(Active(), "Main");
    EXPECT_EQ(MenuManager::Instance(), menu) << "one display lives on";
}

TEST_F(SceneFlowTest, ATripHomeTakenInTheMiddleOfMovesKeepsEveryMove) {
    // Row 0 first: the player at (0, 0) under a small tree, with water beyond the tree.
    SceneManager::Register("Main", [] {
        // The player stands in row 0, the tree in row 1 and the water in row 2, all in column 0. A
        // push towards Top goes up the rows, so the tree falls into cell (2, 0).
        BuildMainScene(LevelList{{Level("Isle", {"...", "t..", "~.."})}, PlayerData{"Isle", 0, 0}});
    });
    Flags(1, 0, 0);
    Start("Main");
    auto* pm = PlayerManager::Instance();
    pm->RoleMove(PlayerDirection::Right);  // a step, saved half a second later
    Frames(For(0.4));
    // The step back comes while the save of the first step is still waiting, so two moves overlap.
    // The later position, column 0, is the one that must be kept.
    pm->RoleMove(PlayerDirection::Left);
    Frames(For(0.4));
    ASSERT_TRUE(EventSystem::TapNode(MenuManager::Instance()->homeBtn));
    Frames(For(0.3));
    // A key still works while the clouds close: the tree falls into the water, saved later.
    pm->RoleMove(PlayerDirection::Top);
    // Two frames are enough for the board to change, but neither the fall nor its delayed save has
    // finished when the scene goes away.
    Frames(2);
    MapController* isle = GameManager::Instance()->FindMap("Isle");
    ASSERT_EQ(isle->At(2, 0).Type, FloorType::VerticalWaterTrunk);
    // With the 0.3 seconds before the push this makes about 1.6 since the tap, past the load at
    // one second.
    Frames(For(1.3));
    ASSERT_EQ(Active(), "Home");
    ASSERT_TRUE(EventSystem::TapNode(At("HomeCanvas/Exit")));
    Frames(For(1.6));
    ASSERT_EQ(Active(), "Main");
    // The islands were built again from what was saved, so the map and the player manager are
    // fetched anew; the old pointers belong to the scene that was left.
    isle = GameManager::Instance()->FindMap("Isle");
    EXPECT_EQ(isle->At(2, 0).Type, FloorType::VerticalWaterTrunk) << "the log still floats";
    // The felled tree leaves its stump behind, so both cells of the move have to be saved, not
    // just the one in the water.
    EXPECT_EQ(isle->At(1, 0).Type, FloorType::Stump);
    pm = PlayerManager::Instance();
    EXPECT_EQ(pm->nowX, 0);
    EXPECT_EQ(pm->nowY, 0);
    Node* axis = isle->At(2, 0).Target->FindChild("CentralAxis");
    ASSERT_NE(axis, nullptr);
    // The log's pose must be saved as it was at the end of the fall, although the trip cut the
    // fall short; a pose taken halfway would leave it hanging above the water.
    EXPECT_LT(axis->position().y, 0.5f) << "down in the water, where the fall ended";
}

TEST_F(SceneFlowTest, TheStatusParameterFallsBackToZeroWhenItsStateEnds) {
    Flags(0, 0, 0);
    Start("Home");
    auto* animator = HomeManager::Instance()->mysteryMan->node()->GetComponent<Animator>();
    // Reads the state soon after the start, while the greeting still plays.
    Frames(2);
    EXPECT_EQ(animator->currentStateName(), "Greet");
    Frames(For(1.3));
    EXPECT_EQ(animator->currentStateName(), "Idle");
    // The state has gone back to Idle by itself, and the parameter has to follow without any call
    // from the test.
    EXPECT_EQ(animator->GetInteger("Status"), 0);
}

}  // namespace
}  // namespace dw::testing
