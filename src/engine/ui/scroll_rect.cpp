/*
 * Scrolls a content rectangle behind a viewport by changing the content's anchoredPosition. Bounds
 * measures both in the viewport's own space, shifts are worked out there, and MoveContent converts
 * them to the space of the content's parent. Drag does nothing until BeginDrag has stored the
 * starting pointer and content positions, from which each later move is measured.
 */
#include "engine/ui/scroll_rect.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace dw {

namespace {
// Content larger than the view by no more than this counts as fitting; the test also keeps the
// divisor in normalizedPosition away from zero.
constexpr float kFit = 1e-3f;
}

RectTransform* ScrollRect::View() const {
    if (viewport) return viewport;
    return node() ? node()->GetComponent<RectTransform>() : nullptr;
}

bool ScrollRect::Bounds(Vec2& contentMin, Vec2& contentMax, Vec2& viewMin, Vec2& viewMax) const {
    const RectTransform* view = View();
    if (!content || !content->node() || !view || !view->node()) return false;
    const UiLayout viewLayout = LayoutOf(*view->node());
    const UiLayout contentLayout = LayoutOf(*content->node());
    if (!viewLayout.valid() || viewLayout.canvas != contentLayout.canvas) return false;
    // Canvas space is the common ground between the two nodes, which is why they must share a root
    // canvas.
    const Mat4 toView = glm::inverse(viewLayout.toCanvas);
    const UiCorners corners = contentLayout.CanvasCorners();
    contentMin = contentMax = Vec2(toView * Vec4(corners[0], 0.0f, 1.0f));
    for (const Vec2& c : corners) {
        const Vec2 p(toView * Vec4(c, 0.0f, 1.0f));
        contentMin = glm::min(contentMin, p);
        contentMax = glm::max(contentMax, p);
    }
    viewMin = viewLayout.rect.min();
    viewMax = viewLayout.rect.max();
    return true;
}

Vec2 ScrollRect::normalizedPosition() const {
    Vec2 cMin, cMax, vMin, vMax;
    if (!Bounds(cMin, cMax, vMin, vMax)) return Vec2(0.0f);
    Vec2 out(0.0f);
    for (int a = 0; a < 2; ++a) {
        const float hidden = (cMax[a] - cMin[a]) - (vMax[a] - vMin[a]);
        // With a view from 0 to 100 and content from -50 to 250, hidden is 200 and the position is
        // 50 / 200 = 0.25.
        if (hidden > kFit) out[a] = (vMin[a] - cMin[a]) / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 position) {
    Vec2 cMin, cMax, vMin, vMax;
    if (!Bounds(cMin, cMax, vMin, vMax)) return;
    Vec2 delta(0.0f);
    for (int a = 0; a < 2; ++a) {
        const float hidden = (cMax[a] - cMin[a]) - (vMax[a] - vMin[a]);
        // The inverse of normalizedPosition: in the same example, position 0.5 wants the content's
        // minimum at -100, so delta is -100 + 50 = -50.
        if (hidden > kFit) delta[a] = (vMin[a] - position[a] * hidden) - cMin[a];
    }
    if (delta == Vec2(0.0f)) return;
    MoveContent(delta);
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedPosition({x, normalizedPosition().y});
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetNormalizedPosition({normalizedPosition().x, y});
}

void ScrollRect::MoveContent(Vec2 delta) {
    const RectTransform* view = View();
    Node* parent = content && content->node() ? content->node()->parent() : nullptr;
    if (!view || !view->node() || !parent) return;
    // anchoredPosition is in the content's parent space, which need not be the viewport's.
    const Mat4 viewToParent = glm::inverse(LayoutOf(*parent).toCanvas) * LayoutOf(*view->node()).toCanvas;
    // The w of 0 leaves out translation, because delta is a displacement and not a point.
    content->anchoredPosition += Vec2(viewToParent * Vec4(delta, 0.0f, 0.0f));
}

void ScrollRect::ClampContent() {
    Vec2 cMin, cMax, vMin, vMax;
    if (!Bounds(cMin, cMax, vMin, vMax)) return;
    Vec2 delta(0.0f);
    for (int a = 0; a < 2; ++a) {
        if ((cMax[a] - cMin[a]) - (vMax[a] - vMin[a]) <= kFit) continue;
        // Content larger than the view can leave a gap on one side at most. Content from 10 to 310
        // in a view from 0 to 100 moves by -10.
        if (cMin[a] > vMin[a])
            delta[a] = vMin[a] - cMin[a];
        else if (cMax[a] < vMax[a])
            delta[a] = vMax[a] - cMax[a];
    }
    if (delta != Vec2(0.0f)) MoveContent(delta);
}

void ScrollRect::BeginDrag(Vec2 screenPoint) {
    const RectTransform* view = View();
    if (!content || !view || !view->node()) return;
    const std::optional<Vec2> p = ScreenToLocalPoint(*view->node(), screenPoint);
    if (!p) return;
    dragging_ = true;
    dragStartPointer = *p;
    dragStartContent = content->anchoredPosition;
}

void ScrollRect::Drag(Vec2 screenPoint) {
    if (!dragging_ || !content) return;
    const RectTransform* view = View();
    const std::optional<Vec2> p =
        view && view->node() ? ScreenToLocalPoint(*view->node(), screenPoint) : std::nullopt;
    Vec2 cMin, cMax, vMin, vMax;
    if (!p || !Bounds(cMin, cMax, vMin, vMax)) return;
    Vec2 delta = *p - dragStartPointer;
    const bool axisOn[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a)
        if (!axisOn[a] || (cMax[a] - cMin[a]) - (vMax[a] - vMin[a]) <= kFit) delta[a] = 0.0f;
    const Vec2 before = content->anchoredPosition;
    // Each move restarts from the position at the start of the drag, so rounding and clamped
    // overshoot do not build up. The bounds read above predate this reset, but only their sizes
    // are used; ClampContent measures again.
    content->anchoredPosition = dragStartContent;
    MoveContent(delta);
    ClampContent();
    if (content->anchoredPosition != before) onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::EndDrag() {
    dragging_ = false;
}

void ScrollRect::OnCloned(const NodeMap& map) {
    // A copied component still points at the original's rectangles until they are remapped.
    content = ui_detail::Remap(content, map);
    viewport = ui_detail::Remap(viewport, map);
}

}  // namespace dw
