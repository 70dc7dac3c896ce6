// Settings for a whole subtree of widgets: fade it, make it untappable, or let the pointer
// through it. And rectangle masks, which clip what is under them to their rectangle.
#pragma once

#include "engine/node.h"
#include "engine/tween/tween.h"

namespace dw {

class CanvasGroup : public ComponentOf<CanvasGroup> {
  public:
    // Multiplies the alpha of every graphic below. Alpha alone does not let taps through:
    // turn blocksRaycasts off for that.
    float alpha = 1.0f;
    // Off: no Button, Toggle or Slider below reacts.
    bool interactable = true;
    // Off: no graphic below catches the pointer.
    bool blocksRaycasts = true;
    // On: groups above this one do not apply to its subtree.
    bool ignoreParentGroups = false;

    float GetAlpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }

    // What the enabled groups at and above a node make of it.
    static float AlphaOf(const Node& node);
    static bool AllowsInteraction(const Node& node);
    static bool AllowsRaycasts(const Node& node);

    // Tweens of this group stop when it goes.
    void OnDestroy() override;
};

// Fades a group; the group is the target.
TweenPtr DoFade(CanvasGroup* group, float alpha, double duration);

// Clips the widgets below (and a graphic on its own node) to this node's rectangle, for
// drawing and for the hit test: a scrolled-away list entry cannot be tapped.
class RectMask : public ComponentOf<RectMask> {};

}  // namespace dw
