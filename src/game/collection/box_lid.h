// A box's opening: its animator goes from "Closed" to "Open" on the trigger "Open", and the lid
// follows the animator's state.
#pragma once

#include "engine/animator.h"
#include "engine/node.h"

namespace dw {

// The states of a box: "Closed" until the trigger "Open", then "Open", which swings the lid up
// over its length and holds it there.
AnimatorControllerPtr BoxAnimatorController();

// On the box node: turns `lid` (about its hinge, local x) as the box's animator plays.
class BoxLid : public ComponentOf<BoxLid> {
  public:
    static constexpr float kOpenAngle = 43.0f;  // the angle an opened box is built with
    static constexpr double kOpenTime = 0.75;

    Node* lid = nullptr;

    void Update() override;
    void OnCloned(const NodeMap& map) override {
        if (auto it = map.find(lid); it != map.end()) lid = it->second;
    }
};

}  // namespace dw
