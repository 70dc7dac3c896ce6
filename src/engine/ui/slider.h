// A slider: a value between a minimum and a maximum, shown by a fill growing from the left and
// set by pressing or dragging along it.
#pragma once

#include "engine/math.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace dw {

class RectTransform;

class Slider : public SelectableOf<Slider> {
  public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    // Optional: the fill stretches from the left to the value, the handle sits at it.
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
    UiEvent<float> onValueChanged;

    // Always within [minValue, maxValue] (and whole when wholeNumbers).
    float value() const { return Clamp(value_); }
    // Clamps, moves the fill and handle, and tells the listeners if the value changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // The value as a fraction of the range.
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    // The value under a screen point along the slider's rectangle (pointer press and drag).
    // Returns false when the slider is not interactable or the point cannot be placed.
    bool SetFromScreenPoint(Vec2 screenPoint);

    void OnCloned(const NodeMap& map) override;

  private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();

    float value_ = 0.0f;
};

}  // namespace dw
