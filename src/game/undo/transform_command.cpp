/*
 * Records what one move is about to change and writes it back when the move is undone. The
 * recording calls fill lists and single fields and, save for SetOwnMap, raise a flag for their
 * part; they belong before the move, since they capture the present state. RevocationCommand then
 * restores the map, the nodes, the raft effects, the cells and the player in that order, and a
 * part whose flag was not raised is left alone.
 */
#include "game/undo/transform_command.h"

#include "engine/log.h"
#include "game/board/game_manager.h"
#include "game/board/map_controller.h"
#include "game/common/base_utils.h"
#include "game/undo/undo_subject.h"

namespace dw {

// Raises no flag: the map matters only to RevocationFloorInfo, which otherwise falls back on the
// player's current map.
void TransformCommand::SetOwnMap(MapController* map) {
    ownMap = map;
}

void TransformCommand::GetPlayerInfo(int nowX, int nowY) {
    playerNowX = nowX;
    playerNowY = nowY;
    isRevocationPlayerInfo = true;
}

void TransformCommand::AddStanding(const StandingFlags& flags) {
    standing = flags;
    isRevocationStandingInfo = true;
}

void TransformCommand::AddLevel(MapController* map) {
    mapController = map;
    isRevocationLevelInfo = true;
}

// The four lists share one index, so each call appends to all of them, a null target included;
// RevocationTarget skips that entry later.
void TransformCommand::AddTarget(Node* target, const Vec3& position, const Vec3& rotate) {
    targetsParent.push_back(target ? target->parent() : nullptr);
    targets.push_back(target);
    positions.push_back(position);
    rotates.push_back(rotate);
    isRevocationMoveInfo = true;
}

void TransformCommand::AddTarget(const std::vector<Node*>& nodes) {
    for (Node* n : nodes)
        if (n) AddTarget(n, n->localPosition(), n->localEulerAngles());
    isRevocationMoveInfo = true;
}

void TransformCommand::AddRaftEffects(const std::vector<Node*>& effects) {
    for (Node* e : effects) {
        if (!e) continue;
        raftEffects.push_back(e);
        raftEffectIsShow.push_back(e->activeSelf());
    }
    isRevocationRaftInfo = true;
}

void TransformCommand::AddFloorInfo(const FloorInfo& curInfo, const FloorInfo& newInfo) {
    curFloorInfos.push_back(BaseUtils::GetNewFloorInfo(curInfo));
    newFloorInfos.push_back(BaseUtils::GetNewFloorInfo(newInfo));
    isRevocationFloorInfo = true;
}

void TransformCommand::AddFloorInfo(const std::vector<FloorInfo>& curInfos,
                                    const std::vector<FloorInfo>& newInfos) {
    for (const FloorInfo& c : curInfos) curFloorInfos.push_back(BaseUtils::GetNewFloorInfo(c));
    for (const FloorInfo& n : newInfos) newFloorInfos.push_back(BaseUtils::GetNewFloorInfo(n));
    isRevocationFloorInfo = true;
}

// Runs first, since the cells may fall back on the player's current map and RestorePlayerCell
// works on that map.
void TransformCommand::RevocationLevel() {
    if (!isRevocationLevelInfo) return;
    if (UndoSubject* player = UndoSubject::Current()) player->SetCurrentMap(mapController);
}

void TransformCommand::RevocationTarget() {
    if (!isRevocationMoveInfo) return;
    for (size_t i = 0; i < targets.size(); ++i) {
        Node* t = targets[i];
        if (!t || t->isDestroyed()) continue;
        if (Node* parent = targetsParent[i]; parent && parent != t->parent() && !parent->isDestroyed())
            t->SetParent(parent, true);
        // Local values are relative to the parent, so they are written after the node is back
        // under its old one.
        t->SetLocalPosition(positions[i]);
        t->SetLocalEulerAngles(rotates[i]);
    }
}

void TransformCommand::RevocationRaftEffects() {
    if (!isRevocationRaftInfo) return;
    for (size_t i = 0; i < raftEffects.size(); ++i)
        if (raftEffects[i] && !raftEffects[i]->isDestroyed()) raftEffects[i]->SetActive(raftEffectIsShow[i]);
}

void TransformCommand::RevocationFloorInfo() {
    if (!isRevocationFloorInfo) return;
    // The cells are the record's own map's; an older record without one writes into the map
    // the player is in.
    UndoSubject* player = UndoSubject::Current();
    MapController* map = ownMap ? ownMap : player ? player->CurrentMap() : nullptr;
    if (!map) return;
    auto restore = [map](const FloorInfo& s) {
        // Only the four fields below are written into the live cell; a cell that is not found ends
        // this call alone, and the others are still restored.
        FloorInfo* live = map->Find(s.X, s.Y);
        if (!live) {
            Log::Warning("An undo record names a cell outside the map; skipped");
            return;
        }
        live->Type = s.Type;
        live->DefaultType = s.DefaultType;
        live->Target = s.Target;
        live->DefaultTarget = s.DefaultTarget;
        // The child shows for the two tree types only, so undoing to BigTree switches it on and
        // undoing to another type switches it off.
        if (s.Target)
            if (Node* foliage = s.Target->FindChild("shuye"))
                foliage->SetActive(s.Type == FloorType::SmallTree || s.Type == FloorType::BigTree);
    };
    // Both lists hold states to write back. A cell named in both ends with the values from
    // newFloorInfos, written last.
    for (const FloorInfo& s : curFloorInfos) restore(s);
    for (const FloorInfo& s : newFloorInfos) restore(s);
}

void TransformCommand::RevocationPlayerInfo() {
    if (!isRevocationPlayerInfo) return;
    if (UndoSubject* player = UndoSubject::Current())
        player->RestorePlayerCell(playerNowX, playerNowY, isRevocationStandingInfo ? &standing : nullptr);
}

void TransformCommand::RevocationCommand() {
    RevocationLevel();
    RevocationTarget();
    RevocationRaftEffects();
    RevocationFloorInfo();
    RevocationPlayerInfo();
    if (auto* gm = GameManager::Instance())
        gm->SetPlayerNowInfo(
            playerNowX, playerNowY,
            isRevocationLevelInfo && mapController ? mapController->mapName() : std::string());
}

}  // namespace dw
