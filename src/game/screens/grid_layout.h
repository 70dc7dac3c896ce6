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

    void Update() override;
    // Places the children now (the frame loop does it every frame).
    void Arrange();
};

}  // namespace dw
