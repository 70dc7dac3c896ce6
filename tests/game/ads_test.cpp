/*
 * Drives rewarded and full-screen adverts through the game: loading, showing, closing, rewarding
 * and retrying after a failure. The fixture builds two islands and an ads manager, and house
 * adverts with short fixed waits stand behind both providers. The tests act through the game's own
 * buttons and moves and count frames to get past each wait. The advert settings, the language and
 * the network provider are global, so the fixture sets them before each test.
 */
#include <gtest/gtest.h>

#include "engine/frame_clock.h"
#include "engine/network.h"
#include "engine/prefs.h"
#include "engine/ui/ui.h"
#include "game/ads/ad_settings.h"
#include "game/ads/ads_manager.h"
#include "game/ads/first_provider_manager.h"
#include "game/ads/house_ads.h"
#include "game/ads/second_provider_manager.h"
#include "game/persistence/config.h"
#include "game/screens/menu_manager.h"
#include "world_fixture.h"

namespace dw::testing {
namespace {

using D = PlayerDirection;

// The counts fit 60 frames a second with one to spare: 30, 60 and 300 frames, plus one.
constexpr int kLoadFrames = 31;       // just past the 0.5 s load delay
constexpr int kCountdownFrames = 61;  // just past the 1 s countdown
constexpr int kRetryFrames = 301;     // just past the 5 s retry wait

class AdsTest : public WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        HouseAds::settings = HouseAdSettings{};
        HouseAds::settings.countdown = 1.0;
        // An advert stays open after its countdown, so tests can look at the state in between and
        // close it by tapping.
        HouseAds::settings.autoClose = false;
        HouseAds::settings.interstitials = true;
        // The lambda reads this fixture's flag, so a test can go on or off line midway. It holds
        // the fixture's address and must be removed in TearDown before the fixture dies.
        Network::SetProvider([this] { return online; });
        Config::language = 1;
    }
    void TearDown() override {
        WorldFixture::TearDown();
        HouseAds::settings = HouseAdSettings{};
        Network::SetProvider(nullptr);
    }
    // Island A with a tree in front of the player, locked island B to its right.
    void Start(const std::string& provider = AdSettings::firstProviderName) {
        Build({Level("A", {"...", ".t.", "...", "..."}),
               Level("B", {"~...", "~...", "~...", "~..."}, Vec3(2, 0, 0), false)},
              {"A", 0, 1});
        // The manager has to exist before a provider can be chosen, and the one frame afterwards
        // is too short for a load to finish.
        ads = AdsManager::Ensure();
        ads->SwitchAdType(provider);
        Frames(1);
    }
    Node* ResetButton() { return MenuManager::Instance()->playerMoveHandle->Find("Handle/Reset"); }
    // Besides giving the button's state, each call checks that the spinner shows exactly when the
    // button is off.
    bool ResetEnabled() {
        const bool enabled = ResetButton()->GetComponent<Button>()->IsInteractable();
        EXPECT_EQ(MenuManager::Instance()->resetAdLoading->activeSelf(), !enabled)
            << "spinner and button agree";
        return enabled;
    }
    bool Tap(const char* path) { return EventSystem::TapNode(World::Get().FindByPath(path)); }
    // There may be no house advert object yet, which counts as nothing showing.
    bool Showing() { return HouseAds::Instance() && HouseAds::Instance()->showing(); }
    // Fells the tree: the island differs from its built layout.
    void FellTree() {
        // The step into the tree fells it, and the 120 frames let the fall end. A failed ASSERT
        // here leaves only this helper, not the test that called it.
        pm->RoleMove(D::Top);
        Frames(120);
        ASSERT_EQ(Map("A")->At(1, 1).Type, FloorType::Stump);
    }

    bool online = true;
    AdsManager* ads = nullptr;
};

