// What the game asks of the first provider's advertising SDK: advert objects for a unit, loaded
// with a request, asked whether they are loaded, shown, and reporting through their events.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace dw {

struct AdRequest {};

class FirstProviderAd {
  public:
    virtual ~FirstProviderAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

class FirstProviderRewardedAd : public FirstProviderAd {
  public:
    std::function<void()> OnAdLoaded;
    std::function<void()> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnUserEarnedReward;
    std::function<void()> OnAdClosed;
};

class FirstProviderInterstitialAd : public FirstProviderAd {
  public:
    std::function<void()> OnAdClosed;
    // Not among the events the Part's game listens to; the retry of a failed load needs it.
    std::function<void()> OnAdFailedToLoad;
};

class FirstProviderSdk {
  public:
    virtual ~FirstProviderSdk() = default;
    virtual void Initialize(std::function<void()> completed) = 0;
    virtual std::unique_ptr<FirstProviderRewardedAd> CreateRewardedAd(const std::string& unitId) = 0;
    virtual std::unique_ptr<FirstProviderInterstitialAd> CreateInterstitialAd(const std::string& unitId) = 0;
};

}  // namespace dw
