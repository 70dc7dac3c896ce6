// The novice guide: a panel whose children are the steps, each highlighting one control
// through the mask until its event comes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/node.h"
#include "engine/ui/ui_event.h"
#include "game/screens/guide_controller.h"

namespace dw {

// A node that is shown and hidden as a whole.
class View : public Component {
  public:
    virtual void Show() { node()->SetActive(true); }
    virtual void Hide() { node()->SetActive(false); }
};

class Step : public View {
  public:
    std::string EventName;
    RectTransform* target = nullptr;
    GuideType guideType = GuideType::Rect;
    float scale = 1.0f;
    float scaleTime = 1.0f;
    TranslateType translateType = TranslateType::Direct;
    float transTime = 1.0f;
    RectTransform* targetPos = nullptr;  // kept on the cut-out's centre (a pointing hand)
    float delayTime = 0.0f;
    GuideController* guideController = nullptr;

    // Shows the step and points the mask at its target.
    void Excute(const Canvas* canvas);
    void Update() override;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<Step>(*this); }
};

class NoviceGuidePanel : public View {
  public:
    GuideController* guideController = nullptr;
    std::vector<Step*> steps;
    int currentStep = 0;
    const Canvas* canvas = nullptr;
    static inline NoviceGuidePanel* _instance = nullptr;
    int tempStep = 0;
    bool isExcuting = false;
    UiEvent<> onFinshGuide;
    // Raised when a step's event came and another step follows, before that step is asked for.
    UiEvent<> onNextStep;

    void Awake() override;
    void OnDestroy() override;

    void ExcuteStep(int step);
    void NextStep(std::string_view eventName);
    // Opens the cut-out to the whole screen; the panel stays up.
    void Hide() override;

    bool InvokeMethod(std::string_view method) override;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<NoviceGuidePanel>(*this); }

    // Tells the running guide that something happened ("Move", "Revoke", ...); nothing when
    // there is no guide or it is not on screen.
    static void Report(std::string_view eventName);

  private:
    void Excute();
};

}  // namespace dw
