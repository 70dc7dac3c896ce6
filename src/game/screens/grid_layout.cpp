/*
 * Two components that rewrite the anchors, pivots and positions of their node's children on each
 * update, one as a grid and one as a single row. Neither remembers a placement between passes, so
 * a child that is hidden or shown is accounted for the next time Arrange runs. The grid also sets
 * each placed child's size, while the row leaves size and height alone.
 */
#include "game/screens/grid_layout.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"

namespace dw {

void GridLayout::Update() {
    Arrange();
}

void GridLayout::Arrange() {
    const int perRow = std::max(1, columns);
    const float side = rightToLeft ? 1.0f : 0.0f;
    const float step = rightToLeft ? -1.0f : 1.0f;
    auto placed = [](const Node& n) { return n.activeSelf() && n.GetComponent<RectTransform>(); };
    int count = 0;
    for (auto& child : node()->children()) count += placed(*child) ? 1 : 0;
    const int lastRow = (count - 1) / perRow, inLastRow = count - lastRow * perRow;
    // Seven children in eight columns, 140 wide and 14 apart, leave one place free, so the row
    // moves in by 154 * 0.5 = 77. A full row gives 0.
    const float shortRowShift =
        centresShortRow ? (perRow - inLastRow) * (cellSize.x + spacing.x) * 0.5f : 0.0f;
    int slot = 0;
    for (auto& child : node()->children()) {
        if (!placed(*child)) continue;
        auto* rect = child->GetComponent<RectTransform>();
        const int row = slot / perRow, column = slot % perRow;
        const float x = column * (cellSize.x + spacing.x) + (row == lastRow ? shortRowShift : 0.0f);
        rect->SetAnchors(Vec2(side, 1), Vec2(side, 1));
        rect->SetPivot(Vec2(side, 1));
        rect->SetSizeDelta(cellSize);
        rect->SetAnchoredPosition(Vec2(step * x, -row * (cellSize.y + spacing.y)));
        ++slot;
    }
}

}  // namespace dw

namespace dw {

namespace {

bool Shown(const Node& n) {
    return n.activeSelf() && n.localScale().x != 0.0f;
}

}  // namespace

void CornerRow::Update() {
    Arrange();
}

void CornerRow::Arrange() {
    const auto* own = node()->GetComponent<RectTransform>();
    const float side = own && own->pivot.x >= 0.5f ? 1.0f : 0.0f;
    const float away = side == 1.0f ? -1.0f : 1.0f;
    auto& children = node()->children();
    int slot = 0;  // counted from the side
    // Going backwards gives the last child slot 0, at the margin itself; earlier children follow,
    // one step further away each.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Node& child = **it;
        auto* rect = child.GetComponent<RectTransform>();
        if (!rect || !Shown(child)) continue;
        const float y = rect->anchorMin.y;
        rect->SetAnchors(Vec2(side, y), Vec2(side, y));
        rect->SetPivot(Vec2(side, 0.5f));
        rect->SetAnchoredPosition(Vec2(away * (margin + slot * step), rect->anchoredPosition.y));
        ++slot;
    }
}

}  // namespace dw
