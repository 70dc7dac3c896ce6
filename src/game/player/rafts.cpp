// Pushing off from a raft across open water.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/physics.h"
#include "engine/tween/tweens.h"
#include "game/board/cell_components.h"
#include "game/board/game_manager.h"
#include "game/board/map_controller.h"
#include "game/player/directions.h"
#include "game/player/player_manager.h"
#include "game/scenes/world_templates.h"
#include "game/undo/command_manager.h"

namespace dw {

// Unlocks the current map and clears its fog (level_transfer.cpp).
void ClearForOrWarOf(PlayerManager& pm);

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
        for (const CellBefore& c : cells_) {
            FloorInfo* live = c.map ? c.map->Find(c.cell.X, c.cell.Y) : nullptr;
            if (!live) continue;
            *live = c.cell;
            if (LevelAsset* level = c.map->nowLevelData)
                if (c.cell.X < static_cast<int>(level->allFloor.size()) &&
                    c.cell.Y < static_cast<int>(level->allFloor[c.cell.X].nowRow.size()))
                    level->allFloor[c.cell.X].nowRow[c.cell.Y].nowMapStatus = c.levelStatus;
        }
        if (inner_) inner_->RevocationCommand();
        // The undo itself saves the map the player is back in; any other map written here is
        // saved now, once its nodes are home again.
        auto* pm = PlayerManager::Instance();
        if (!pm) return;
        MapController* now = pm->nowMap;
        std::vector<MapController*> saved;
        for (const CellBefore& c : cells_) {
            if (!c.map || c.map == now || std::find(saved.begin(), saved.end(), c.map) != saved.end())
                continue;
            saved.push_back(c.map);
            pm->nowMap = c.map;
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
    LevelAsset* level = map ? map->nowLevelData : nullptr;
    if (!level || row < 0 || row >= static_cast<int>(level->allFloor.size()) || col < 0 ||
        col >= static_cast<int>(level->allFloor[row].nowRow.size()))
        return true;
    return level->allFloor[row].nowRow[col].nowMapStatus;
}

// The grid cell of `map` under a world position, which may lie outside its grid.
std::pair<int, int> GridCellAt(const MapController& map, const Vec3& world) {
    const Vec3 origin = map.node()->position();
    return {static_cast<int>(std::lround(world.z - origin.z)),
            static_cast<int>(std::lround(world.x - origin.x))};
}

// Every map whose grid holds the world cell must have open water there, and at least one grid
// must hold it: a raft glides over water that belongs to some map, never through land.
bool OpenWaterAt(const Vec3& world) {
    auto* gm = GameManager::Instance();
    if (!gm || !gm->levelParent) return false;
    bool held = false;
    for (const auto& child : gm->levelParent->children()) {
        auto* map = child->GetComponent<MapController>();
        if (!map) continue;
        auto [row, col] = GridCellAt(*map, world);
        if (!map->InGrid(row, col)) continue;
        held = true;
        if (map->At(row, col).Type != FloorType::Water) return false;
    }
    return held;
}

}  // namespace

// Wraps the newest move record so that its undo also writes back `cells` (level_transfer.cpp
// uses it for the cells a map change copies into the new map).
void RecordCellsBackOnUndo(const std::vector<std::pair<MapController*, FloorInfo>>& cells) {
    auto* commands = CommandManager::Instance();
    if (!commands || commands->commandStack.empty() || cells.empty()) return;
    std::vector<CellBefore> before;
    for (const auto& [map, cell] : cells) before.push_back({map, cell, LevelStatusOf(map, cell.X, cell.Y)});
    auto& top = commands->commandStack.back();
    top = std::make_shared<CellsBackCommand>(std::move(top), std::move(before));
}

