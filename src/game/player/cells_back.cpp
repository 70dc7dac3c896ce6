#include "game/player/cells_back.h"

#include <algorithm>
#include <memory>

#include "game/board/map_controller.h"
#include "game/player/player_manager.h"
#include "game/undo/command_manager.h"

namespace dw {

namespace {

// A cell of some map as it was before a move wrote into it.
struct CellBefore {
    MapController* map = nullptr;
    FloorInfo cell;
    bool levelStatus = true;  // the level definition's nowMapStatus of the cell
};

// A move record that also returns cells of other maps, or cells the move writes after its
// record was made, to what they were. They are written back first, so the wrapped record has
// the last word on any cell both name.
class CellsBackCommand : public BaseCommand {
  public:
    CellsBackCommand(std::shared_ptr<BaseCommand> inner, std::vector<CellBefore> cells)
        : inner_(std::move(inner)), cells_(std::move(cells)) {}

    void RevocationCommand() override {
        for (const CellBefore& before : cells_) {
            FloorInfo* live = before.map ? before.map->Find(before.cell.X, before.cell.Y) : nullptr;
            if (!live) continue;
            *live = before.cell;
            if (CreateFloorInfo* record = before.map->LevelCell(before.cell.X, before.cell.Y))
                record->nowMapStatus = before.levelStatus;
        }
        if (inner_) inner_->RevocationCommand();
        // The undo itself saves the map the player is back in; any other map written here is
        // saved now, once its nodes are home again.
        auto* pm = PlayerManager::Instance();
        if (!pm) return;
        MapController* now = pm->nowMap;
        std::vector<MapController*> saved;
        for (const CellBefore& before : cells_) {
            MapController* map = before.map;
            if (!map || map == now || std::find(saved.begin(), saved.end(), map) != saved.end()) continue;
            saved.push_back(map);
            pm->nowMap = map;
            pm->InitInfo();
            pm->SaveNowSceneAllTreeData();
        }
        pm->nowMap = now;
        if (!saved.empty()) pm->InitInfo();
    }

  private:
    std::shared_ptr<BaseCommand> inner_;
    std::vector<CellBefore> cells_;
};

bool LevelStatusOf(MapController* map, int row, int col) {
    const CreateFloorInfo* record = map ? map->LevelCell(row, col) : nullptr;
    return !record || record->nowMapStatus;
}

}  // namespace

void RecordCellsBackOnUndo(const std::vector<std::pair<MapController*, FloorInfo>>& cells) {
    auto* commands = CommandManager::Instance();
    if (!commands || commands->commandStack.empty() || cells.empty()) return;
    std::vector<CellBefore> before;
    for (const auto& [map, cell] : cells) before.push_back({map, cell, LevelStatusOf(map, cell.X, cell.Y)});
    auto& top = commands->commandStack.back();
    top = std::make_shared<CellsBackCommand>(std::move(top), std::move(before));
}

}  // namespace dw
