#include "game/screens/cloud_anim_controller.h"

#include <algorithm>

#include "engine/animator.h"
#include "engine/scene_manager.h"
#include "engine/timers.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "game/player/sounds.h"

namespace dw {

namespace {

// A wait on the overlay's own node: a scale tween to its unchanged scale.
void OverlayTimer(Node* node, double seconds, std::function<void()> done) {
    DoScale(node, node->localScale(), seconds)->SetEase(Ease::Linear)->OnComplete(std::move(done));
}

AnimatorControllerPtr CloudController() {
    static AnimatorControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("Cloud");
        c->AddState("Idle", 1.0, true);
        c->AddState("Close", CloudAnimController::kCloseSeconds, false, "Closed");
        c->AddState("Closed", 1.0, true);
        c->AddState("Open", CloudAnimController::kOpenSeconds, false, "Idle");
        c->AddAnyStateTransition("Close", "Close");
        c->AddAnyStateTransition("Open", "Open");
        return c;
    }();
    return controller;
}

float Smooth(double t) {
    const float x = static_cast<float>(std::clamp(t, 0.0, 1.0));
    return x * x * (3.0f - 2.0f * x);
}

// A bank `c` closed: the left one rolls in from the left edge, the right one from the right.
// Each is a solid body with puffs along its inner edge (the sprites); closed, the solid parts
// overlap in the middle so no gap shows between the puffs.
void PlaceBank(RectTransform* bank, float c, bool left) {
    if (!bank) return;
    constexpr float kWidth = 0.8f;
    const float reach = kWidth * c;
    if (left)
        bank->SetAnchors({-kWidth + reach, 0.0f}, {reach, 1.0f});
    else
        bank->SetAnchors({1.0f - reach, 0.0f}, {1.0f + kWidth - reach, 1.0f});
}

}  // namespace

void CloudAnimController::GetCloudAnim(const std::string& loadScene) {
    PlaySound(Sound::Cloud);
    SetShown(1.0f);
    if (animator) animator->SetTrigger("Close");
    if (loadScene.empty()) {
        OpenCloudAnim();
        return;
    }
    // A name no scene answers to changes nothing: the clouds open again over the same scene.
    std::shared_ptr<AsyncOperation> load = SceneManager::LoadSceneAsync(loadScene);
    if (!load) {
        OpenCloudAnim();
        return;
    }
    load->allowSceneActivation = false;
    Timers::StopRoutine(sceneRoutine_);
    sceneRoutine_ = Timers::StartRoutine(this, SceneRoutine(std::move(load)));
}

Routine CloudAnimController::SceneRoutine(std::shared_ptr<AsyncOperation> load) {
    // The overlay survives the load, so the routine carries on in the new scene.
    while (!load->isDone && load->progress < 0.9f) co_await WaitFrames{1};
    if (load->isDone) co_return;
    co_await WaitSeconds{1.0};
    load->allowSceneActivation = true;
    co_await WaitSeconds{1.0};
    if (animator) animator->SetTrigger("Open");
    co_await WaitSeconds{0.5};
    SetShown(0.0f);
    while (!load->isDone) co_await WaitFrames{1};
}

void CloudAnimController::OpenCloudAnim() {
    OverlayTimer(node(), 1.5, [this] {
        if (animator) animator->SetTrigger("Open");
    });
    OverlayTimer(node(), 2.0, [this] { SetShown(0.0f); });
}

void CloudAnimController::SetShown(float alpha) {
    if (!canvasGroup) return;
    canvasGroup->alpha = alpha;
    // A hidden overlay lets taps through to the display below.
    canvasGroup->blocksRaycasts = alpha > 0.0f;
}

float CloudAnimController::Cover() const {
    if (!animator) return 0.0f;
    const std::string& state = animator->currentStateName();
    if (state == "Close") return Smooth(animator->normalizedTime());
    if (state == "Closed") return 1.0f;
    if (state == "Open") return 1.0f - Smooth(animator->normalizedTime());
    return 0.0f;
}

void CloudAnimController::Update() {
    const float c = Cover();
    PlaceBank(leftBank, c, true);
    PlaceBank(rightBank, c, false);
}

CloudAnimController* CreateCloudOverlay() {
    if (auto* existing = CloudAnimController::Instance()) return existing;
    World& world = World::Get();
    Node* root = world.CreateRoot("CloudAnim");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 1000;  // above the heads-up display and every panel
    root->AddComponent<RectTransform>();
    auto* group = root->AddComponent<CanvasGroup>();
    group->alpha = 0.0f;
    group->blocksRaycasts = false;

    Node* clouds = root->CreateChild("Cloud");
    auto* rect = clouds->AddComponent<RectTransform>();
    rect->SetAnchors(Vec2(0.0f), Vec2(1.0f));
    rect->SetSizeDelta(Vec2(0.0f));
    auto* animator = clouds->AddComponent<Animator>();
    animator->SetController(CloudController());

    auto bank = [&](const char* name, const char* sprite) {
        Node* n = clouds->CreateChild(name);
        auto* r = n->AddComponent<RectTransform>();
        r->SetSizeDelta(Vec2(0.0f));
        auto* image = n->AddComponent<Image>();
        image->sprite = sprite;
        image->color = Color(1.0f);
        return r;
    };
    RectTransform* left = bank("Left", "cloud_left");
    RectTransform* right = bank("Right", "cloud_right");

    auto* controller = root->AddComponent<CloudAnimController>();
    controller->cloudAnim = rect;
    controller->animator = animator;
    controller->canvasGroup = group;
    controller->leftBank = left;
    controller->rightBank = right;
    PlaceBank(left, 0.0f, true);
    PlaceBank(right, 0.0f, false);
    world.DontDestroyOnLoad(root);
    return controller;
}

}  // namespace dw
