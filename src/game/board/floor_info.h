// One cell of a map at run time.
#pragma once

#include "game/board/floor_traits.h"
#include "game/board/level_data.h"

namespace dw {

class Node;

// The cell style saved under a raft or a floating log: its tile keeps the cell in the grid.
constexpr int kFloatingStyle = 10;

struct FloorInfo {
    int X = 0;  // row
    int Y = 0;  // column
    FloorType Type = FloorType::Water;
    Node* Target = nullptr;         // what stands on the cell now (a tree's root for tree and log cells)
    Node* DefaultTarget = nullptr;  // what stood there when the map was built
    FloorType DefaultType = FloorType::Water;
    bool NowMapStatus = true;  // false: the object on the cell belongs to another map
};

}  // namespace dw
