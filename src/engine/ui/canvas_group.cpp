/*
 * Combines the settings of the groups at and above a node by walking its parents, and fades a
 * group through a tween. The group is the tween's target, which is how OnDestroy finds the tweens
 * to drop.
 */
#include "engine/ui/canvas_group.h"

#include "engine/tween/tween_manager.h"
#include "engine/tween/value_tween.h"

namespace dw {

namespace {
// Calls fn for each enabled group from the node upwards until one ignores its parents.
template <class Fn>
void ForEachGroup(const Node& node, Fn fn) {
    for (const Node* n = &node; n; n = n->parent()) {
        const CanvasGroup* g = n->GetComponent<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        fn(*g);
        // Tested after fn, so the group that ignores its parents still counts itself. A disabled
        // group was skipped above and cannot end the walk.
        if (g->ignoreParentGroups) return;
    }
}
}  // namespace

float CanvasGroup::AlphaOf(const Node& node) {
    float a = 1.0f;
    ForEachGroup(node, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::AllowsInteraction(const Node& node) {
    bool ok = true;
    ForEachGroup(node, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const Node& node) {
    bool ok = true;
    ForEachGroup(node, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

void CanvasGroup::OnDestroy() {
    TweenManager::ForgetTarget(this);
}

TweenPtr DoFade(CanvasGroup* group, float alpha, double duration) {
    // The lambdas hold a bare pointer, so the tween must not outlive the group.
    return To<float>([group] { return group->alpha; }, [group](const float& a) { group->alpha = a; }, alpha,
                     duration, group);
}

}  // namespace dw
