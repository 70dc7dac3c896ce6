// What the game asks of the second provider's advertising SDK: an advert loader, a permission
// request, advert slots, reward and full-screen videos with their listeners.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace dw {

enum class AdOrientation { Vertical, Horizontal };

// Describes one advert request. The caller fills in what it needs; the rest keep these defaults,
// so a horizontal advert must set orientation itself.
struct AdSlot {
    std::string codeId;
    bool supportDeepLink = false;
    int imageWidth = 0, imageHeight = 0;
    float expressWidth = 0, expressHeight = 0;
    std::string userId;
    std::string mediaExtra;
    AdOrientation orientation = AdOrientation::Vertical;
};

// Handlers may be left empty, so an implementation must test one before calling it: calling an
// empty std::function throws.
struct RewardAdInteractionListener {
    std::function<void()> OnAdShow, OnAdVideoBarClick, OnVideoComplete, OnVideoError, OnAdClose;
    std::function<void(bool verified)> OnRewardVerify;
};

struct FullScreenVideoAdInteractionListener {
    std::function<void()> OnAdShow, OnAdVideoBarClick, OnVideoComplete, OnVideoError, OnSkippedVideo,
        OnAdClose;
};

enum class DownloadState { Idle, Active, Paused, Failed, Finished, Installed };
using AppDownloadListener = std::function<void(DownloadState state)>;

// The part both kinds of video share, which lets one download listener serve either.
class SecondProviderVideo {
  public:
    virtual ~SecondProviderVideo() = default;
    virtual void SetDownloadListener(AppDownloadListener listener) = 0;
};

// Set the listener before showing: the local implementation copies the handlers at the moment of
// the show.
class RewardVideoAd : public SecondProviderVideo {
  public:
    virtual void SetRewardAdInteractionListener(RewardAdInteractionListener listener) = 0;
    virtual void ShowRewardVideoAd() = 0;
};

class FullScreenVideoAd : public SecondProviderVideo {
  public:
    virtual void SetFullScreenVideoAdInteractionListener(FullScreenVideoAdInteractionListener listener) = 0;
    virtual void ShowFullScreenVideoAd() = 0;
};

// Answer a request through OnError or OnRewardVideoAdLoad. SecondProviderManager clears its
// loading flag only in those two, so a request answered by neither would stop further reward
// loads.
struct RewardVideoAdListener {
    std::function<void(int code, const std::string& message)> OnError;
    std::function<void(std::shared_ptr<RewardVideoAd>)> OnRewardVideoAdLoad;
    std::function<void()> OnExpressRewardVideoAdLoad, OnRewardVideoCached;
};

// The same rule holds here, for OnError and OnFullScreenVideoAdLoad.
struct FullScreenVideoAdListener {
    std::function<void(int code, const std::string& message)> OnError;
    std::function<void(std::shared_ptr<FullScreenVideoAd>)> OnFullScreenVideoAdLoad;
    std::function<void()> OnExpressFullScreenVideoAdLoad, OnFullScreenVideoCached;
};

// Loads report through the listener, either during the call or later. Keep the loader alive until
// then, as an implementation may drop results once it is destroyed.
class AdNative {
  public:
    virtual ~AdNative() = default;
    virtual void LoadRewardVideoAd(const AdSlot& slot, RewardVideoAdListener listener) = 0;
    virtual void LoadFullScreenVideoAd(const AdSlot& slot, FullScreenVideoAdListener listener) = 0;
};

class SecondProviderSdk {
  public:
    virtual ~SecondProviderSdk() = default;
    virtual std::shared_ptr<AdNative> CreateAdNative() = 0;
    // SecondProviderManager calls this before each load request, so it must tolerate repeated
    // calls.
    virtual void RequestPermissionIfNecessary() = 0;
};

}  // namespace dw
