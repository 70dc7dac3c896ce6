// Toggles (switches that a tap flips) and groups of toggles of which one at most is on.
#pragma once

#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace dw {

class Graphic;
class ToggleGroup;

class Toggle : public SelectableOf<Toggle> {
  public:
    Toggle() = default;
    // A copy joins the same group (or, in a template copy, the copy of the group).
    Toggle(const Toggle& other);
    Toggle& operator=(const Toggle&) = delete;
    ~Toggle() override;

    // The check mark: enabled while the toggle is on. Optional.
    Graphic* graphic = nullptr;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Changes the value and tells the listeners. In a group, turning on turns the others off,
    // and the last toggle on stays on unless the group allows switching off.
    void SetIsOn(bool on);
    // The same without calling any listener (nor those of group members it turns off).
    void SetIsOnWithoutNotify(bool on);

    ToggleGroup* group() const { return group_; }
    // Joins a group (null: leaves it). Joining while on turns the group's others off.
    void SetGroup(ToggleGroup* group);

    // What a tap does: flips the value if the toggle is interactable. Returns whether the tap
    // was taken (a group's last toggle on takes it without switching off).
    bool Press();

    void OnCloned(const NodeMap& map) override;
    void OnDestroy() override;

  private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    // Changes membership only; no other toggle changes.
    void SetGroupQuietly(ToggleGroup* group);
    void ShowGraphic();

    bool isOn_ = false;
    ToggleGroup* group_ = nullptr;
};

class ToggleGroup : public ComponentOf<ToggleGroup> {
  public:
    ToggleGroup() = default;
    // A copy starts without members; the copied toggles join it.
    ToggleGroup(const ToggleGroup& other);
    ToggleGroup& operator=(const ToggleGroup&) = delete;
    ~ToggleGroup() override;

    // On: tapping the toggle that is on turns it off, leaving none on.
    bool allowSwitchOff = false;

    const std::vector<Toggle*>& toggles() const { return toggles_; }
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    // Turns every member off, even when switching off is not allowed.
    void SetAllTogglesOff(bool notify = true);
    // Turns every member but `toggle` off.
    void NotifyToggleOn(Toggle* toggle, bool notify = true);
    // Without switching off, exactly one member is on: the first if none was.
    void EnsureValidState();

    void Start() override { EnsureValidState(); }
    void OnDestroy() override;

  private:
    friend class Toggle;
    void Release();

    std::vector<Toggle*> toggles_;
};

}  // namespace dw
