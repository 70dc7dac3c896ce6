/*
 * Decides whether a widget responds to the player, and lets a button fire its click listeners only
 * when it does.
 */
#include "engine/ui/selectable.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace dw {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(*node());
}

void Selectable::OnCloned(const NodeMap& map) {
    // A member-by-member copy still points at the original's graphic.
    targetGraphic = ui_detail::Remap(targetGraphic, map);
}

bool Button::Press() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace dw
