#include "game/screens/scene_behaviours.h"

#include "engine/tween/tweens.h"

namespace dw {

void StatusController::OnStateExit(Animator& animator, const AnimatorStateInfo& state) {
    (void)state;
    animator.SetInteger("Status", 0);
}

void RotateModel::Start() {
    DoLocalMoveY(node(), 0.2f, 1.0)->SetRelative(true)->SetEase(Ease::Linear)->SetLoops(-1, LoopType::Yoyo);
    DoRotate(node(), Vec3(0, 360, 0), 1.5, RotateMode::FastBeyond360)
        ->SetRelative(true)
        ->SetEase(Ease::Linear)
        ->SetLoops(-1, LoopType::Restart);
}

}  // namespace dw
