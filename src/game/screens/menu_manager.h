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
#include "game/collection/skin_data.h"
#include "game/common/singleton.h"

namespace dw {

class MenuManager : public Singleton<MenuManager> {
  public:
    SkinData skinData;
    BagData bagData;

    Node* playerMoveHandle = nullptr;  // "Direction", "Handle", then the novice hint overlays
    Node* homeBtn = nullptr;
    Node* mainBtn = nullptr;

    Node* bagTip = nullptr;
    Node* skinTip = nullptr;
    Node* storyTip = nullptr;
    SequencePtr bagTipAnim;
    SequencePtr skinTipAnim;
    SequencePtr storyTipAnim;

    int nowNoviceIndex = 0;  // the next novice step

    Button* resetAdBtn = nullptr;
    Node* resetAdLoading = nullptr;
    TweenPtr resetAdLoadingAnim;  // the spinner's endless turn

    std::vector<const Template*> skinModels;  // player model templates by skin number

    // Whether a rewarded advert is ready: the ad dispatcher's `isLoaded`, once a dispatcher
    // exists. While there is none, no advert is ever ready.
    static inline std::function<bool()> rewardedAdReady;
    // Starts the cloud transition to a scene. Until the transition exists a trip loads the
    // scene directly when it is registered, and otherwise stays where it is.
    static inline std::function<void(const std::string& scene)> cloudTransition;

    void Start() override;

    // Loads the catalogue and the story set of the current language.
    void SetGameData();

    void GotoHome();
    void GotoMain();
    // The home form (move controls and home button hidden, main button shown) and back.
    void HideHandleBtn();
    void ShowHandleBtn();

    // Mirror the move pad and the action group for the right hand, and back. Each call mirrors
    // again, so they must alternate.
    void OnRightHandMode();
    void OffRightHandleMode();

    // Enables the advert reset button while an advert is ready; otherwise shows the spinner.
    void AdLoad();

    bool InvokeMethod(std::string_view method) override;

  protected:
    void OnSingletonAwake() override;

  private:
    // Leaves for `scene` and switches the display's form with `method` half a second later.
    void GotoScene(const std::string& scene, const char* method);
    void SetSkinButtonScale(float scale);
};

}  // namespace dw
