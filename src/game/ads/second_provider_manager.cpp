/*
 * Keeps one reward video and one full-screen video ready from the second SDK. Init starts both
 * loads; a result either stores the video with its events connected or starts a delayed retry, and
 * closing a video drops it and loads the next. Loading flags and retry ids keep requests and waits
 * from doubling up. Events that matter to the game are passed on to AdsManager when there is one.
 */
#include "game/ads/second_provider_manager.h"

#include "engine/log.h"
#include "game/ads/ad_settings.h"
#include "game/ads/ads_manager.h"
#include "game/ads/local_ad_sdk.h"

namespace dw {

namespace {

// Looked up at each use and may be null, so callers test it first.
AdsManager* Ads() {
    return AdsManager::Instance();
}

void LogDownload(DownloadState state) {
    switch (state) {
        case DownloadState::Active:
            Log::Info("下载中，点击下载区域暂停");
            break;
        case DownloadState::Paused:
            Log::Info("下载暂停，点击下载区域继续");
            break;
        case DownloadState::Failed:
            Log::Error("下载失败，点击下载区域重新下载");
            break;
        case DownloadState::Finished:
            Log::Info("下载完成，点击下载区域重新下载");
            break;
        case DownloadState::Installed:
            Log::Info("安装完成，点击下载区域打开");
            break;
        case DownloadState::Idle:
            break;
    }
}

constexpr int kImageWidth = 1080;
constexpr int kImageHeight = 1920;

}  // namespace

// Creates the SDK and loader on first use. A replacement sdk must be set before the first load,
// since the loader made from the old one is kept. The loader is held as a member because the local
// one drops pending results when destroyed.
AdNative& SecondProviderManager::Native() {
    if (!sdk) sdk = MakeLocalSecondProviderSdk();
    if (!adNative) adNative = sdk->CreateAdNative();
    sdk->RequestPermissionIfNecessary();
    return *adNative;
}

void SecondProviderManager::Init() {
    LoadRewardVideoAd();
    LoadFullScreenVideoAd();
}

void SecondProviderManager::LoadRewardVideoAd() {
    // One load at a time: a retry must not stack a second request on one in flight.
    if (rewardAd || rewardLoading_) return;
    AdSlot slot;
    slot.codeId = AdSettings::secondRewardSlot;
    slot.supportDeepLink = true;
    slot.imageWidth = kImageWidth;
    slot.imageHeight = kImageHeight;
    slot.userId = "user123";
    slot.mediaExtra = "media_extra";
    slot.orientation = AdOrientation::Horizontal;
    RewardVideoAdListener listener;
    listener.OnError = [this](int, const std::string&) {
        rewardLoading_ = false;
        HandleFailedToLoad();
    };
    listener.OnRewardVideoAdLoad = [this](std::shared_ptr<RewardVideoAd> ad) {
        rewardLoading_ = false;
        RewardAdInteractionListener events;
        // Completion, not closing, is what reports the reward, so a video closed early grants
        // nothing.
        events.OnVideoComplete = [this] { HandleShowResult(); };
        events.OnAdClose = [this] { HandleRewardedAdClosed(); };
        ad->SetRewardAdInteractionListener(std::move(events));
        ad->SetDownloadListener(LogDownload);
        // Stored before HandleLoaded, so whoever is told of the load can show the video straight
        // away.
        rewardAd = std::move(ad);
        HandleLoaded();
    };
    // Set before the request: an SDK that answers inside the call clears the flag, and setting it
    // afterwards would leave it true and block later loads.
    rewardLoading_ = true;
    Native().LoadRewardVideoAd(slot, std::move(listener));
}

void SecondProviderManager::LoadFullScreenVideoAd() {
    if (fullScreenVideoAd || fullScreenLoading_) return;
    AdSlot slot;
    slot.codeId = AdSettings::secondFullScreenSlot;
    slot.expressWidth = 400;
    slot.expressHeight = 80;
    slot.supportDeepLink = true;
    slot.imageWidth = kImageWidth;
    slot.imageHeight = kImageHeight;
    slot.orientation = AdOrientation::Horizontal;
    FullScreenVideoAdListener listener;
    // A failed full-screen load is tried again after a wait, like the reward video.
    listener.OnError = [this](int, const std::string&) {
        fullScreenLoading_ = false;
        // A nonzero id means a wait is already running, so a second one is not started.
        if (!fullScreenRetry_) fullScreenRetry_ = Timers::StartRoutine(this, FullScreenIsLoad());
    };
    listener.OnFullScreenVideoAdLoad = [this](std::shared_ptr<FullScreenVideoAd> ad) {
        // Unlike the reward video, a loaded full-screen video is not announced to AdsManager;
        // InterstitialIsLoaded tells whether one is held.
        fullScreenLoading_ = false;
        FullScreenVideoAdInteractionListener events;
        events.OnAdClose = [this] { HandleInterstitialAdClosed(); };
        ad->SetFullScreenVideoAdInteractionListener(std::move(events));
        ad->SetDownloadListener(LogDownload);
        fullScreenVideoAd = std::move(ad);
    };
    fullScreenLoading_ = true;
    Native().LoadFullScreenVideoAd(slot, std::move(listener));
}

void SecondProviderManager::HandleLoaded() {
    if (Ads()) Ads()->HandleLoaded();
}

// Tells AdsManager first, then starts the wait that leads back to LoadRewardVideoAd. With repeated
// failures this goes on until a load succeeds.
void SecondProviderManager::HandleFailedToLoad() {
    if (Ads()) Ads()->HandleFailedToLoad();
    if (!rewardRetry_) rewardRetry_ = Timers::StartRoutine(this, RewardIsLoad());
}

Routine SecondProviderManager::RewardIsLoad() {
    co_await WaitSeconds{AdSettings::retryDelay};
    // Cleared before loading, so that if this attempt fails too, HandleFailedToLoad can start a
    // new wait.
    rewardRetry_ = 0;
    LoadRewardVideoAd();
}

Routine SecondProviderManager::FullScreenIsLoad() {
    co_await WaitSeconds{AdSettings::retryDelay};
    fullScreenRetry_ = 0;
    LoadFullScreenVideoAd();
}

void SecondProviderManager::HandleShowResult() {
    if (Ads()) Ads()->HandleShowResult();
}

void SecondProviderManager::HandleRewardedAdClosed() {
    if (Ads()) Ads()->HandleRewardedAdClosed();
    // Must come before the load, which returns at once while a video is held. AdsManager has been
    // told by now, with the old video still in place.
    rewardAd.reset();
    LoadRewardVideoAd();
}

// Drops the video before telling AdsManager, so InterstitialIsLoaded no longer counts the one just
// closed.
void SecondProviderManager::HandleInterstitialAdClosed() {
    fullScreenVideoAd.reset();
    LoadFullScreenVideoAd();
    if (Ads()) Ads()->HandleInterstitialAdClosed();
}

void SecondProviderManager::ShowRewardedAd() {
    if (!rewardAd) return;
    rewardAd->ShowRewardVideoAd();
    // The held video is used up from here: the reset button waits for the next one to load.
    if (Ads()) Ads()->HandleRewardUsed();
}

// Does nothing without a video. The video stays held while it plays, so InterstitialIsLoaded
// remains true until it closes.
void SecondProviderManager::ShowInterstitialAd() {
    if (fullScreenVideoAd) fullScreenVideoAd->ShowFullScreenVideoAd();
}

}  // namespace dw
