#include "game/screens/novice_guide_layout.h"

#include <string>

#include "engine/ui/ui.h"
#include "game/screens/hud_layout.h"
#include "game/screens/language_manager.h"
#include "game/screens/menu_manager.h"
#include "game/screens/novice_guide.h"
#include "game/screens/ui_kit.h"

namespace dw {

namespace {

using namespace ui_kit;

const Color kDim{0.02f, 0.03f, 0.06f, 0.62f};
const Color kHintBubble{0.98f, 0.95f, 0.86f, 0.96f};
const Color kHintInk{0.16f, 0.12f, 0.08f, 1.0f};

// A step's hint in the current language, written again when the language changes.
class NoviceHintText : public ComponentOf<NoviceHintText> {
  public:
    std::string LanguageData::*text = nullptr;
    Text* label = nullptr;

    void OnEnable() override { Refresh(); }
    void Update() override {
        if (Current() != shown_) Refresh();
    }

  private:
    static const LanguageData* Current() {
        auto* languages = LanguageManager::Instance();
        return languages ? languages->languageData.get() : nullptr;
    }
    void Refresh() {
        shown_ = Current();
        if (label && shown_ && text) ShowText(label, shown_->*text);
    }
    const LanguageData* shown_ = nullptr;
};

struct StepPlan {
    const char* name;
    const char* eventName;
    const char* targetPath;  // under the display's root; empty for none
    GuideType shape;
    float delay;
    std::string LanguageData::*hint;  // null: the highlight says it all
    Vec2 hintAnchor, hintPosition;
};

// Home: the way to the islands. Main: a step, an undo, a reset, then the first fragment.
const StepPlan kSteps[] = {
    {"GotoMainStep", "GotoMain", hud_paths::kMainButton, GuideType::Circle, 0.3f, nullptr, {}, {}},
    {"MoveStep",
     "Move",
     "PlayerMoveHandle/Direction",
     GuideType::Rect,
     1.6f,
     &LanguageData::noviceMove,
     {0, 0},
     {300, 610}},
    {"RevokeStep",
     "Revoke",
     "PlayerMoveHandle/Handle/Revoke",
     GuideType::Circle,
     0.6f,
     &LanguageData::noviceRevoke,
     {1, 0},
     {-280, 430}},
    {"ResetStep",
     "Reset",
     "PlayerMoveHandle/Handle/Reset",
     GuideType::Circle,
     0.6f,
     &LanguageData::noviceReset,
     {1, 0},
     {-560, 400}},
    {"FragmentStep",
     "Fragment",
     "",
     GuideType::Rect,
     0.6f,
     &LanguageData::noviceFragment,
     {0.5f, 0.5f},
     {0, 260}},
};

UiMaterialPtr MaskMaterial(const char* name) {
    auto m = std::make_shared<UiMaterial>();
    m->name = name;
    return m;
}

}  // namespace

Node* BuildNoviceGuide(Node* displayRoot, MenuManager* menu) {
    Node* panel = displayRoot->CreateChild("NoviceGuidePanel");
    panel->SetActive(false);
    Stretch(panel);
    // Above every screen of the display.
    auto* canvas = panel->AddComponent<Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = 50;
    Fill(panel, kDim, true);
    panel->AddComponent<RectGuide>();
    panel->AddComponent<CircleGuide>();
    auto* controller = panel->AddComponent<GuideController>();
    controller->rectMat = MaskMaterial("GuideRect");
    controller->circleMat = MaskMaterial("GuideCircle");

    for (const StepPlan& plan : kSteps) {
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
            if (Node* t = displayRoot->Find(plan.targetPath)) step->target = t->GetComponent<RectTransform>();
        if (plan.hint) {
            Node* bubble = n->CreateChild("Hint");
            Place(bubble, plan.hintAnchor, plan.hintPosition, Vec2(620, 110));
            Fill(bubble, kHintBubble, false);
            auto* hint = bubble->AddComponent<NoviceHintText>();
            hint->text = plan.hint;
            hint->label = Label(bubble, "Text", "", 34, kHintInk);
        }
        n->SetActive(false);
    }

    auto* guide = panel->AddComponent<NoviceGuidePanel>();
    menu->guidePanel = panel;
    // The last step stays up until the fragment's banner has been seen, then the guide goes.
    guide->onFinshGuide.AddListener([panel] { panel->SetActive(false); });
    MenuManager::excuteGuideStep = [](int step) {
        // Through the display: the panel wakes, and becomes the instance, when first shown.
        MenuManager* display = MenuManager::Instance();
        Node* node = display ? display->guidePanel : nullptr;
        if (auto* guide = node ? node->GetComponent<NoviceGuidePanel>() : nullptr) guide->ExcuteStep(step);
    };
    return panel;
}

}  // namespace dw
