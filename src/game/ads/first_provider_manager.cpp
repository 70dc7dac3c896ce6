/*
 * Keeps a rewarded advert and an interstitial of the first provider loaded ahead of use. An advert
 * object serves for one showing: after it closes, or some time after a failed load, a new one is
 * requested in its place. What happens to the adverts is passed on to AdsManager, which holds the
 * game's side of it, and the calls are dropped when there is no dispatcher.
 */
#include "game/ads/first_provider_manager.h"

#include "engine/network.h"
#include "game/ads/ad_settings.h"
#include "game/ads/ads_manager.h"
#include "game/ads/local_ad_sdk.h"

namespace dw {

namespace {
AdsManager* Ads() {
    return AdsManager::Instance();
}
}  // namespace

void FirstProviderManager::Init() {
    // Both requests below use sdk without a check, so it has to exist first. One that was set
    // beforehand is kept.
    if (!sdk) sdk = MakeLocalFirstProviderSdk();
    sdk->Initialize([] {});
    RequestAndLoadRewardedAd();
    RequestAndLoadInterstitialAd();
}

void FirstProviderManager::RequestAndLoadRewardedAd() {
    rewardedAd = sdk->CreateRewardedAd(AdSettings::FirstUnits().rewarded);
    // The handlers are set before LoadAd, so a result reported during that call is not missed.
    rewardedAd->OnAdLoaded = [this] { HandleLoaded(); };
    rewardedAd->OnAdFailedToLoad = [this] { HandleFailedToLoad(); };
    // Opening uses the advert up: the reset button waits for the next one.
    rewardedAd->OnAdOpening = [this] {
        // Must be set before the call below, which may start the retry wait: if the advert is
        // still on screen when the wait ends, RewardIsLoad sees the flag and does not replace it.
        rewardShowing_ = true;
        HandleFailedToLoad();
    };
    rewardedAd->OnUserEarnedReward = [this] { HandleShowResult(); };
    rewardedAd->OnAdClosed = [this] { HandleRewardedAdClosed(); };
    rewardedAd->LoadAd(AdRequest{});
}

void FirstProviderManager::RequestAndLoadInterstitialAd() {
    interstitialAd = sdk->CreateInterstitialAd(AdSettings::FirstUnits().interstitial);
    interstitialAd->OnAdClosed = [this] { HandleInterstitialAdClosed(); };
    interstitialAd->OnAdFailedToLoad = [this] { HandleInterstitialFailedToLoad(); };
    interstitialAd->LoadAd(AdRequest{});
}

void FirstProviderManager::HandleLoaded() {
    if (!Ads()) return;
    Ads()->isLoaded = true;
    Ads()->ShowAdBtn();
}

void FirstProviderManager::HandleFailedToLoad() {
    // rewardRetry_ holds the handle of the running wait, so several failures in a row share one
    // wait. When the network is unreachable no wait begins, but the button is still updated.
    if (Network::IsReachable() && !rewardRetry_) rewardRetry_ = Timers::StartRoutine(this, RewardIsLoad());
    if (!Ads()) return;
    Ads()->isLoaded = false;
    Ads()->ShowAdBtn();
}

// A failed interstitial is tried again after the same wait, reachable or not: an offline start
// must not cost the whole session its interstitials.
void FirstProviderManager::HandleInterstitialFailedToLoad() {
    if (!interstitialRetry_) interstitialRetry_ = Timers::StartRoutine(this, InterstitialIsLoad());
}

Routine FirstProviderManager::RewardIsLoad() {
    co_await WaitSeconds{AdSettings::retryDelay};
    // Cleared before the new request, so that its failure can start another wait. With a delay of
    // 5 seconds, a load that fails at 0 is tried again at about 5, and if that fails at once, at
    // about 10.
    rewardRetry_ = 0;
    // The advert on screen is replaced when it closes.
    if (!rewardShowing_) RequestAndLoadRewardedAd();
}

Routine FirstProviderManager::InterstitialIsLoad() {
    co_await WaitSeconds{AdSettings::retryDelay};
    // Cleared first for the same reason: a handle left here would block every later retry.
    interstitialRetry_ = 0;
    RequestAndLoadInterstitialAd();
}

void FirstProviderManager::HandleShowResult() {
    // Notes that the reward was earned; AdsManager hands it out when the advert closes.
    if (Ads()) Ads()->isFinish = true;
}

void FirstProviderManager::HandleRewardedAdClosed() {
    rewardShowing_ = false;
    // The dispatcher comes first, so the reward is paid and input restored before the next advert
    // is requested.
    if (Ads()) Ads()->HandleRewardedAdClosed();
    RequestAndLoadRewardedAd();
}

void FirstProviderManager::HandleInterstitialAdClosed() {
    if (Ads()) Ads()->HandleInterstitialAdClosed();
    RequestAndLoadInterstitialAd();
}

void FirstProviderManager::ShowRewardedAd() {
    // Does nothing without a loaded advert, and then no closing call follows either.
    if (rewardedAd && rewardedAd->IsLoaded()) rewardedAd->Show();
}

void FirstProviderManager::ShowInterstitialAd() {
    if (interstitialAd && interstitialAd->IsLoaded()) interstitialAd->Show();
}

bool FirstProviderManager::InterstitialIsLoaded() const {
    return interstitialAd && interstitialAd->IsLoaded();
}

}  // namespace dw
