/*
 * Keeps one display alive across scenes and switches it between its home form and its play form.
 * Waking loads the shared records, and Start builds the tweens. A trip goes through GotoScene,
 * which refuses while a panel waits, picks a route to the scene and schedules the form change by
 * name; InvokeMethod turns that name back into a call. The right-hand layout and the novice hints
 * reach the children of playerMoveHandle by name and by index, so the order of those children
 * matters.
 */
#include "game/screens/menu_manager.h"

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene_manager.h"
#include "engine/timers.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "game/persistence/config.h"
#include "game/screens/audio_manager.h"
#include "game/screens/cloud_anim_controller.h"
#include "game/screens/hud_layout.h"
#include "game/screens/novice_guide.h"

namespace dw {

namespace {

constexpr double kTipTime = 0.5;
constexpr double kSpinTime = 1.5;
// The form switches once the clouds have closed over the screen.
constexpr double kFormSwitchDelay = 0.5;

void Click() {
    if (auto* audio = AudioManager::Instance()) audio->GetCheckSound();
}

SequencePtr BuildTipAnim(Node* tip) {
    if (!tip) return nullptr;
    // Both tweens start at 0 and so run together; Yoyo plays them back, giving a pulse of 0.5 s
    // out and 0.5 s back. It is built paused, to be started when the mark is shown.
    return NewSequence()
        ->Insert(0, DoScale(tip, 1.2f, kTipTime)->SetEase(Ease::Linear))
        ->Insert(0, DoLocalRotate(tip, Vec3(0, 0, 45), kTipTime)->SetEase(Ease::Linear))
        ->SetLoops(-1, LoopType::Yoyo)
        ->SetTarget(tip)
        ->SetAutoPlay(false);
}

RectTransform* RectOf(Node* handle, const char* path) {
    Node* n = handle ? handle->Find(path) : nullptr;
    return n ? n->GetComponent<RectTransform>() : nullptr;
}

// Negates the group's x and anchors it to one bottom corner.
void MirrorGroup(RectTransform* group, Vec2 corner) {
    if (!group) return;
    // The same distance from the opposite edge: x = 180 from the left corner becomes -180 from the
    // right one.
    group->anchoredPosition.x = -group->anchoredPosition.x;
    group->SetAnchors(corner, corner);
}

void Place(RectTransform* rect, Vec2 position) {
    if (rect) rect->SetAnchoredPosition(position);
}

// The novice hints follow the controls they explain to the other side.
void MirrorHints(Node* handle) {
    // Children 0 and 1 are the move pad and the action group, which are mirrored on their own; the
    // hints start at 2.
    for (int i = 2; handle && i < handle->childCount(); ++i) {
        RectTransform* bubble = RectOf(handle->GetChild(i), "Bubble");
        if (!bubble) continue;
        bubble->anchoredPosition.x = -bubble->anchoredPosition.x;
        // Anchors are fractions of the parent's width, so they reflect around the middle: 0
        // becomes 1, and 0.5 stays.
        bubble->SetAnchors(Vec2(1.0f - bubble->anchorMin.x, bubble->anchorMin.y),
                           Vec2(1.0f - bubble->anchorMax.x, bubble->anchorMax.y));
    }
}

}  // namespace

void MenuManager::OnSingletonAwake() {
    Config::LoadSkinData(skinData);
    Config::LoadBagData(bagData);
    // Picks its assets by Config::language, so the language must be settled before this component
    // wakes.
    SetGameData();
    AdLoad();
    World::Get().DontDestroyOnLoad(node());
}

void MenuManager::Start() {
    bagTipAnim = BuildTipAnim(bagTip);
    skinTipAnim = BuildTipAnim(skinTip);
    storyTipAnim = BuildTipAnim(storyTip);
    BuildPanelAnims();
    // Relative and incremental, each turn starts where the last one ended, so the spinner does not
    // jump. AdLoad only shows or hides its node.
    if (resetAdLoading)
        resetAdLoadingAnim =
            DoLocalRotate(resetAdLoading, Vec3(0, 0, -360), kSpinTime, RotateMode::FastBeyond360)
                ->SetRelative(true)
                ->SetEase(Ease::Linear)
                ->SetLoops(-1, LoopType::Incremental);
}

void MenuManager::SetGameData() {
    static constexpr const char* kArticles[] = {"Article_CN", "Article_EN", "Article_AR"};
    static constexpr const char* kPlots[] = {"PlotData_CN", "PlotData_EN", "PlotData_AR"};
    const int language = Config::language;
    // An unknown language keeps the records already held.
    if (language < 0 || language > 2) return;
    RegisterCatalogueLoaders();
    articleData = Resources::Load<ArticleData>(kArticles[language]);
    plotData = Resources::Load<PlotData>(kPlots[language]);
}

void MenuManager::GotoHome() {
    GotoScene("Home", "HideHandleBtn");
}

void MenuManager::GotoMain() {
    NoviceGuidePanel::Report("GotoMain");
    GotoScene("Main", "ShowHandleBtn");
}

bool MenuManager::WaitsOnPanel() const {
    // A panel on its way out has already given input back.
    auto up = [](const RectTransform* panel, const TweenPtr& anim) {
        // A panel sliding out is still active, so the tween's direction tells it from one that is
        // up. Without a tween, being active is enough.
        return panel && panel->node()->activeSelf() && !(anim && anim->IsBackwards());
    };
    // boxOpening_ covers the stretch in which a box opens and neither panel is up yet.
    return boxOpening_ || up(boxTip, boxTipAnim) || up(getBoxItem, getBoxItemAnim);
}

void MenuManager::GotoScene(const std::string& scene, const char* method) {
    // A box panel is left through its own buttons only: a trip would carry it, and the locked
    // input, into the next scene.
    if (WaitsOnPanel()) return;
    Click();
    // The hook comes first and gets the trip even for a scene that is not registered. The other
    // routes need a registered scene; without one the method returns before the form change is
    // scheduled, so the display still fits the scene it is in.
    if (cloudTransition) {
        cloudTransition(scene);
    } else if (!SceneManager::Has(scene)) {
        Log::Warning("the " + scene + " scene is not part of this build yet; the display stays as it is");
        return;
    } else if (auto* clouds = CloudAnimController::Instance()) {
        clouds->GetCloudAnim(scene);
    } else {
        SceneManager::LoadSceneAsync(scene);
    }
    // The node outlives scene loads, so the delayed call still finds its object if the scene has
    // changed by then.
    Timers::Invoke(this, method, kFormSwitchDelay);
}

void MenuManager::HideHandleBtn() {
    node()->SetActive(true);
    if (playerMoveHandle) playerMoveHandle->SetActive(false);
    if (homeBtn) homeBtn->SetActive(false);
    if (mainBtn) mainBtn->SetActive(true);
    SetSkinButtonScale(0.0f);
}

void MenuManager::HideDisplay() {
    node()->SetActive(false);
}

void MenuManager::ShowHandleBtn() {
    node()->SetActive(true);
    if (playerMoveHandle) playerMoveHandle->SetActive(true);
    if (homeBtn) homeBtn->SetActive(true);
    if (mainBtn) mainBtn->SetActive(false);
    SetSkinButtonScale(1.0f);
}

void MenuManager::SetSkinButtonScale(float scale) {
    // Scaled to nothing rather than deactivated, so the button's node stays active in the home
    // form.
    if (Node* skin = node()->Find(hud_paths::kSkinButton)) skin->SetLocalScale(Vec3(scale));
}

void MenuManager::OnRightHandMode() {
    MirrorGroup(RectOf(playerMoveHandle, "Direction"), Vec2(1, 0));
    MirrorGroup(RectOf(playerMoveHandle, "Handle"), Vec2(0, 0));
    // The two buttons' places inside the group are not exact mirror images (Revoke goes from 193
    // to -170), so they are set outright instead of negated.
    Place(RectOf(playerMoveHandle, "Handle/Revoke"), Vec2(-170, 2));
    Place(RectOf(playerMoveHandle, "Handle/Reset"), Vec2(190, -30));
    MirrorHints(playerMoveHandle);
}

void MenuManager::OffRightHandleMode() {
    MirrorGroup(RectOf(playerMoveHandle, "Direction"), Vec2(0, 0));
    MirrorGroup(RectOf(playerMoveHandle, "Handle"), Vec2(1, 0));
    Place(RectOf(playerMoveHandle, "Handle/Revoke"), Vec2(193, 2));
    Place(RectOf(playerMoveHandle, "Handle/Reset"), Vec2(-227, -30));
    MirrorHints(playerMoveHandle);
}

// Step n has its overlay at child n + 2. The first call shows child 2 and runs step 0; the second
// hides child 2, shows child 3 and runs step 1. Beyond the last child no overlay is shown, but the
// guide's step still runs.
void MenuManager::ShowNovice() {
    if (!playerMoveHandle) return;
    auto overlay = [this](int index) {
        return index >= 0 && index < playerMoveHandle->childCount() ? playerMoveHandle->GetChild(index)
                                                                    : nullptr;
    };
    // At step 0 the index would be 1, the action group, which must not be hidden.
    if (nowNoviceIndex > 0)
        if (Node* previous = overlay(nowNoviceIndex + 1)) previous->SetActive(false);
    if (Node* current = overlay(nowNoviceIndex + 2)) current->SetActive(true);
    if (auto* guide = guidePanel ? guidePanel->GetComponent<NoviceGuidePanel>() : nullptr)
        guide->ExcuteStep(nowNoviceIndex);
    ++nowNoviceIndex;
}

void MenuManager::HideNovice() {
    if (playerMoveHandle) {
        // The counter already names the next step, so the last overlay shown is (n - 1) + 2.
        // Before any step this gives 1, which the lower bound of 2 keeps out.
        const int last = nowNoviceIndex + 1;
        if (last >= 2 && last < playerMoveHandle->childCount())
            playerMoveHandle->GetChild(last)->SetActive(false);
    }
    if (guidePanel) guidePanel->SetActive(false);
}

// Looks once per call, so it has to be called again when an advert becomes ready or is used up.
// With no rewardedAdReady set, the button stays disabled and the spinner shows.
void MenuManager::AdLoad() {
    const bool ready = rewardedAdReady && rewardedAdReady();
    if (resetAdBtn) resetAdBtn->SetInteractable(ready);
    if (resetAdLoading) resetAdLoading->SetActive(!ready);
}

// Each name given to GotoScene needs a branch here; an unknown name changes nothing and returns
// false.
bool MenuManager::InvokeMethod(std::string_view method) {
    if (method == "HideHandleBtn") {
        HideHandleBtn();
        return true;
    }
    if (method == "ShowHandleBtn") {
        ShowHandleBtn();
        return true;
    }
    return false;
}

}  // namespace dw
