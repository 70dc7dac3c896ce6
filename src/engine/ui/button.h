// A button: a tap on it (or on a graphic below it in the tree, such as its label) calls its
// click listeners while it is interactable.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace dw {

class Button : public SelectableOf<Button> {
  public:
    UiEvent<> onClick;

    // What a tap does: calls the listeners if the button is interactable. Returns whether
    // they were called.
    bool Press();
};

}  // namespace dw
