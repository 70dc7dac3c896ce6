/*
 * Translates both SDK interfaces into calls on the single HouseAds service, so adverts of either
 * provider share one load queue and one panel. An advert of the first SDK loads itself and is then
 * shown; the second SDK has a loader that hands a new video object to its listener. Both pass a
 * lifetime token with each load, which drops the result once the requester is gone. Handlers are
 * copied when an advert is shown, so they must be set before that.
 */
#include "game/ads/local_ad_sdk.h"

#include <utility>

#include "game/ads/house_ads.h"

namespace dw {

namespace {

// One advert object of the first SDK: loaded once, shown once.
template <class Base>
class LocalFirstAd : public Base {
  public:
    explicit LocalFirstAd(HouseAdKind kind) : kind_(kind) {}

    // The event handlers are read when the result arrives, so they may be assigned after this call
    // as long as the result is still pending.
    void LoadAd(const AdRequest&) override {
        HouseAds::Ensure()->Load(kind_, alive_, [this](bool loaded) {
            loaded_ = loaded;
            // A copy, because the handler may replace and so destroy this advert while it runs.
            // loaded_ is set first so the handler can already show the advert.
            auto handler = loaded ? LoadedHandler() : this->OnAdFailedToLoad;
            if (handler) handler();
        });
    }
    bool IsLoaded() const override { return loaded_; }
    void Show() override {
        if (!loaded_) return;
        HouseAdCallbacks callbacks;
        // The interstitial type has no reward or opening event; this compile-time check lets one
        // template serve both types, leaving those callbacks empty.
        if constexpr (requires { this->OnUserEarnedReward; }) {
            callbacks.onShow = this->OnAdOpening;
            callbacks.onReward = this->OnUserEarnedReward;
        }
        callbacks.onClose = this->OnAdClosed;
        // A refusal, with another advert on screen, keeps loaded_ true so this one can be shown
        // later.
        if (!HouseAds::Ensure()->Show(kind_, std::move(callbacks))) return;
        loaded_ = false;
    }

  private:
    std::function<void()> LoadedHandler() {
        if constexpr (requires { this->OnAdLoaded; })
            return this->OnAdLoaded;
        else
            return {};
    }
    HouseAdKind kind_;
    bool loaded_ = false;
    // HouseAds holds it weakly. When the advert is destroyed the token expires and the queued
    // lambda, which holds a raw this, is not called. The number in it is not read.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class LocalFirstSdk : public FirstProviderSdk {
  public:
    // Builds the panel ahead of the first load and calls completed before returning, so the caller
    // must be ready for it inside the call.
    void Initialize(std::function<void()> completed) override {
        HouseAds::Ensure();
        if (completed) completed();
    }
    std::unique_ptr<FirstProviderRewardedAd> CreateRewardedAd(const std::string&) override {
        return std::make_unique<LocalFirstAd<FirstProviderRewardedAd>>(HouseAdKind::Rewarded);
    }
    std::unique_ptr<FirstProviderInterstitialAd> CreateInterstitialAd(const std::string&) override {
        return std::make_unique<LocalFirstAd<FirstProviderInterstitialAd>>(HouseAdKind::Interstitial);
    }
};

class LocalRewardVideo : public RewardVideoAd {
  public:
    void SetDownloadListener(AppDownloadListener) override {}  // house adverts offer no downloads
    void SetRewardAdInteractionListener(RewardAdInteractionListener listener) override {
        listener_ = std::move(listener);
    }
    void ShowRewardVideoAd() override {
        if (used_) return;
        // The order is onShow, onReward, onClose: OnVideoComplete takes the reward's place and
        // fires when the countdown runs out. The listener's other events are not raised. used_
        // stays false if the panel was busy, so the video can be tried again.
        used_ = HouseAds::Ensure()->Show(
            HouseAdKind::Rewarded, {listener_.OnAdShow, listener_.OnVideoComplete, listener_.OnAdClose});
    }

  private:
    RewardAdInteractionListener listener_;
    bool used_ = false;
};

class LocalFullScreenVideo : public FullScreenVideoAd {
  public:
    void SetDownloadListener(AppDownloadListener) override {}
    void SetFullScreenVideoAdInteractionListener(FullScreenVideoAdInteractionListener listener) override {
        listener_ = std::move(listener);
    }
    void ShowFullScreenVideoAd() override {
        if (used_) return;
        // The empty middle entry is the reward, which an interstitial does not grant;
        // OnVideoComplete and OnSkippedVideo are not raised either.
        used_ = HouseAds::Ensure()->Show(HouseAdKind::Interstitial,
                                         {listener_.OnAdShow, {}, listener_.OnAdClose});
    }

  private:
    FullScreenVideoAdInteractionListener listener_;
    bool used_ = false;
};

// Load errors carry the code a real SDK gives for "no fill".
constexpr int kNoFill = 20001;

class LocalAdNative : public AdNative {
  public:
    void LoadRewardVideoAd(const AdSlot&, RewardVideoAdListener listener) override {
        // Captures the listener by value and not this, yet the token still ties the result to the
        // loader: releasing the loader before the delay ends means neither listener event arrives.
        HouseAds::Ensure()->Load(HouseAdKind::Rewarded, alive_, [listener](bool loaded) {
            if (loaded && listener.OnRewardVideoAdLoad)
                listener.OnRewardVideoAdLoad(std::make_shared<LocalRewardVideo>());
            else if (!loaded && listener.OnError)
                listener.OnError(kNoFill, "no house advert to show");
        });
    }
    void LoadFullScreenVideoAd(const AdSlot&, FullScreenVideoAdListener listener) override {
        HouseAds::Ensure()->Load(HouseAdKind::Interstitial, alive_, [listener](bool loaded) {
            if (loaded && listener.OnFullScreenVideoAdLoad)
                listener.OnFullScreenVideoAdLoad(std::make_shared<LocalFullScreenVideo>());
            else if (!loaded && listener.OnError)
                listener.OnError(kNoFill, "no house advert to show");
        });
    }

  private:
    // Shared by both kinds of load, so destroying the loader cancels all its pending results.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class LocalSecondSdk : public SecondProviderSdk {
  public:
    std::shared_ptr<AdNative> CreateAdNative() override { return std::make_shared<LocalAdNative>(); }
    void RequestPermissionIfNecessary() override {}  // nothing to ask on the desktop
};

}  // namespace

std::shared_ptr<FirstProviderSdk> MakeLocalFirstProviderSdk() {
    // Separate SDK objects still share the one HouseAds service, and with it the panel and
    // settings.
    return std::make_shared<LocalFirstSdk>();
}

std::shared_ptr<SecondProviderSdk> MakeLocalSecondProviderSdk() {
    return std::make_shared<LocalSecondSdk>();
}

}  // namespace dw
