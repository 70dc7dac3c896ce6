#include "game/player/player_manager.h"

#include "engine/log.h"
#include "engine/world.h"
#include "game/board/map_controller.h"

namespace dw {

namespace {

// A log lying on land, small or big, along either axis.
bool IsLyingLog(FloorType type) {
    return type == FloorType::HorizontalSmallTrunk || type == FloorType::VerticalSmallTrunk ||
           type == FloorType::HorizontalBigTrunk || type == FloorType::VerticalBigTrunk;
}

}  // namespace

void PlayerManager::InitInfo() {
    centralAxisData.clear();
    centralAxisFloorInfo.clear();
    trunkData.clear();
    trunkFloorInfo.clear();
    raftEffectData.clear();
    raftEffectFloorInfo.clear();
    if (!nowMap || !nowMap->nowLevelData) return;
    World& world = World::Get();
    auto& rows = nowMap->nowLevelData->allFloor;
    for (int i = 0; i < static_cast<int>(rows.size()) && i < nowMap->x; ++i) {
        auto& row = rows[i].nowRow;
        for (int j = 0; j < static_cast<int>(row.size()) && j < nowMap->y; ++j) {
            const CreateFloorInfo& record = row[j];
            if (!IsTreeType(record.defaultFloorType)) continue;
            FloorInfo* cell = &nowMap->At(i, j);
            // The cell's own tree is the one built on it; another tree's log may lie there now.
            Node* tree = cell->DefaultTarget ? cell->DefaultTarget : cell->Target;
            Node* axis = tree ? tree->FindChild("CentralAxis") : nullptr;
            // A pivot that has left its tree (onto a raft) is found by its saved path; one that
            // is home again after an undo is found in its tree, whatever the last save said.
            if (!axis && record.centralAxisParent.isUpdate) {
                axis = world.FindByPath(record.centralAxisParent.parent);
                if (!axis)
                    Log::Warning("Saved tree node '" + record.centralAxisParent.parent +
                                 "' is not in the scene");
            }
            if (!axis) continue;
            centralAxisData.push_back(axis);
            centralAxisFloorInfo.push_back(cell);
            for (auto& piece : axis->children()) {
                trunkData.push_back(piece.get());
                trunkFloorInfo.push_back(cell);
                if (Node* effects = piece->GetChild(0)) {
                    raftEffectData.push_back(effects);
                    raftEffectFloorInfo.push_back(cell);
                }
            }
        }
    }
}

void PlayerManager::SeatOnCell(MapController* map, int x, int y) {
    nowMap = map;
    nowX = x;
    nowY = y;
    InitInfo();
    // A player who quit standing on a raft, a log or a stump stands on it again.
    SetStandingFlagsFromCell();
    const FloorType under = map->InGrid(x, y) ? map->At(x, y).Type : FloorType::Water;
    float height = under == FloorType::Stump ? 0.75f : 0.5f;
    // Only a climb from a stump puts the player on a log on land, and the climb keeps the
    // stump's flag: a step further along goes on over the logs, at the climb's height.
    const bool logOnStump =
        under == FloorType::HorizontalStumpTrunk || under == FloorType::VerticalStumpTrunk;
    if (isTrunk || logOnStump) {
        isStump = isTrunk = true;
        height = logOnStump ? 0.75f : 0.9f;
    }
    const Vec3 origin = map->node()->position();
    node()->SetLocalPosition({origin.x + y, origin.y + height, origin.z + x});
}

void PlayerManager::SetStandingFlagsFromCell() {
    const FloorInfo* cell = nowMap ? nowMap->Find(nowX, nowY) : nullptr;
    const FloorType type = cell ? cell->Type : FloorType::Water;
    isStump = type == FloorType::Stump;
    isRaft = type == FloorType::Raft;
    isHorizontalWaterTrunk = type == FloorType::HorizontalWaterTrunk;
    isVerticalWaterTrunk = type == FloorType::VerticalWaterTrunk;
    isTrunk = IsLyingLog(type);
}

void PlayerManager::RestoreStandingFlagsFromCell() {
    const FloorInfo* cell = nowMap ? nowMap->Find(nowX, nowY) : nullptr;
    const FloorType type = cell ? cell->Type : FloorType::Water;
    if (type != FloorType::Stump && !IsLyingLog(type)) {
        SetStandingFlagsFromCell();
        return;
    }
    // A player who climbed from a stump onto a log stands on both; only a raft or a floating log
    // under the player contradicts the cell.
    if (type == FloorType::Stump) isStump = true;
    if (IsLyingLog(type)) isTrunk = true;
    isRaft = isHorizontalWaterTrunk = isVerticalWaterTrunk = false;
}

}  // namespace dw
