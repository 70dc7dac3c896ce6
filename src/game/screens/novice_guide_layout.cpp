#include "game/screens/novice_guide_layout.h"

#include <span>

#include "engine/timers.h"
#include "engine/ui/ui.h"
#include "game/persistence/local_data.h"
#include "game/screens/audio_manager.h"
#include "game/screens/hud_layout.h"
#include "game/screens/menu_manager.h"
#include "game/screens/novice_guide.h"
#include "game/screens/ui_kit.h"

namespace dw {

namespace {

using namespace ui_kit;

const Color kDim{0.02f, 0.03f, 0.06f, 0.62f};

struct StepPlan {
    const char* name;
    const char* eventName;
    const char* targetPath;  // under the targets' root; empty for none
    GuideType shape;
    float delay;
};

// The house: the door out, once the man has stopped speaking.
const StepPlan kHomeSteps[] = {
    {"GotoMainStep", "GotoMain", "Exit", GuideType::Rect, 0.3f},
};

// The islands: a step, an undo, a reset, then the first fragment, which lies in the world, so
// nothing is held back while the player looks for it. The first step waits for the clouds
// to open.
const StepPlan kMainSteps[] = {
    {"MoveStep", "Move", "PlayerMoveHandle/Direction", GuideType::Rect, 2.2f},
    {"RevokeStep", "Revoke", "PlayerMoveHandle/Handle/Revoke", GuideType::Circle, 0.6f},
    {"ResetStep", "Reset", "PlayerMoveHandle/Handle/Reset", GuideType::Circle, 0.6f},
    {"FragmentStep", "Fragment", "", GuideType::Rect, 0.6f},
};

// A highlighted control that cannot be pressed now (the reset button while no advert is
// ready) must not hold the player up: while it cannot, a tap on the dim moves the guide on.
class GuideSkip : public ComponentOf<GuideSkip> {
  public:
    NoviceGuidePanel* guide = nullptr;
    Button* button = nullptr;

    void Update() override {
        if (button) button->SetInteractable(HeldStep() != nullptr);
    }
    void MoveOn() {
        if (const Step* step = HeldStep()) guide->NextStep(step->EventName);
    }

  private:
    // The step on screen whose control cannot be pressed, if any.
    const Step* HeldStep() const {
        if (!guide || guide->isExcuting || guide->currentStep < 0 ||
            guide->currentStep >= static_cast<int>(guide->steps.size()))
            return nullptr;
        const Step* step = guide->steps[guide->currentStep];
        if (!step->node()->activeSelf() || !step->target) return nullptr;
        const auto* held = step->target->node()->GetComponent<Button>();
        return held && !held->IsInteractable() ? step : nullptr;
    }
};

UiMaterialPtr MaskMaterial(const char* name) {
    auto m = std::make_shared<UiMaterial>();
    m->name = name;
    return m;
}

NoviceGuidePanel* BuildPanel(Node* parent, Node* targets, std::span<const StepPlan> plans) {
    Node* panel = parent->CreateChild("NoviceGuidePanel");
    panel->SetActive(false);
    Stretch(panel);
    // Above every screen of its canvas.
    auto* canvas = panel->AddComponent<Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = 50;
    Fill(panel, kDim, true);
    panel->AddComponent<RectGuide>();
    panel->AddComponent<CircleGuide>();
    auto* controller = panel->AddComponent<GuideController>();
    controller->rectMat = MaskMaterial("GuideRect");
    controller->circleMat = MaskMaterial("GuideCircle");

    for (const StepPlan& plan : plans) {
        Node* n = panel->CreateChild(plan.name);
        Stretch(n);
        auto* step = n->AddComponent<Step>();
        step->EventName = plan.eventName;
        step->guideType = plan.shape;
        step->scale = 2.0f;
        step->scaleTime = 0.5f;
        step->translateType = TranslateType::Slow;
        step->transTime = 0.4f;
        step->delayTime = plan.delay;
        step->guideController = controller;
        if (*plan.targetPath)
            if (Node* t = targets->Find(plan.targetPath)) step->target = t->GetComponent<RectTransform>();
        n->SetActive(false);
    }
    // The panel wakes, and becomes the guide that hears the game's events, when first shown.
    auto* guide = panel->AddComponent<NoviceGuidePanel>();
    auto* skip = panel->AddComponent<GuideSkip>();
    skip->guide = guide;
    skip->button = panel->AddComponent<Button>();
    skip->button->SetInteractable(false);
    skip->button->onClick.AddListener([skip] { skip->MoveOn(); });
    return guide;
}

}  // namespace

Node* BuildNoviceGuide(Node* displayRoot, MenuManager* menu) {
    NoviceGuidePanel* guide = BuildPanel(displayRoot, displayRoot, kMainSteps);
    menu->guidePanel = guide->node();
    guide->onNextStep.AddListener([menu] {
        menu->ShowNovice();
        // Past the step, the undo and the reset the player has been through the moves: a
        // later start no longer owes the guide.
        if (menu->nowNoviceIndex >= static_cast<int>(std::size(kMainSteps))) LocalData::SetNoviceIslands(0);
    });
    // The last step stays up until the fragment's banner has been seen, then the guide goes.
    guide->onFinshGuide.AddListener([menu] { menu->HideNovice(); });
    return guide->node();
}

Node* BuildHomeGuide(Node* guideRoot, Node* homeCanvas) {
    NoviceGuidePanel* guide = BuildPanel(guideRoot, homeCanvas, kHomeSteps);
    guide->onFinshGuide.AddListener([] { MenuManager::noviceWaiting = true; });
    // The house's novice button walks the guide again, from the door.
    if (Node* again = homeCanvas->Find("NoviceBtn"))
        if (auto* button = again->GetComponent<Button>())
            button->onClick.AddListener([guide] {
                if (auto* audio = AudioManager::Instance()) audio->GetCheckSound();
                if (!guide->node()->activeSelf()) guide->ExcuteStep(0);
            });
    return guide->node();
}

void ContinueNoviceGuide(MenuManager* menu) {
    if (!menu) return;
    // Sent out by the house's door, or a new player whose game ended before the first moves
    // had been shown: the islands' part of the guide starts from its first step.
    LocalData::GetNoviceIslands();
    if (!MenuManager::noviceWaiting && !LocalData::noviceIslands) return;
    MenuManager::noviceWaiting = false;
    // A guide walked again starts over, whatever the last walk left on screen.
    if (Node* handle = menu->playerMoveHandle)
        for (int i = 2; i < handle->childCount(); ++i) handle->GetChild(i)->SetActive(false);
    if (auto* guide = menu->guidePanel ? menu->guidePanel->GetComponent<NoviceGuidePanel>() : nullptr) {
        Timers::CancelInvoke(guide, "Excute");
        guide->isExcuting = false;
    }
    menu->nowNoviceIndex = 0;
    menu->ShowNovice();
}

}  // namespace dw
