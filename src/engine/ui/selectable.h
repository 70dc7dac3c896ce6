// The base of widgets the player operates: buttons, toggles, sliders.
#pragma once

#include <memory>

#include "engine/node.h"

namespace dw {

class Graphic;

class Selectable : public Component {
  public:
    bool interactable = true;
    // The graphic that shows the widget's state; the platform may tint it when the widget is
    // not interactable. Optional.
    Graphic* targetGraphic = nullptr;

    bool GetInteractable() const { return interactable; }
    void SetInteractable(bool on) { interactable = on; }
    // Interactable, enabled, on an active node, and no CanvasGroup above forbids it.
    bool IsInteractable() const;

    void OnCloned(const NodeMap& map) override;
};

template <class Derived>
class SelectableOf : public Selectable {
  public:
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

namespace ui_detail {
// For copied components: the same kind of component on the copy of `c`'s node when that node
// was copied too, else `c` itself (a reference outside the copied tree stays).
template <class T>
T* Remap(T* c, const NodeMap& map) {
    if (!c || !c->node()) return c;
    auto it = map.find(c->node());
    if (it == map.end()) return c;
    return it->second->template GetComponent<T>();
}
}  // namespace ui_detail

}  // namespace dw
