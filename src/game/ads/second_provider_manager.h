// The second advert provider: at most one reward video and one full-screen video held at a
// time; each is dropped when it closes and a new one is loaded.
#pragma once

#include <memory>

#include "engine/node.h"
#include "engine/timers.h"
#include "game/ads/second_provider_sdk.h"

namespace dw {

class SecondProviderManager : public ComponentOf<SecondProviderManager> {
  public:
    std::shared_ptr<RewardVideoAd> rewardAd;
    std::shared_ptr<AdNative> adNative;  // created on first use
    std::shared_ptr<FullScreenVideoAd> fullScreenVideoAd;
    std::shared_ptr<SecondProviderSdk> sdk;
    // Kept for the banner the SDK could show; no advert path uses them.
    void* activity = nullptr;
    void* bannerAd = nullptr;
    int bannerHeight = 0;

    void Init();
    void LoadRewardVideoAd();
    void LoadFullScreenVideoAd();
    void ShowRewardedAd();
    void ShowInterstitialAd();
    bool InterstitialIsLoaded() const { return fullScreenVideoAd != nullptr; }

    void HandleLoaded();
    void HandleFailedToLoad();
    void HandleShowResult();
    void HandleRewardedAdClosed();
    void HandleInterstitialAdClosed();

  private:
    AdNative& Native();
    Routine RewardIsLoad();
    Routine FullScreenIsLoad();
    bool rewardLoading_ = false;
    bool fullScreenLoading_ = false;
    RoutineId rewardRetry_ = 0;
    RoutineId fullScreenRetry_ = 0;
};

}  // namespace dw
