// A scrolling list: the content rectangle moves inside the viewport as the pointer drags it,
// and stays within its bounds. Put a RectMask on the viewport to clip what scrolls away.
#pragma once

#include "engine/math.h"
#include "engine/node.h"
#include "engine/ui/ui_event.h"

namespace dw {

class RectTransform;

class ScrollRect : public ComponentOf<ScrollRect> {
  public:
    RectTransform* content = nullptr;
    // Null: the ScrollRect's own rectangle.
    RectTransform* viewport = nullptr;
    bool horizontal = true;
    bool vertical = true;
    // Called with the normalized position whenever the content moves.
    UiEvent<Vec2> onValueChanged;

    // 0 shows the content's left (bottom) edge, 1 its right (top) edge; 0 on an axis where
    // the content fits the viewport.
    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 position);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);

    // A drag from the event system, in screen pixels: the content follows the pointer along
    // the enabled axes, held within the viewport.
    void BeginDrag(Vec2 screenPoint);
    void Drag(Vec2 screenPoint);
    void EndDrag();
    bool dragging() const { return dragging_; }

    void OnCloned(const NodeMap& map) override;

  private:
    RectTransform* View() const;
    // Content and view bounds in the viewport's own space.
    bool Bounds(Vec2& contentMin, Vec2& contentMax, Vec2& viewMin, Vec2& viewMax) const;
    // Moves the content by `delta` given in the viewport's space.
    void MoveContent(Vec2 delta);
    void ClampContent();

    bool dragging_ = false;
    Vec2 dragStartPointer{0.0f};  // in the viewport's space
    Vec2 dragStartContent{0.0f};  // content's anchoredPosition
};

}  // namespace dw
