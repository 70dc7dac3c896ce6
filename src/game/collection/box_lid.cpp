#include "game/collection/box_lid.h"

#include <algorithm>

namespace dw {

AnimatorControllerPtr BoxAnimatorController() {
    static const AnimatorControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("Box");
        c->AddState("Closed", 1.0, true);
        c->AddState("Open", BoxLid::kOpenTime, false);
        c->AddTransition("Closed", "Open", "Open");
        return c;
    }();
    return controller;
}

void BoxLid::Update() {
    auto* animator = node()->GetComponent<Animator>();
    // A box built open has its animator off and its lid set by the builder.
    if (!lid || !animator || !animator->enabled() || !animator->IsInState("Open")) return;
    // The lid springs past open and settles back: an ease-out with a little overshoot.
    const float t = static_cast<float>(std::clamp(animator->normalizedTime(), 0.0, 1.0));
    const float s = 1.70158f;
    const float u = t - 1.0f;
    const float eased = 1.0f + (s + 1.0f) * u * u * u + s * u * u;
    lid->SetLocalEulerAngles({kOpenAngle * eased, 0, 0});
}

}  // namespace dw
