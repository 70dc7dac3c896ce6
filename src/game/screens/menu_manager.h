// The heads-up display's manager: the move pad and action buttons, the row of screen buttons,
// the home and main buttons, the tip marks and the advert reset button. It holds the shared
// game records, and its node lives on across scene loads, shown in a reduced form at home.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/template.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "game/collection/bag_data.h"
#include "game/collection/catalogue.h"
#include "game/collection/skin_data.h"
#include "game/common/singleton.h"

namespace dw {

class Animator;
class ArticleController;
class DreamFragmentController;
class RectTransform;
struct FloorInfo;

class MenuManager : public Singleton<MenuManager> {
  public:
    SkinData skinData;
    std::shared_ptr<PlotData> plotData;  // stories of the current language; null when missing
    BagData bagData;
    std::shared_ptr<ArticleData> articleData;  // catalogue of the current language; null when missing

    Node* getItems = nullptr;  // the pickup banner: "Icon" and "Text"
    RectTransform* boxTip = nullptr;
    RectTransform* getBoxItem = nullptr;
    Node* boxUnused = nullptr;  // "KeyNum", "Open"
    Node* boxUsed = nullptr;

    // Sprite names: item icons by imageIndex, story icons by Story.imageIndex, skin icons by
    // SkinInfo.imageIndex.
    std::vector<std::string> articleIcon;
    std::vector<std::string> fragmentIcon;
    std::vector<std::string> skinIcon;

    Node* playerMoveHandle = nullptr;  // "Direction", "Handle", then the novice hint overlays
    Node* homeBtn = nullptr;
    Node* mainBtn = nullptr;

    Animator* boxModel = nullptr;
    FloorInfo* boxFloorInfo = nullptr;  // the box cell being handled

    Node* bagTip = nullptr;
    Node* skinTip = nullptr;
    Node* storyTip = nullptr;
    SequencePtr bagTipAnim;
    SequencePtr skinTipAnim;
    SequencePtr storyTipAnim;
    SequencePtr openGetItemAnim;
    SequencePtr closeGetItemAnim;
    TweenPtr boxTipAnim;
    TweenPtr getBoxItemAnim;

    Node* guidePanel = nullptr;  // the novice guide panel's node; null until the guide exists
    int nowNoviceIndex = 0;      // the next novice step

    Button* resetAdBtn = nullptr;
    Node* resetAdLoading = nullptr;
    TweenPtr resetAdLoadingAnim;  // the spinner's endless turn

    std::vector<const Template*> skinModels;  // player model templates by skin number

    // Whether a rewarded advert is ready: the ad dispatcher's `isLoaded`, once a dispatcher
    // exists. While there is none, no advert is ever ready.
    static inline std::function<bool()> rewardedAdReady;
    // Starts a trip to a scene in place of the cloud overlay (tests); when empty the overlay
    // takes the trip, and without an overlay the scene loads directly when it is registered.
    static inline std::function<void(const std::string& scene)> cloudTransition;
    // The house's guide step is done: the display's guide carries on when the islands open.
    static inline bool noviceWaiting = false;

    void Start() override;

    // Loads the catalogue and the story set of the current language.
    void SetGameData();

    // Pickups: the banner with the content's icon, and the bag or story button's tip mark.
    void OpenGetItems(DreamFragmentController& fragmentController);
    void OpenGetItems(ArticleController& articleController);
    // Fills the banner for a fragment and stores the fragment in the bag's list for its story.
    void SetNowDreamFragmentInfo(const Story& nowStory, std::vector<DreamFragmentInfo>& bagFragmentList,
                                 int fragmentId);
    void SetNowDreamFragmentInfo(ArticleType type);
    void CloseGetItems();
    // Cuts the banner's stay short: it slides out at once.
    void SkipAnim();

    // Boxes: the panel for a closed box (keys held, the open button) and for an opened one.
    void OpenUnusedBox(FloorInfo& floorInfo);
    void OpenUsedBox();
    void CloseBoxTip();
    // Spends a key on the box being handled, opens it and shows what came out.
    void UseKeyOpenBox();
    // Draws what the box being handled gives (its prize, six material stacks, a locked skin
    // while any is left), puts it in the bag and the skin record and saves both at once, so that
    // quitting while the box opens loses nothing.
    void DrawBoxRewards();
    // The reward panel, showing what DrawBoxRewards gave.
    void GetBoxItemList();
    void CloseGetBoxItemList();

    // A box or reward panel is up and waits for one of its own buttons, or a box is opening.
    bool WaitsOnPanel() const;
    // Trips home and back; neither leaves while a panel waits.
    void GotoHome();
    void GotoMain();
    // The home form (move controls and home button hidden, main button shown) and back.
    void HideHandleBtn();
    void ShowHandleBtn();
    // The ending room shows no display at all; either form above brings it back.
    void HideDisplay();

    // Mirror the move pad and the action group for the right hand, and back. Each call mirrors
    // again, so they must alternate.
    void OnRightHandMode();
    void OffRightHandleMode();

    // The novice hint overlays: each call shows the next step's overlay under the move
    // controls (hiding the one before) and runs that step; HideNovice hides the last one shown
    // and the guide panel.
    void ShowNovice();
    void HideNovice();

    // Enables the advert reset button while an advert is ready; otherwise shows the spinner.
    void AdLoad();

    bool InvokeMethod(std::string_view method) override;

  protected:
    void OnSingletonAwake() override;

  private:
    // Leaves for `scene` and switches the display's form with `method` half a second later.
    void GotoScene(const std::string& scene, const char* method);
    void SetSkinButtonScale(float scale);
    void BuildPanelAnims();
    void BuildBoxAnims();
    // The box cell being handled, looked up again in the live maps: a scene change destroys
    // the cell that boxFloorInfo pointed at. Null when it is gone.
    FloorInfo* BoxCell();
    std::string boxMapName_;
    int boxX_ = 0;
    int boxY_ = 0;
    // What the last box opened gave, kept for its reward panel.
    struct BoxRewards {
        ArticleType prize = ArticleType::Coin;
        std::vector<MaterialInfo> stacks;  // reward slots 1-6
        int skinImage = -1;                // the skin granted; -1 when none was left to grant
    };
    BoxRewards boxRewards_;
    // From the key's turn until the reward panel shows: the box opens, the input is locked and
    // no panel is up, but leaving now would leave the input locked.
    bool boxOpening_ = false;
    // Runs fn after a wait: a scale tween of the display's own node to the scale it has.
    void After(double seconds, std::function<void()> fn);
    // Activates a tip mark and starts its pulse.
    static void ShowTip(Node* tip, const SequencePtr& anim);
};

}  // namespace dw
