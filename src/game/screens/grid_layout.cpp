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
    int slot = 0;
    for (auto& child : node()->children()) {
        if (!child->activeSelf()) continue;
        auto* rect = child->GetComponent<RectTransform>();
        if (!rect) continue;
        const int row = slot / perRow, column = slot % perRow;
        rect->SetAnchors(Vec2(side, 1), Vec2(side, 1));
        rect->SetPivot(Vec2(side, 1));
        rect->SetSizeDelta(cellSize);
        rect->SetAnchoredPosition(
            Vec2(step * column * (cellSize.x + spacing.x), -row * (cellSize.y + spacing.y)));
        ++slot;
    }
}

}  // namespace dw