TEST_F(AdsTest, TheResetButtonSpinsUntilARewardedAdvertLoadsAndResetsOnlyWhenWatched) {
    Start();
    FellTree();
    // The load ended during the fall; a fresh start shows the spinner first.
    World::Get().Clear();
    // The fall's 120 frames outlast the 31 of a load, so the spinner can be seen only on a newly
    // built world.
    Start();
    EXPECT_FALSE(ResetEnabled());
    Frames(kLoadFrames);
    ASSERT_TRUE(ads->isLoaded);
    EXPECT_TRUE(ResetEnabled());

    // Closed early: input and nothing else comes back.
    ASSERT_TRUE(EventSystem::TapNode(ResetButton()));
    EXPECT_TRUE(Showing());
    EXPECT_FALSE(gm->playerIsMove);
    EXPECT_FALSE(ResetEnabled()) << "the advert in use is spent";
    // Twenty frames are well short of the 60-frame countdown, so closing now must not earn the
    // reward.
    Frames(20);
    ASSERT_TRUE(Tap(HouseAds::kClosePath));
    EXPECT_FALSE(Showing());
    EXPECT_TRUE(gm->playerIsMove);
    // The same wait as after the rewarded advert below, so a reset wrongly started would have
    // shown by now.
    Frames(60);
    EXPECT_EQ(Map("A")->At(1, 1).Type, FloorType::Stump) << "no reward, no reset";

    // The next advert loads; watched to its end, the island resets after it closes.
    Frames(kLoadFrames);
    ASSERT_TRUE(ResetEnabled());
    EventSystem::TapNode(ResetButton());
    // The countdown ends and the reward is earned, but the island must keep its stump until the
    // advert is closed.
    Frames(kCountdownFrames);
    EXPECT_TRUE(ads->isFinish);
    EXPECT_TRUE(Showing()) << "the player closes it";
    EXPECT_EQ(Map("A")->At(1, 1).Type, FloorType::Stump);
    ASSERT_TRUE(Tap(HouseAds::kClosePath));
    Frames(60);
    EXPECT_EQ(Map("A")->At(1, 1).Type, FloorType::SmallTree);
    // The finished flag is cleared once used, so one advert pays for one reset.
    EXPECT_FALSE(ads->isFinish);
    EXPECT_TRUE(gm->playerIsMove);
}

TEST_F(AdsTest, FailedLoadsAreRetriedAndAnOfflineStartStillGetsItsInterstitials) {
    // Set before Start, because the first loads begin there.
    online = false;
    HouseAds::settings.failNextLoads = 2;  // the first rewarded and interstitial loads
    Start();
    Frames(kLoadFrames);
    EXPECT_FALSE(ads->isLoaded);
    EXPECT_FALSE(ads->InterstitialAdIsLoad());
    // A retry takes its wait and then a whole load: 301 + 31 frames.
    Frames(kRetryFrames + kLoadFrames);
    EXPECT_TRUE(ads->InterstitialAdIsLoad()) << "interstitials are retried offline too";
    EXPECT_FALSE(ads->isLoaded) << "a rewarded advert is retried only while the device is online";
    EXPECT_FALSE(ResetEnabled());

    // Online, a failure is retried after the wait.
    online = true;
    HouseAds::settings.failNextLoads = 1;
    // Asks for the rewarded load directly, now that the device is online, with one failure set so
    // that the retry itself is tested.
    ads->firstProvider->RequestAndLoadRewardedAd();
    Frames(kLoadFrames);
    EXPECT_FALSE(ads->isLoaded);
    Frames(kRetryFrames + kLoadFrames);
    EXPECT_TRUE(ads->isLoaded);
    EXPECT_TRUE(ResetEnabled());
}