void PlayerManager::PushRaft() {
    auto* gm = GameManager::Instance();
    if (!gm || !nowMap || !nowMap->InGrid(nowX, nowY)) return;
    const GridStep push = StepOf(playerDirection);
    const GridStep s{-push.row, -push.col};  // the raft travels away from what it pushes against
    const int sigma = s.row + s.col;         // +1 towards increasing world coordinates
    const bool alongZ = s.row != 0;

    // A look past the grid's edge sees a rock, so a raft at the edge does not move.
    const int rayDistance = GetTargetFloorType(-2).Type == FloorType::Raft ? 1 : 0;
    if (GetTargetFloorType(-(2 + rayDistance)).Type != FloorType::Water) return;

    Node* ray = node()->FindChild("Ray");
    const Vec3 from = ray ? ray->position() : node()->position();
    const Vec3 travel(static_cast<float>(s.col), 0.0f, static_cast<float>(s.row));
    auto hit = Physics::Raycast(from, travel, 100.0f, kFloorMask);
    if (!hit || !hit->node) return;
    Node* tile = hit->node;
    auto* landMap = tile->parent() ? tile->parent()->GetComponent<MapController>() : nullptr;
    auto* landCell = tile->GetComponent<FloorController>();
    if (!landMap || !landCell) return;

    const Vec3 tilePos = tile->position(), playerPos = node()->position();
    const float gap = alongZ ? tilePos.z - playerPos.z : tilePos.x - playerPos.x;
    const float distance = std::round(gap) - static_cast<float>((1 + rayDistance) * sigma);
    const int steps = static_cast<int>(std::lround(std::fabs(distance)));

    // Where the raft comes to rest, in the grid of the map that owns the struck tile.
    const int restX = landCell->x - (1 + rayDistance) * s.row,
              restY = landCell->y - (1 + rayDistance) * s.col;
    const int leadX = restX + rayDistance * s.row, leadY = restY + rayDistance * s.col;
    if (!landMap->InGrid(restX, restY) || !landMap->InGrid(leadX, leadY)) return;

    // Every cell the leading end passes over, the resting cells among them, is open water.
    const Vec3 origin = nowMap->node()->position();
    for (int k = 1 + rayDistance; k <= rayDistance + steps; ++k) {
        const Vec3 world =
            origin + Vec3(static_cast<float>(nowY + k * s.col), 0.0f, static_cast<float>(nowX + k * s.row));
        if (!OpenWaterAt(world)) return;
    }

    FloorInfo& playerCell = nowMap->At(nowX, nowY);
    Node* raft = playerCell.Target;
    Node* axis = raft ? raft->FindChild("CentralAxis") : nullptr;
    if (!axis) return;
    FloorInfo* leading = rayDistance ? &nowMap->At(nowX + s.row, nowY + s.col) : nullptr;

    gm->playerIsMove = false;

    targets.push_back(axis);
    targets.push_back(gm->node());
    curFloorInfos.push_back(playerCell);
    if (leading) curFloorInfos.push_back(*leading);
    ExecuteTreeCommand(true);
    std::vector<std::pair<MapController*, FloorInfo>> restBefore{{landMap, landMap->At(restX, restY)}};
    if (rayDistance) restBefore.push_back({landMap, landMap->At(leadX, leadY)});
    RecordCellsBackOnUndo(restBefore);

    for (FloorInfo* left : {&playerCell, leading}) {
        if (!left) continue;
        left->Type = FloorType::Water;
        left->DefaultType = FloorType::Water;
    }

    const Vec3 by = travel * std::fabs(distance);
    const double seconds = std::fabs(distance) * 0.4;
    DoMove(axis, by, seconds)->SetRelative()->SetEase(Ease::Linear);
    DoMove(node(), by, seconds)->SetRelative()->SetEase(Ease::Linear);
    DoMove(gm->node(), by, seconds)
        ->SetRelative()
        ->SetEase(Ease::Linear)
        ->OnComplete([this, gm, raft, landMap, restX, restY, leadX, leadY] {
            SaveLevelAnim(0);
            nowMap = landMap;
            nowX = restX;
            nowY = restY;
            FloorInfo& rest = nowMap->At(restX, restY);
            FloorInfo& lead = nowMap->At(leadX, leadY);
            rest.Type = FloorType::Raft;
            lead.Type = FloorType::Raft;
            if (LevelAsset* level = nowMap->nowLevelData)
                if (leadX < static_cast<int>(level->allFloor.size()) &&
                    leadY < static_cast<int>(level->allFloor[leadX].nowRow.size())) {
                    CreateFloorInfo& def = level->allFloor[leadX].nowRow[leadY];
                    if (def.trunkInfoLevel != nowMap->mapName()) {
                        lead.NowMapStatus = false;
                        def.nowMapStatus = false;
                    }
                }
            rest.Target = raft;
            lead.Target = raft;
            InitInfo();
            SaveLevelAnim(0);
            gm->SetPlayerNowInfo(nowX, nowY, nowMap->mapName());
            DoLocalMove(gm->node(), nowMap->centerPoint, 0.3)->SetEase(Ease::Linear)->OnComplete([this, gm] {
                ClearForOrWarOf(*this);
                gm->playerIsMove = true;
            });
        });
}

}  // namespace dw
