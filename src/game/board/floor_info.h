// One cell of a map at run time, and the tests on groups of floor types that the rules share.
#pragma once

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

// SmallTree and BigTree: 3 and 7 are the only types that read 7 with bit value 4 set.
constexpr bool IsTreeType(FloorType t) {
    return (static_cast<int>(t) | 4) == 7;
}

// Logs whose cell points at the root of the tree they came from.
constexpr bool IsLogType(FloorType t) {
    switch (t) {
        case FloorType::HorizontalSmallTrunk:
        case FloorType::VerticalSmallTrunk:
        case FloorType::StandTrunk:
        case FloorType::HorizontalBigTrunk:
        case FloorType::VerticalBigTrunk:
        case FloorType::HorizontalWaterTrunk:
        case FloorType::VerticalWaterTrunk:
        case FloorType::HorizontalStumpTrunk:
        case FloorType::VerticalStumpTrunk:
            return true;
        default:
            return false;
    }
}

// Raft and the two floating logs.
constexpr bool IsFloatingType(FloorType t) {
    return t == FloorType::Raft || t == FloorType::HorizontalWaterTrunk || t == FloorType::VerticalWaterTrunk;
}

}  // namespace dw
