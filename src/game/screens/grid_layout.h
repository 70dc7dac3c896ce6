// Lays a node's active children out in a grid from its top-left corner (top-right for
// right-to-left reading), row by row, as a layout group does; inactive children leave no gap.
#pragma once

#include "engine/math.h"
#include "engine/node.h"

namespace dw {

class GridLayout : public ComponentOf<GridLayout> {
  public:
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    int columns = 1;
    bool rightToLeft = false;
    // A last row with fewer children than columns sits in the middle of its line, so a row
    // of rewards with one left out shows no gap at its end.
    bool centresShortRow = false;

    void Update() override;
    // Places the children now (the frame loop does it every frame).
    void Arrange();
};

// Lays a node's shown children out in one row that ends at the side its rectangle is pinned
// to (its pivot's side), in child order: a row in a right corner ends with its last child in
// that corner, and mirrored into the left corner it still reads from the right. A child that
// is inactive or scaled to nothing leaves no gap, so the row closes up round a hidden button.
class CornerRow : public ComponentOf<CornerRow> {
  public:
    float step = 100.0f;  // from one child's edge to the next one's
    float margin = 0.0f;  // from the row's side to the nearest child

    void Update() override;
    void Arrange();
};

}  // namespace dw
