/*
 * Runs a guide one step at a time. ExcuteStep hides the steps, remembers the index asked for and
 * sets a timer; when it fires, Excute makes that step current and aims the mask at its target.
 * Events come in through the static Report and move the guide on only if they carry the current
 * step's event name. isExcuting is up from the request until the step is shown, and turns away
 * other requests and reported events meanwhile.
 */
#include "game/screens/novice_guide.h"

#include "engine/timers.h"

namespace dw {

void Step::Excute(const Canvas* canvas) {
    Show();
    if (guideController)
        guideController->Guide(canvas, target, guideType, scale, scaleTime, translateType, transTime);
}

void Step::Update() {
    if (targetPos && guideController) targetPos->node()->SetLocalPosition(guideController->Center());
}

void NoviceGuidePanel::Awake() {
    _instance = this;
    guideController = node()->GetComponent<GuideController>();
    steps.clear();
    for (int i = 0; i < node()->childCount(); ++i)
        if (auto* step = node()->GetChild(i)->GetComponent<Step>()) steps.push_back(step);
    const Canvas* own = Canvas::Of(*node());
    canvas = own ? own->rootCanvas() : nullptr;
}

void NoviceGuidePanel::OnDestroy() {
    // Clears the pointer only if it still names this panel, so destroying an older one does not
    // unregister a panel that woke later.
    if (_instance == this) _instance = nullptr;
}

void NoviceGuidePanel::ExcuteStep(int step) {
    if (isExcuting) return;
    // Must come before the loop: the first showing wakes the panel, and Awake is what fills the
    // list of steps.
    Show();
    for (Step* s : steps) s->Hide();
    isExcuting = true;
    tempStep = step;
    if (step >= 0 && step < static_cast<int>(steps.size()))
        Timers::Invoke(this, "Excute", steps[step]->delayTime);
}

void NoviceGuidePanel::Excute() {
    currentStep = tempStep;
    steps[currentStep]->Excute(canvas);
    isExcuting = false;
}

void NoviceGuidePanel::NextStep(std::string_view eventName) {
    if (currentStep < 0 || currentStep >= static_cast<int>(steps.size())) return;
    if (eventName != steps[currentStep]->EventName) return;
    if (currentStep + 1 < static_cast<int>(steps.size())) {
        // This is the panel's own Hide, which gives the mask no target and leaves the node active.
        Hide();
        onNextStep.Invoke();
        ExcuteStep(currentStep + 1);
    } else {
        onFinshGuide.Invoke();
    }
}

void NoviceGuidePanel::Hide() {
    if (guideController)
        guideController->Guide(canvas, nullptr, GuideType::Rect, TranslateType::Direct, 0.0f);
}

bool NoviceGuidePanel::InvokeMethod(std::string_view method) {
    // The timer set in ExcuteStep names its method by this string, so the two spellings have to
    // match.
    if (method != "Excute") return false;
    Excute();
    return true;
}

void NoviceGuidePanel::Report(std::string_view eventName) {
    // A step still waiting for its delay takes no events: the one before it is done.
    if (_instance && !_instance->isExcuting && _instance->node()->activeInHierarchy())
        _instance->NextStep(eventName);
}

}  // namespace dw
