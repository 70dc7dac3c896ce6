#include "game/player/player_manager.h"

#include "engine/log.h"
#include "engine/world.h"
#include "game/board/map_controller.h"

namespace dw {

void PlayerManager::InitInfo() {
    centralAxisData.clear();
    centralAxisFloorInfo.clear();
    trunkData.clear();
    trunkFloorInfo.clear();
    raftEffectData.clear();
    raftEffectFloorInfo.clear();
    if (!nowMap || !nowMap->nowLevelData) return;
    World& world = World::Get();
    // A saved path that no longer resolves is skipped rather than kept as a null entry.
    auto addByPath = [&](std::vector<Node*>& nodes, std::vector<FloorInfo*>& cells, const std::string& path,
                         FloorInfo* cell) {
        if (Node* n = world.FindByPath(path)) {
            nodes.push_back(n);
            cells.push_back(cell);
        } else {
            Log::Warning("Saved tree node '" + path + "' is not in the scene");
        }
    };
    auto& rows = nowMap->nowLevelData->allFloor;
    for (int i = 0; i < static_cast<int>(rows.size()) && i < nowMap->x; ++i) {
        auto& row = rows[i].nowRow;
        for (int j = 0; j < static_cast<int>(row.size()) && j < nowMap->y; ++j) {
            const CreateFloorInfo& c = row[j];
            if (!IsTreeType(c.defaultFloorType)) continue;
            FloorInfo* cell = &nowMap->At(i, j);
            if (c.centralAxisParent.isUpdate) {
                addByPath(centralAxisData, centralAxisFloorInfo, c.centralAxisParent.parent, cell);
                addByPath(trunkData, trunkFloorInfo, c.trunk1Parent.parent, cell);
                addByPath(raftEffectData, raftEffectFloorInfo, c.trunk1EffectParent.parent, cell);
                if (c.trunk2Parent.isUpdate) {
                    addByPath(trunkData, trunkFloorInfo, c.trunk2Parent.parent, cell);
                    addByPath(raftEffectData, raftEffectFloorInfo, c.trunk2EffectParent.parent, cell);
                }
                continue;
            }
            Node* axis = cell->Target ? cell->Target->FindChild("CentralAxis") : nullptr;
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

}  // namespace dw
