/*
 * Queues advert load requests and runs one full-screen panel for the whole game. Load only records
 * a request; Update counts the queue down and reports results, then advances the advert on screen.
 * Show fills and opens the panel, Update grants the reward and may end the advert, and Close hides
 * the panel and tells the owner. The static settings steer both delays and outcomes, so they can
 * be set before the service exists. Callbacks are taken out of shared state before they run,
 * because they may call back into Load, Show or Close.
 */
#include "game/ads/house_ads.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/frame_clock.h"
#include "engine/log.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "game/persistence/config.h"
#include "game/screens/language_data.h"
#include "game/screens/reading_side.h"
#include "game/screens/ui_kit.h"

namespace dw {

using namespace ui_kit;

namespace {

// Above the display (10) and its screens.
constexpr int kPanelSortingOrder = 100;

// The number is appended directly to rewardIn and closesIn, so those strings end in a space: "Ends
// in " and 5 give "Ends in 5".
struct PanelTexts {
    const char* title;
    const char* rewardIn;  // followed by the seconds left
    const char* rewardEarned;
    const char* closesIn;
    const char* body;
};

// By Config.language: Chinese, English, Arabic.
const PanelTexts& Texts() {
    static const PanelTexts kTexts[] = {
        {"漂流木", "奖励倒计时 ", "已获得奖励", "广告剩余 ", "推倒树木，搭起木筏，去下一座小岛！"},
        {"Driftwood", "Reward in ", "Reward earned", "Ends in ",
         "Fell the trees, build a raft, sail to the next isle!"},
        {"خشب طافٍ", "المكافأة بعد ", "حصلت على المكافأة", "ينتهي بعد ",
         "اقطع الأشجار وابنِ طوفًا وأبحر إلى الجزيرة التالية!"},
    };
    const int language = Config::language;
    // A language outside 0 to 2 reads the English row. The bound must grow with the table, or a
    // new row is never chosen.
    return kTexts[language >= 0 && language <= 2 ? language : 1];
}

// Accepts a finite number of zero or more that fills the whole text, so "5s", an empty string and
// "-1" fail. The finite check is needed because from_chars also parses "inf" and "nan".
bool ReadNumber(const std::string& text, double& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out) && out >= 0;
}

}  // namespace

void HouseAdSettings::ReadEnvironment() {
    if (const char* value = std::getenv("DRIFTWOOD_HOUSE_ADS")) Parse(value);
}

void HouseAdSettings::Parse(const std::string& text) {
    std::istringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        const size_t eq = item.find('=');
        // Without '=' eq is npos and substr takes the whole item as the key. Spaces are not
        // trimmed, so " load=1" is unknown.
        const std::string key = item.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
        double number = 0;
        if (key == "interstitials" && value.empty()) {
            interstitials = true;
        } else if (key == "autoclose" && (value == "0" || value == "1")) {
            autoClose = value == "1";
        } else if (key == "load" && ReadNumber(value, number) && number <= 600) {
            loadDelay = number;
        } else if (key == "countdown" && ReadNumber(value, number) && number <= 600) {
            countdown = number;
        } else if (key == "fail" && value == "all") {
            failAllLoads = true;
        } else if (key == "fail" && ReadNumber(value, number) && number <= 1000000) {
            // The fraction is cut off: "fail=2.7" fails the next two loads.
            failNextLoads = static_cast<int>(number);
        } else if (!item.empty()) {
            Log::Warning("DRIFTWOOD_HOUSE_ADS: '" + item + "' is not a house advert setting; skipped");
        }
    }
}

HouseAds* HouseAds::Ensure() {
    if (Instance()) return Instance();
    World::Get().CreateRoot("HouseAds")->AddComponent<HouseAds>();
    return Instance();
}

void HouseAds::OnSingletonAwake() {
    // Keeps the panel and the queued loads across scene changes.
    World::Get().DontDestroyOnLoad(node());
    BuildPanel();
}

