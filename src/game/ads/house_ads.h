// The local advertising service that stands in for the mobile SDKs: it "loads" house adverts
// after a delay (or fails, as its settings choose) and shows them in a full-screen panel of
// our own above the display, with a countdown and a close control. A rewarded advert grants
// its reward only when its countdown has run out.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/common/singleton.h"

namespace dw {

class Text;

enum class HouseAdKind { Rewarded, Interstitial };

// How the house adverts behave. Defaults suit headless runs: no interstitials (a script must
// never wait behind one it did not ask for) and adverts that close themselves when their
// countdown ends. The window turns interstitials on and leaves closing to the player.
struct HouseAdSettings {
    double loadDelay = 0.5;      // seconds from a load request to its result
    double countdown = 5.0;      // seconds an advert runs before its reward / its end
    bool autoClose = true;       // close at the end of the countdown
    bool interstitials = false;  // serve interstitials at all (else every such load fails)
    int failNextLoads = 0;       // the next this many loads fail, of either kind
    bool failAllLoads = false;   // every load fails (no fill)

    // Reads DRIFTWOOD_HOUSE_ADS once: comma-separated "interstitials", "autoclose=0|1",
    // "load=SECONDS", "countdown=SECONDS", "fail=N", "fail=all". Unknown items are logged
    // and skipped.
    void ReadEnvironment();
    // The same from a string (what the variable held).
    void Parse(const std::string& text);
};

struct HouseAdCallbacks {
    std::function<void()> onShow;
    std::function<void()> onReward;  // rewarded adverts only, at the end of the countdown
    std::function<void()> onClose;
};

class HouseAds : public Singleton<HouseAds> {
  public:
    static inline HouseAdSettings settings;

    // The service of the running game, with its panel, created on first use.
    static HouseAds* Ensure();

    // Reports the load result after settings.loadDelay; a destroyed `alive` token drops it.
    void Load(HouseAdKind kind, std::weak_ptr<void> alive, std::function<void(bool loaded)> done);
    // Shows the panel for one advert; false while another is on screen.
    bool Show(HouseAdKind kind, HouseAdCallbacks callbacks);
    // The close control: ends the advert on screen, granting nothing not yet earned.
    void Close();

    bool showing() const { return showing_; }
    double secondsLeft() const { return left_; }
    int loadsPending() const { return static_cast<int>(pending_.size()); }

    void Update() override;

    // Scene paths of the panel and its close control.
    static constexpr const char* kPanelPath = "HouseAds/Advert";
    static constexpr const char* kClosePath = "HouseAds/Advert/Card/Close";

  protected:
    void OnSingletonAwake() override;

  private:
    struct PendingLoad {
        HouseAdKind kind;
        double left;
        std::weak_ptr<void> alive;
        std::function<void(bool)> done;
    };
    void BuildPanel();
    void ShowCountdown();
    bool NextLoadSucceeds(HouseAdKind kind);

    std::vector<PendingLoad> pending_;
    Node* panel_ = nullptr;
    Text* title_ = nullptr;
    Text* countdown_ = nullptr;
    bool showing_ = false;
    HouseAdKind kind_ = HouseAdKind::Interstitial;
    HouseAdCallbacks callbacks_;
    double left_ = 0;
    bool rewarded_ = false;
};

}  // namespace dw
