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

}  // namespace dw