void HouseAds::BuildPanel() {
    auto* canvas = node()->AddComponent<Canvas>();
    canvas->sortingOrder = kPanelSortingOrder;
    Stretch(node());
    panel_ = node()->CreateChild("Advert");
    Stretch(panel_);
    Fill(panel_, Color(0.04f, 0.08f, 0.11f, 0.92f));  // takes every tap meant for the game
    Node* card = panel_->CreateChild("Card");
    Place(card, kCentre, Vec2(0, 0), Vec2(1100, 640));
    Fill(card, kPanel);
    Node* band = card->CreateChild("TitleBand");
    Place(band, kTop, Vec2(0, 0), Vec2(1100, 130), kTop);
    Fill(band, kSea, false);
    title_ = Label(band, "Title", Texts().title, 64, kInkLight);
    Node* body = card->CreateChild("Body");
    Place(body, kCentre, Vec2(0, 20), Vec2(980, 200));
    Label(body, "Text", Texts().body, 44, kInk);
    Node* count = card->CreateChild("Countdown");
    Place(count, kBottom, Vec2(0, 90), Vec2(700, 90));
    Fill(count, kCard, false);
    countdown_ = Label(count, "Text", "", 44, kWoodDark);
    Node* close = TextButton(card, "Close", kTopRight, Vec2(-14, -14), Vec2(100, 100), "×", 72, kWood, kInk);
    close->GetComponent<RectTransform>()->SetPivot(kTopRight);
    // In Arabic the close button sits where reading starts, top left, as the HUD's home does.
    MirrorsForReading(close);
    close->GetComponent<Button>()->onClick.AddListener([this] { Close(); });
    // Hidden from the start; Show and Close switch it from here on.
    panel_->SetActive(false);
}

// Decides a load when its result is due, not when it is requested, and uses up one planned
// failure. With failNextLoads at 2, the next two results fail whatever their kind; an interstitial
// counts even while interstitials are off.
bool HouseAds::NextLoadSucceeds(HouseAdKind kind) {
    if (settings.failAllLoads) return false;
    if (settings.failNextLoads > 0) {
        --settings.failNextLoads;
        return false;
    }
    return kind == HouseAdKind::Rewarded || settings.interstitials;
}

void HouseAds::Load(HouseAdKind kind, std::weak_ptr<void> alive, std::function<void(bool)> done) {
    // The delay is copied here, so changing the setting later leaves queued loads alone. Even a
    // delay of 0 is answered from Update, not inside this call.
    pending_.push_back({kind, settings.loadDelay, std::move(alive), std::move(done)});
}

bool HouseAds::Show(HouseAdKind kind, HouseAdCallbacks callbacks) {
    // The advert on screen keeps its own callbacks; those of the refused one are dropped.
    if (showing_) return false;
    showing_ = true;
    kind_ = kind;
    callbacks_ = std::move(callbacks);
    left_ = settings.countdown;
    rewarded_ = false;
    ShowText(title_, Texts().title);
    ShowCountdown();
    LayOutForReading(panel_);  // the language may have changed since the last advert
    panel_->SetActive(true);
    // Runs last, with the panel fully set up, and from a copy: a handler that calls Close empties
    // callbacks_ while it is still running.
    if (auto onShow = callbacks_.onShow) onShow();
    return true;
}

void HouseAds::ShowCountdown() {
    const PanelTexts& t = Texts();
    // Rounds up so the count reaches 0 only at the end: 4.2 shows 5. The tiny subtraction absorbs
    // rounding error, so 3.0000000001 shows 3 and not 4.
    const int seconds = static_cast<int>(std::ceil(left_ - 1e-9));
    std::string text;
    if (kind_ == HouseAdKind::Rewarded)
        text = rewarded_ ? t.rewardEarned : t.rewardIn + std::to_string(seconds);
    else
        text = t.closesIn + std::to_string(seconds);
    ShowText(countdown_, text);
}

void HouseAds::Close() {
    if (!showing_) return;
    // Cleared before onClose runs, so the handler can show another advert at once and a second
    // Close does nothing.
    showing_ = false;
    panel_->SetActive(false);
    // The handler may request the next advert, which replaces what these callbacks belong to.
    auto onClose = std::move(callbacks_.onClose);
    callbacks_ = {};
    if (onClose) onClose();
}

void HouseAds::Update() {
    const double dt = Time::deltaTime();
    // Results are reported after the loop: a handler may ask for another load.
    std::vector<PendingLoad> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        it->left -= dt;
        if (it->left <= 0) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // The token is tested just before its own call, so a load is also dropped when an earlier
    // handler in this loop destroys its owner. A dropped load uses up no planned failure.
    for (PendingLoad& load : due)
        if (!load.alive.expired()) load.done(NextLoadSucceeds(load.kind));

    if (!showing_) return;
    left_ = std::max(0.0, left_ - dt);
    if (left_ <= 0 && kind_ == HouseAdKind::Rewarded && !rewarded_) {
        // Set before the handler runs, so the reward is granted once even though left_ stays at 0
        // while the panel waits to be closed.
        rewarded_ = true;
        if (auto onReward = callbacks_.onReward) onReward();
    }
    ShowCountdown();
    // Comes after the reward, so an advert that closes itself reports onReward before onClose.
    if (left_ <= 0 && settings.autoClose) Close();
}

}  // namespace dw
