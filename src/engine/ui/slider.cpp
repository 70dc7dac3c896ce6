/*
 * Keeps a slider's value, places its fill and handle by their anchors, and turns a screen point
 * into a value. The setters all end in Set, which clamps, updates the visuals and only then calls
 * the listeners, so they see the widget already moved.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace dw {

float Slider::Clamp(float v) const {
    // std::clamp needs its bounds in order, so a reversed range is sorted first.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    // Read through value(), which applies the current limits: if 5 is stored and maxValue has
    // dropped to 3, setting 4 gives 3 before and after, and no event.
    const float before = value();
    value_ = Clamp(v);
    UpdateVisuals();
    if (notify && value_ != before) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero.
    if (maxValue == minValue) return 0.0f;
    return (value() - minValue) / (maxValue - minValue);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    if (fillRect) {
        fillRect->anchorMin = Vec2(0.0f, 0.0f);
        fillRect->anchorMax = Vec2(n, 1.0f);
    }
    if (handleRect) {
        handleRect->anchorMin = Vec2(n, 0.0f);
        handleRect->anchorMax = Vec2(n, 1.0f);
    }
}

bool Slider::SetFromScreenPoint(Vec2 screenPoint) {
    if (!IsInteractable()) return false;
    const std::optional<Vec2> local = ScreenToLocalPoint(*node(), screenPoint);
    const RectTransform* rt = node()->GetComponent<RectTransform>();
    if (!local || !rt) return false;
    const UiRect r = rt->LocalRect();
    if (r.width <= 0) return false;
    // r.x is the left edge relative to the pivot: with width 200 and pivot 0.5, a local x of 50
    // gives (50 + 100) / 200 = 0.75.
    SetNormalizedValue((local->x - r.x) / r.width);
    return true;
}

void Slider::OnCloned(const NodeMap& map) {
    Selectable::OnCloned(map);
    fillRect = ui_detail::Remap(fillRect, map);
    handleRect = ui_detail::Remap(handleRect, map);
}

}  // namespace dw