TEST_F(AdsTest, TheFifteenthUndoShowsAnInterstitialWhenOneIsReadyElseTheNextUndoTriesAgain) {
    HouseAds::settings.interstitials = false;
    Start();
    Frames(kLoadFrames);
    // One below the limit, so the next undo is the fifteenth.
    LocalData::SetGameRevokeCount(14);
    FellTree();
    Undo();
    // The count is kept rather than cleared, which lets the following undo ask for the advert
    // again.
    EXPECT_EQ(LocalData::gameRevokeCount, 15) << "none ready: the count stays";
    EXPECT_FALSE(Showing());
    EXPECT_TRUE(gm->playerIsMove);

    // The failed interstitial load is tried again after its wait.
    HouseAds::settings.interstitials = true;
    // No load wait is added here: the 120 frames of the felled tree already ran after the failure,
    // and 120 + 301 covers the 332 of a retry.
    Frames(kRetryFrames);
    ASSERT_TRUE(ads->InterstitialAdIsLoad());
    // The undo brought the tree back, so it can be felled again to have something to undo.
    FellTree();
    Undo();
    EXPECT_TRUE(Showing());
    EXPECT_FALSE(gm->playerIsMove);
    EXPECT_EQ(LocalData::gameRevokeCount, 0);
    // The cleared count must also reach the stored preferences, not just the value in memory.
    EXPECT_EQ(PlayerPrefs::GetInt("GameRevokeCount"), 0);
    ASSERT_TRUE(Tap(HouseAds::kClosePath));
    EXPECT_TRUE(gm->playerIsMove);
    Frames(kLoadFrames);
    EXPECT_TRUE(ads->InterstitialAdIsLoad()) << "a fresh interstitial follows";
}

TEST_F(AdsTest, TheThirdFirstVisitShowsAnInterstitialThatClosesItselfWhenSetTo) {
    HouseAds::settings.autoClose = true;
    Start();
    Frames(kLoadFrames);
    // Two visits are already counted, so the first step onto B makes the third and clears the
    // count.
    LocalData::SetGameCount(2);
    // The player starts in column 1 of A: one step reaches its last column and the second crosses
    // to B.
    pm->RoleMove(D::Right);
    pm->RoleMove(D::Right);
    ASSERT_EQ(pm->nowMap, Map("B"));
    EXPECT_TRUE(Showing());
    EXPECT_FALSE(gm->playerIsMove);
    EXPECT_EQ(LocalData::gameCount, 0);
    // Nobody taps here; with autoClose set, the end of the countdown closes the advert and gives
    // the input back.
    Frames(kCountdownFrames);
    EXPECT_FALSE(Showing());
    EXPECT_TRUE(gm->playerIsMove);
}

TEST_F(AdsTest, TheSecondProviderKeepsTheResetButtonOffFromUseUntilItsNextVideo) {
    Start(AdSettings::secondProviderName);
    ASSERT_EQ(ads->useAdType, ADType::Second);
    // Felling takes 120 frames, which also covers the 31 of the first loads, so both adverts are
    // ready below.
    FellTree();
    ASSERT_TRUE(ads->isLoaded);
    ASSERT_TRUE(ads->InterstitialAdIsLoad());
    EventSystem::TapNode(ResetButton());
    EXPECT_TRUE(Showing());
    EXPECT_FALSE(ads->isLoaded) << "the held video is used up at once";
    EXPECT_FALSE(ResetEnabled());
    Frames(kCountdownFrames);
    ASSERT_TRUE(Tap(HouseAds::kClosePath));
    // Watching to the end does not bring the button back; it waits for the next video to load, 31
    // frames after the close.
    EXPECT_FALSE(ResetEnabled()) << "dropped, the next one still loading";
    Frames(kLoadFrames);
    EXPECT_TRUE(ResetEnabled());
    Frames(60);
    EXPECT_EQ(Map("A")->At(1, 1).Type, FloorType::SmallTree);

    // A failed full-screen load comes back after the wait.
    HouseAds::settings.failNextLoads = 1;
    ads->ShowInterstitialAd(InterstitialType::Revoke);
    ASSERT_TRUE(Tap(HouseAds::kClosePath));
    Frames(kLoadFrames);
    EXPECT_FALSE(ads->InterstitialAdIsLoad());
    Frames(kRetryFrames + kLoadFrames);
    EXPECT_TRUE(ads->InterstitialAdIsLoad());
}

