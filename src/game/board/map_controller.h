// One island map: its grid of cells, built from the map node's cell nodes.
#pragma once

#include <string>
#include <vector>

#include "engine/node.h"
#include "game/board/floor_info.h"
#include "game/board/level_assets.h"

namespace dw {

class MapController : public ComponentOf<MapController> {
  public:
    int x = 0;                   // rows
    int y = 0;                   // columns
    std::vector<FloorInfo> map;  // row-major: [i, j] at i * y + j
    int playerDefaultX = 0;
    int playerDefaultY = 0;
    LevelAsset* nowLevelData = nullptr;
    Vec3 centerPoint{0.0f};  // world position of the middle cell, y = 0

    // Builds the grid from the child cell nodes. Cells without a node are open water.
    void Init();

    bool InGrid(int row, int col) const { return row >= 0 && row < x && col >= 0 && col < y; }
    // The live cell; the caller checks InGrid first.
    FloorInfo& At(int row, int col) { return map[static_cast<size_t>(row) * y + col]; }
    const FloorInfo& At(int row, int col) const { return map[static_cast<size_t>(row) * y + col]; }
    // The live cell, or null outside the grid.
    FloorInfo* Find(int row, int col) { return InGrid(row, col) ? &At(row, col) : nullptr; }

    // The level definition's record of a cell, or null when the definition has no such cell.
    CreateFloorInfo* LevelCell(int row, int col);

    const std::string& mapName() const { return node()->name(); }
};

// The map a node belongs to: the first map controller at or above it.
MapController* OwningMap(Node* n);

}  // namespace dw
