// Writing the current map's state into its level definition and its save file.
#include "engine/save_writer.h"
#include "game/board/cell_components.h"
#include "game/board/game_manager.h"
#include "game/board/map_controller.h"
#include "game/persistence/config.h"
#include "game/player/player_manager.h"

namespace dw {

namespace {

// "R/M/C": the names from the scene root down to `node`, appended to `out`.
void AppendPath(const Node& node, std::string& out) {
    if (const Node* parent = node.parent()) {
        AppendPath(*parent, out);
        out += '/';
    }
    out += node.name();
}

// Writes the node's pose over `data`, whose strings keep their capacity from the previous save.
void WritePose(const Node& node, ObjectData& data) {
    data.position = node.position();
    data.rotation = node.eulerAngles();
    data.scale = node.localScale();
    data.nowScenePos.clear();
    if (const Node* parent = node.parent()) AppendPath(*parent, data.nowScenePos);
    data.parent.assign(data.nowScenePos);
    if (!data.parent.empty()) data.parent += '/';
    data.parent += node.name();
    data.isUpdate = true;
    data.isShow = node.activeSelf();
}

}  // namespace

void PlayerManager::SaveDataHandle(const std::vector<Node*>& nowData,
                                   const std::vector<FloorInfo*>& nowFloorInfo, TreeObjectType objectType) {
    if (!nowMap || !nowMap->nowLevelData) return;
    auto& rows = nowMap->nowLevelData->allFloor;
    for (size_t i = 0; i < nowData.size() && i < nowFloorInfo.size(); ++i) {
        Node* node = nowData[i];
        const FloorInfo* cell = nowFloorInfo[i];
        if (!node || !cell || cell->X < 0 || cell->X >= static_cast<int>(rows.size())) continue;
        auto& row = rows[cell->X].nowRow;
        if (cell->Y < 0 || cell->Y >= static_cast<int>(row.size())) continue;
        CreateFloorInfo& record = row[cell->Y];
        switch (objectType) {
            case TreeObjectType::CentralAxis:
                WritePose(*node, record.centralAxisParent);
                break;
            case TreeObjectType::Trunk:
                WritePose(*node, node->name() == "Top" ? record.trunk2Parent : record.trunk1Parent);
                break;
            case TreeObjectType::TrunkEffect: {
                const bool top = node->parent() && node->parent()->name() == "Top";
                WritePose(*node, top ? record.trunk2EffectParent : record.trunk1EffectParent);
                break;
            }
        }
    }
}

void PlayerManager::SaveNowSceneAllTreeData() {
    // The record feeds the save file; with saving switched off (the solver) it is not kept up.
    if (!nowMap || !nowMap->nowLevelData || !SaveWriter::Enabled()) return;
    if (auto* gm = GameManager::Instance()) gm->SetPlayerNowInfo(nowX, nowY, nowMap->mapName());
    SaveDataHandle(centralAxisData, centralAxisFloorInfo, TreeObjectType::CentralAxis);
    SaveDataHandle(trunkData, trunkFloorInfo, TreeObjectType::Trunk);
    SaveDataHandle(raftEffectData, raftEffectFloorInfo, TreeObjectType::TrunkEffect);

    LevelAsset& level = *nowMap->nowLevelData;
    for (int x = 0; x < nowMap->x && x < static_cast<int>(level.allFloor.size()); ++x) {
        auto& row = level.allFloor[x].nowRow;
        for (int y = 0; y < nowMap->y && y < static_cast<int>(row.size()); ++y) {
            const FloorInfo& cell = nowMap->At(x, y);
            CreateFloorInfo& d = row[y];
            d.floorType = cell.Type;
            if (d.defaultFloorType == FloorType::Article || d.defaultFloorType == FloorType::DreamFragment ||
                d.defaultFloorType == FloorType::UsedBox)
                d.defaultFloorType = cell.Type;
            // Logs and rafts, this map's own or carried in from another, name the tree they
            // came from, so that a restart links the cell to its tree again.
            if ((IsLogType(cell.Type) || cell.Type == FloorType::Raft) && cell.Target) {
                // The log's tree grew on a cell node of some map: that is where it came from.
                Node* treeCell = cell.Target->parent();
                auto* f = treeCell ? treeCell->GetComponent<FloorController>() : nullptr;
                if (f && treeCell->parent()) {
                    d.trunkInfoLevel = treeCell->parent()->name();
                    d.trunkInfoX = f->x;
                    d.trunkInfoY = f->y;
                    d.isOtherTrunk = true;
                }
            }
            if (IsFloatingType(cell.Type)) d.floorStyle = kFloatingStyle;
            // Open water again (a reset, an undo, a raft gone on) builds no tile on a restart.
            else if (cell.Type == FloorType::Water && d.floorStyle == kFloatingStyle)
                d.floorStyle = 0;
        }
    }
    Config::SaveLevelData(level, level.name);
}

void PlayerManager::SaveBeforeSceneEnds() {
    KillPlayerAnim();
    KillTrunkAnim();
    SaveNowSceneAllTreeData();
}

}  // namespace dw
