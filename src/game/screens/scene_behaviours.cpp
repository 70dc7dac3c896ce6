/*
 * Holds independent behaviours: one resets an animator's integer, one starts endless tweens, and
 * one refits a camera to the window on every update.
 */
#include "game/screens/scene_behaviours.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/frame_clock.h"
#include "engine/tween/tweens.h"

namespace dw {

void StatusController::OnStateExit(Animator& animator, const AnimatorStateInfo& state) {
    (void)state;
    animator.SetInteger("Status", 0);
}

void RotateModel::Start() {
    DoLocalMoveY(node(), 0.2f, 1.0)->SetRelative(true)->SetEase(Ease::Linear)->SetLoops(-1, LoopType::Yoyo);
    // FastBeyond360 keeps the full turn, which would otherwise shorten to none; each restart is
    // seamless because 360 degrees looks the same as 0.
    DoRotate(node(), Vec3(0, 360, 0), 1.5, RotateMode::FastBeyond360)
        ->SetRelative(true)
        ->SetEase(Ease::Linear)
        ->SetLoops(-1, LoopType::Restart);
}

void KeepsLandscapeWidth::Update() {
    auto* camera = node()->GetComponent<Camera>();
    if (!camera || Screen::width() <= 0 || Screen::height() <= 0) return;
    constexpr float kLandscape = 16.0f / 9.0f;
    constexpr float kDegrees = 57.29578f;
    const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    // Half the width to keep in view, at unit distance. At 60 degrees and a share of 1 it is about
    // 1.03, so a square window needs about 91.5 degrees.
    const float halfWidth = std::tan(landscapeFieldOfView / 2.0f / kDegrees) * kLandscape * share;
    const float wanted = 2.0f * std::atan(halfWidth / aspect) * kDegrees;
    camera->fieldOfView = std::max(landscapeFieldOfView, wanted);
}

}  // namespace dw
