// Small behaviours the scenes put on their nodes.
#pragma once

#include "engine/animator.h"
#include "engine/node.h"

namespace dw {

// On an animator state: leaving the state puts the animator's "Status" back to 0, so a state
// raised by "Status" plays once.
class StatusController : public StateMachineBehaviour {
  public:
    void OnStateExit(Animator& animator, const AnimatorStateInfo& state) override;
};

// A floating decoration: it bobs up and down and turns about the vertical, for ever.
class RotateModel : public ComponentOf<RotateModel> {
  public:
    void Start() override;
};

// On a perspective camera: a window narrower than a 16:9 landscape screen (a square or a
// portrait one) widens the vertical view until at least `share` of the width seen at 16:9 is
// in sight again, so what stands off the middle is not cut off at the sides.
class KeepsLandscapeWidth : public ComponentOf<KeepsLandscapeWidth> {
  public:
    float landscapeFieldOfView = 60.0f;  // the vertical view at 16:9 and wider
    float share = 1.0f;

    void Start() override { Update(); }
    void Update() override;
};

}  // namespace dw
