/*
 * Keeps a toggle's value, its check mark and its place in a group in step. Membership is recorded
 * twice, as the toggle's group_ and as an entry in the group's toggles_, so joining, leaving and
 * destruction update both sides. Set decides whether a change is allowed, then turns the rest of
 * the group off through NotifyToggleOn and calls the toggle's own listeners last.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/ui/graphic.h"

namespace dw {

Toggle::Toggle(const Toggle& other)
    : SelectableOf<Toggle>(other),
      graphic(other.graphic),
      onValueChanged(other.onValueChanged),
      isOn_(other.isOn_) {
    // Join quietly: the copy mirrors the original, whose group is already settled.
    if (other.group_) {
        group_ = other.group_;
        group_->toggles_.push_back(this);
    }
}

Toggle::~Toggle() {
    SetGroupQuietly(nullptr);
}

void Toggle::SetGroupQuietly(ToggleGroup* group) {
    if (group_ == group) return;
    if (group_) std::erase(group_->toggles_, this);
    group_ = group;
    if (group_) group_->toggles_.push_back(this);
}

void Toggle::SetGroup(ToggleGroup* group) {
    SetGroupQuietly(group);
    if (group_ && isOn_) group_->NotifyToggleOn(this);
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    // The last toggle on in a group that forbids switching off stays on.
    if (!on && isOn_ && group_ && group_->enabled() && !group_->allowSwitchOff) {
        // With A on and B off, switching A off finds no other member on and returns before
        // anything changes, so no listener hears of it. If B were on as well, A could go off.
        const bool othersOn = std::any_of(group_->toggles_.begin(), group_->toggles_.end(),
                                          [this](const Toggle* t) { return t != this && t->isOn_; });
        if (!othersOn) return;
    }
    if (isOn_ == on) return;
    isOn_ = on;
    ShowGraphic();
    // isOn_ is already true here, so listeners of the members being turned off see the new toggle
    // on. They are called before this toggle's own listeners.
    if (on && group_ && group_->enabled()) group_->NotifyToggleOn(this, notify);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
    if (graphic) graphic->SetEnabled(isOn_);
}

bool Toggle::Press() {
    if (!IsInteractable()) return false;
    Set(!isOn_, true);
    return true;
}

void Toggle::OnCloned(const NodeMap& map) {
    Selectable::OnCloned(map);
    graphic = ui_detail::Remap(graphic, map);
    // The copy constructor joined the original's group, so a copied group has to be swapped in
    // here. The quiet form leaves the values of the other members alone.
    SetGroupQuietly(ui_detail::Remap(group_, map));
}

void Toggle::OnDestroy() {
    SetGroupQuietly(nullptr);
}

ToggleGroup::ToggleGroup(const ToggleGroup& other)
    : ComponentOf<ToggleGroup>(other), allowSwitchOff(other.allowSwitchOff) {}

ToggleGroup::~ToggleGroup() {
    Release();
}

void ToggleGroup::OnDestroy() {
    Release();
}

// Clears the back pointers, so a toggle that outlives its group finds group_ null and its
// destructor does not touch the freed list.
void ToggleGroup::Release() {
    for (Toggle* t : toggles_) t->group_ = nullptr;
    toggles_.clear();
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (Toggle* t : toggles_)
        if (t->isOn()) on.push_back(t);
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    // Set refuses to switch off the last member while allowSwitchOff is false, so the rule is
    // lifted for the walk and then put back. Listeners called meanwhile see it as true.
    const bool allowed = allowSwitchOff;
    allowSwitchOff = true;
    for (Toggle* t : std::vector<Toggle*>(toggles_)) t->Set(false, notify);
    allowSwitchOff = allowed;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    // Listeners may change the group, so walk a copy.
    for (Toggle* t : std::vector<Toggle*>(toggles_)) {
        if (t == toggle || !t->isOn_) continue;
        // Written directly rather than through Set, whose rule about the last toggle on does not
        // apply: `toggle` is taking over.
        t->isOn_ = false;
        t->ShowGraphic();
        if (notify) t->onValueChanged.Invoke(false);
    }
}

void ToggleGroup::EnsureValidState() {
    if (toggles_.empty()) return;
    if (!allowSwitchOff && !AnyTogglesOn()) {
        toggles_.front()->SetIsOn(true);
        return;
    }
    // With A off and B and C on, B is the first one on and stays; C goes off and its listeners are
    // told.
    std::vector<Toggle*> on = ActiveToggles();
    if (on.size() > 1) NotifyToggleOn(on.front());
}

}  // namespace dw