TEST_F(AdsTest, TheAdvertsCloseButtonSitsWhereReadingStarts) {
    HouseAds* house = HouseAds::Ensure();
    // Looks the button up by path at each call, so no pointer is carried from one advert to the
    // next.
    auto closeRect = [] {
        return World::Get().FindByPath(HouseAds::kClosePath)->GetComponent<RectTransform>()->ScreenRect();
    };
    const float width = static_cast<float>(Screen::width());
    // Shown directly on the house adverts with empty callbacks; no provider or island is needed
    // for the layout.
    ASSERT_TRUE(house->Show(HouseAdKind::Rewarded, {}));
    Frames(30);  // past the press of the last tap
    const UiRect english = closeRect();
    EXPECT_GT(english.center().x, width * 0.5f) << "top right in English";
    ASSERT_TRUE(Tap(HouseAds::kClosePath));

    // The language changes between two adverts: the next one opens mirrored, and back.
    Config::language = 2;  // Arabic
    ASSERT_TRUE(house->Show(HouseAdKind::Interstitial, {}));
    Frames(30);  // past the press of the last tap
    const UiRect arabic = closeRect();
    // Mirrored, the gap on the left equals the old gap on the right. On a screen 1000 wide, a
    // button at 900 with width 60 would move to 40.
    EXPECT_NEAR(arabic.x, width - english.x - english.width, 1.0f);
    EXPECT_NEAR(arabic.y, english.y, 1.0f);
    ASSERT_TRUE(Tap(HouseAds::kClosePath)) << "the mirrored button still closes the advert";
    EXPECT_FALSE(Showing());
    Config::language = 1;
    ASSERT_TRUE(house->Show(HouseAdKind::Rewarded, {}));
    Frames(30);  // past the press of the last tap
    EXPECT_NEAR(closeRect().x, english.x, 1.0f);
}

TEST_F(AdsTest, ALanguageOutsideTheThreeLeavesBothProvidersIdle) {
    Build({Level("A", {"..."})}, {"A", 0, 0});
    // Set before the manager is created, so it starts up with a language it has no adverts for.
    // SetUp restores the language for the next test of this fixture.
    Config::language = 7;
    ads = AdsManager::Ensure();
    Frames(kLoadFrames + 1);
    EXPECT_EQ(ads->useAdType, ADType::First);
    EXPECT_FALSE(ads->isLoaded);
    EXPECT_FALSE(ads->InterstitialAdIsLoad());
    EXPECT_EQ(HouseAds::Instance(), nullptr) << "nothing asked for an advert";
}

TEST(HouseAdSettingsTest, ReadsItsItemsAndSkipsWhatItDoesNotKnow) {
    HouseAdSettings s;
    // A bare name switches an item on. The bad load and fail values come after good ones, so
    // finding 2.5 and 4 afterwards shows that they were dropped and not applied.
    s.Parse("interstitials,autoclose=0,load=2.5,countdown=3,fail=4,volume=9,load=-1,fail=x");
    EXPECT_TRUE(s.interstitials);
    EXPECT_FALSE(s.autoClose);
    EXPECT_DOUBLE_EQ(s.loadDelay, 2.5);
    EXPECT_DOUBLE_EQ(s.countdown, 3.0);
    EXPECT_EQ(s.failNextLoads, 4);
    EXPECT_FALSE(s.failAllLoads);
    // Parsed onto the same object, so the countdown of 3 is the one left by the first call.
    s.Parse("fail=all,countdown=99999");
    EXPECT_TRUE(s.failAllLoads);
    EXPECT_DOUBLE_EQ(s.countdown, 3.0) << "an absurd countdown is refused";
}

TEST(AdSettingsTest, TheFirstProvidersUnitsFollowTheReleaseSwitch) {
    // The switch is global and is put back at the end. The checks between are EXPECTs, so a
    // failure still reaches that line.
    const bool release = Config::adIsRelease;
    Config::adIsRelease = true;
    EXPECT_EQ(AdSettings::FirstUnits().rewarded, AdSettings::firstRelease.rewarded);
    Config::adIsRelease = false;
    EXPECT_EQ(AdSettings::FirstUnits().interstitial, AdSettings::firstTest.interstitial);
    // If both rewarded units were equal, the first check above would pass whatever the switch
    // said.
    EXPECT_NE(AdSettings::firstRelease.rewarded, AdSettings::firstTest.rewarded);
    Config::adIsRelease = release;
}

}  // namespace
}  // namespace dw::testing
