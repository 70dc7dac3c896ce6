/*
 * Turns a map node's child cell nodes into a flat grid of live cells, and finds a cell's saved
 * record or the map that owns a node. The grid size x and y must be set before Init, which sizes
 * and indexes the grid by them.
 */
#include "game/board/map_controller.h"

#include "engine/log.h"
#include "game/board/cell_components.h"

namespace dw {

CreateFloorInfo* MapController::LevelCell(int row, int col) {
    // Bounds come from the definition's own rows, not from x and y, so rows of unequal length are
    // handled.
    if (!nowLevelData || row < 0 || row >= static_cast<int>(nowLevelData->allFloor.size())) return nullptr;
    auto& cells = nowLevelData->allFloor[row].nowRow;
    return col >= 0 && col < static_cast<int>(cells.size()) ? &cells[col] : nullptr;
}

MapController* OwningMap(Node* n) {
    for (; n; n = n->parent())
        if (auto* map = n->GetComponent<MapController>()) return map;
    return nullptr;
}

void MapController::Init() {
    // Negative sides count as 0, giving an empty grid.
    map.assign(static_cast<size_t>(std::max(x, 0)) * std::max(y, 0), FloorInfo{});
    for (int i = 0; i < x; ++i)
        for (int j = 0; j < y; ++j) {
            FloorInfo& cell = At(i, j);
            cell.X = i;
            cell.Y = j;
        }
    for (auto& child : node()->children()) {
        auto* c = child->GetComponent<FloorController>();
        if (!c) continue;
        if (!InGrid(c->x, c->y)) {
            Log::Warning("Cell node '" + child->name() + "' of map '" + node()->name() +
                         "' lies outside the grid");
            continue;
        }
        c->defaultPos = child->localPosition();
        Node* content = child->childCount() > 0 ? child->GetChild(0) : nullptr;
        // If two cell nodes share coordinates, the later child wins.
        At(c->x, c->y) = FloorInfo{c->x, c->y, c->type, content, content, c->defaultType, true};
    }
}

}  // namespace dw
