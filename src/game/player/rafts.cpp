// Pushing off from a raft across open water.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

#include "engine/tween/tweens.h"
#include "game/board/cell_components.h"
#include "game/board/game_manager.h"
#include "game/board/map_controller.h"
#include "game/player/cells_back.h"
#include "game/player/directions.h"
#include "game/player/move_context.h"
#include "game/player/player_manager.h"

namespace dw {

namespace {

// The grid cell of `map` under a world position, which may lie outside its grid.
std::pair<int, int> GridCellAt(const MapController& map, const Vec3& world) {
    const Vec3 origin = map.node()->position();
    return {static_cast<int>(std::lround(world.z - origin.z)),
            static_cast<int>(std::lround(world.x - origin.x))};
}

// Whether every map whose grid holds the world cell has open water there; `held` tells whether
// any grid holds it at all.
bool OpenWaterAt(const Vec3& world, bool& held) {
    held = false;
    auto* gm = GameManager::Instance();
    if (!gm || !gm->levelParent) return false;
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

// The first map whose grid holds the world cell and has something other than open water there.
MapController* MapBlockingAt(const Vec3& world) {
    auto* gm = GameManager::Instance();
    if (!gm || !gm->levelParent) return nullptr;
    for (const auto& child : gm->levelParent->children()) {
        auto* map = child->GetComponent<MapController>();
        if (!map) continue;
        auto [row, col] = GridCellAt(*map, world);
        if (map->InGrid(row, col) && map->At(row, col).Type != FloorType::Water) return map;
    }
    return nullptr;
}

// Any map whose grid holds both world cells.
MapController* MapHolding(const Vec3& a, const Vec3& b) {
    auto* gm = GameManager::Instance();
    if (!gm || !gm->levelParent) return nullptr;
    for (const auto& child : gm->levelParent->children()) {
        auto* map = child->GetComponent<MapController>();
        if (!map) continue;
        auto [ar, ac] = GridCellAt(*map, a);
        auto [br, bc] = GridCellAt(*map, b);
        if (map->InGrid(ar, ac) && map->InGrid(br, bc)) return map;
    }
    return nullptr;
}

// Where a glide ends: the map that takes the raft in, the player's and the leading cell in its
// grid, and how many cells the raft travels.
struct GlideEnd {
    MapController* map = nullptr;
    int restX = 0, restY = 0, leadX = 0, leadY = 0;
    int cells = 0;
};

// The raft glides over open water and stops on the last open-water cell before the first cell
// that is not open water: land, a floating trunk, another raft, of any map. Open sea that no grid
// holds is no place to go.
std::optional<GlideEnd> FindGlideEnd(const Vec3& playerCell, const GridStep& travel, int rayDistance) {
    constexpr int kFarthest = 100;
    const Vec3 step(static_cast<float>(travel.col), 0.0f, static_cast<float>(travel.row));
    for (int k = 1 + rayDistance; k <= rayDistance + kFarthest; ++k) {
        const Vec3 ahead = playerCell + step * static_cast<float>(k);
        bool held = false;
        if (OpenWaterAt(ahead, held)) continue;
        if (!held) return std::nullopt;
        GlideEnd end;
        end.cells = k - 1 - rayDistance;
        if (end.cells <= 0) return std::nullopt;
        const Vec3 lead = playerCell + step * static_cast<float>(k - 1);
        const Vec3 rest = playerCell + step * static_cast<float>(end.cells);
        end.map = MapBlockingAt(ahead);
        if (end.map) {
            auto [lr, lc] = GridCellAt(*end.map, lead);
            auto [rr, rc] = GridCellAt(*end.map, rest);
            if (!end.map->InGrid(lr, lc) || !end.map->InGrid(rr, rc)) end.map = nullptr;
        }
        if (!end.map) end.map = MapHolding(lead, rest);
        if (!end.map) return std::nullopt;
        std::tie(end.leadX, end.leadY) = GridCellAt(*end.map, lead);
        std::tie(end.restX, end.restY) = GridCellAt(*end.map, rest);
        return end;
    }
    return std::nullopt;
}

// A raft resting on a map's cell belongs to that map when its trees grew there; a reset of the
// map then takes it home. Anywhere else it is a foreign object the reset leaves alone.
void MarkRaftCell(MapController& map, FloorInfo& cell, bool native) {
    cell.NowMapStatus = native;
    if (CreateFloorInfo* record = map.LevelCell(cell.X, cell.Y)) record->nowMapStatus = native;
}

// The raft has come to rest: the map it left is saved, the raft is written into the cells where
// it rests, the map it rests in is saved, and the camera comes to that map.
void ArriveAfterGlide(PlayerManager& pm, Node* raft, const GlideEnd& glide) {
    auto* gm = GameManager::Instance();
    pm.SaveLevelAnim(0);
    pm.nowMap = glide.map;
    pm.nowX = glide.restX;
    pm.nowY = glide.restY;
    FloorInfo& rest = glide.map->At(glide.restX, glide.restY);
    FloorInfo& lead = glide.map->At(glide.leadX, glide.leadY);
    const bool native = OwningMap(raft) == glide.map;
    for (FloorInfo* cell : {&rest, &lead}) {
        cell->Type = FloorType::Raft;
        cell->Target = raft;
        MarkRaftCell(*glide.map, *cell, native);
    }
    pm.InitInfo();
    // The map the raft reaches is unlocked before its save, so that a restart keeps it so.
    const bool firstVisit = glide.map->nowLevelData && !glide.map->nowLevelData->levelIsUnlock;
    if (firstVisit) pm.ClearForOrWar();
    pm.SaveLevelAnim(0);
    if (!gm) return;
    gm->SetPlayerNowInfo(pm.nowX, pm.nowY, glide.map->mapName());
    DoLocalMove(gm->node(), glide.map->centerPoint, 0.3)
        ->SetEase(Ease::Linear)
        ->OnComplete([&pm, gm, firstVisit] {
            if (!firstVisit) pm.ClearForOrWar();
            gm->playerIsMove = true;
        });
}

}  // namespace

void PlayerManager::PushRaft(MoveContext& context) {
    auto* gm = GameManager::Instance();
    MapController* map = context.map;
    const int x = context.playerX, y = context.playerY;
    if (!gm || !map || !map->InGrid(x, y)) return;
    const GridStep push = context.Step();
    const GridStep travel{-push.row, -push.col};  // the raft travels away from what it pushes against

    // A look past the grid's edge sees a rock, so a raft at the edge does not move.
    const int rayDistance = GetTargetFloorType(context, -2).Type == FloorType::Raft ? 1 : 0;
    if (GetTargetFloorType(context, -(2 + rayDistance)).Type != FloorType::Water) return;

    const Vec3 playerCell =
        map->node()->position() + Vec3(static_cast<float>(y), 0.0f, static_cast<float>(x));
    const std::optional<GlideEnd> end = FindGlideEnd(playerCell, travel, rayDistance);
    if (!end) return;

    FloorInfo& playerCellInfo = map->At(x, y);
    Node* raft = playerCellInfo.Target;
    Node* axis = raft ? raft->FindChild("CentralAxis") : nullptr;
    if (!axis) return;
    FloorInfo* leading = rayDistance ? map->Find(x + travel.row, y + travel.col) : nullptr;
    MapController* landMap = end->map;

    gm->playerIsMove = false;

    MoveRecorder& recorder = context.Record();
    recorder.AddNode(axis);
    recorder.AddNode(gm->node());
    recorder.AddBefore(playerCellInfo);
    if (leading) recorder.AddBefore(*leading);
    ExecuteTreeCommand(context, true);
    std::vector<std::pair<MapController*, FloorInfo>> restBefore{
        {landMap, landMap->At(end->restX, end->restY)}};
    if (rayDistance) restBefore.push_back({landMap, landMap->At(end->leadX, end->leadY)});
    RecordCellsBackOnUndo(restBefore);

    for (FloorInfo* left : {&playerCellInfo, leading}) {
        if (!left) continue;
        left->Type = FloorType::Water;
        left->DefaultType = FloorType::Water;
    }

    const Vec3 by = Vec3(static_cast<float>(travel.col), 0.0f, static_cast<float>(travel.row)) *
                    static_cast<float>(end->cells);
    const double seconds = end->cells * 0.4;
    DoMove(axis, by, seconds)->SetRelative()->SetEase(Ease::Linear);
    DoMove(node(), by, seconds)->SetRelative()->SetEase(Ease::Linear);
    DoMove(gm->node(), by, seconds)
        ->SetRelative()
        ->SetEase(Ease::Linear)
        ->OnComplete([this, raft, glide = *end] { ArriveAfterGlide(*this, raft, glide); });
}

}  // namespace dw
