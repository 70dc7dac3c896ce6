/*
 * Joins the tweens of whichever parts are given into one sequence that can be replayed in both
 * directions.
 */
#include "game/screens/screen_anim.h"

#include "engine/node.h"
#include "engine/ui/graphic.h"

namespace dw {

namespace {
constexpr double kGrowTime = 0.1;
constexpr double kOpenTime = 0.4;
constexpr float kMaskAlpha = 0.5f;
}  // namespace

SequencePtr BuildScreenAnim(Node* screen, Graphic* mask, Node* content) {
    SequencePtr anim = NewSequence();
    if (screen) anim->Append(DoScale(screen, 1.0f, kGrowTime)->SetEase(Ease::Linear));
    if (mask) anim->Append(DoFade(mask, kMaskAlpha, kOpenTime)->SetEase(Ease::Linear));
    // Inserted at 0, so it runs beside the appended tweens: the panel is open at 0.4 s, the whole
    // sequence ends at 0.5 s.
    if (content) anim->Insert(0, DoScale(content, 1.0f, kOpenTime)->SetEase(Ease::OutBack));
    return anim->SetTarget(screen)->SetAutoKill(false)->SetAutoPlay(false);
}

}  // namespace dw
