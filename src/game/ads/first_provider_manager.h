// The first advert provider: one rewarded and one interstitial advert object at a time, each
// replaced by a fresh one after it has been used.
#pragma once

#include <memory>

#include "engine/node.h"
#include "engine/timers.h"
#include "game/ads/first_provider_sdk.h"

namespace dw {

class FirstProviderManager : public ComponentOf<FirstProviderManager> {
  public:
    std::shared_ptr<FirstProviderInterstitialAd> interstitialAd;
    std::shared_ptr<FirstProviderRewardedAd> rewardedAd;
    std::shared_ptr<FirstProviderSdk> sdk;  // the local house adverts unless a test sets another

    void Init();
    void RequestAndLoadRewardedAd();
    void RequestAndLoadInterstitialAd();
    void ShowRewardedAd();
    void ShowInterstitialAd();
    bool InterstitialIsLoaded() const;

    void HandleLoaded();
    void HandleFailedToLoad();
    void HandleShowResult();
    void HandleRewardedAdClosed();
    void HandleInterstitialAdClosed();
    void HandleInterstitialFailedToLoad();

  private:
    Routine RewardIsLoad();
    Routine InterstitialIsLoad();
    RoutineId rewardRetry_ = 0;
    RoutineId interstitialRetry_ = 0;
    bool rewardShowing_ = false;
};

}  // namespace dw
