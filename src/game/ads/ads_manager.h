// The advert dispatcher: chooses the provider by the interface language, shows interstitials
// after first visits and undos and the rewarded advert that pays for a map reset. While an
// advert is on screen the game takes no input and the music is stopped.
#pragma once

#include <string>

#include "game/common/singleton.h"

namespace dw {

class FirstProviderManager;
class SecondProviderManager;

enum class InterstitialType : int { SwitchLevel = 0, Revoke = 1 };
enum class ShowAdType : int { Reset = 0 };
// The provider in use; the last two values are never chosen.
enum class ADType : int { First = 0, Second = 1, Third = 2, Fourth = 3 };

class AdsManager : public Singleton<AdsManager> {
  public:
    FirstProviderManager* firstProvider = nullptr;
    SecondProviderManager* secondProvider = nullptr;
    ShowAdType showAdTyp = ShowAdType::Reset;
    bool isFinish = false;
    InterstitialType interstitialType = InterstitialType::SwitchLevel;
    bool isLoaded = false;
    ADType useAdType = ADType::First;

    // The dispatcher of the running game with its two providers, created on first use. The
    // scene that starts the game calls it; it lives on across scene loads.
    static AdsManager* Ensure();

    void Start() override;

    void DefaultAdSetting();
    void SwitchAdType(const std::string& adType);
    bool InterstitialAdIsLoad() const;
    void ShowInterstitialAd(InterstitialType type);
    void ShowRewardedAd(ShowAdType type);

    void HandleLoaded();
    void HandleFailedToLoad();
    void HandleShowResult();
    void HandleRewardedAdClosed();
    void HandleInterstitialAdClosed();
    // A rewarded advert was put on screen: none is ready until the next one loads.
    void HandleRewardUsed();

    void ShowAdBtn();

    // The call points of the rules, once their counter has reached its mark: an interstitial
    // of that type when a dispatcher exists and has one ready.
    static void ShowInterstitialWhenLoaded(InterstitialType type);

  protected:
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;

  private:
    bool started_ = false;
};

}  // namespace dw
