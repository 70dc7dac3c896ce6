// Resetting the current map, and carrying a cell's content into another map's grid.
#include <vector>

#include "engine/log.h"
#include "game/board/cell_components.h"
#include "game/board/game_manager.h"
#include "game/board/map_controller.h"
#include "game/player/move_context.h"
#include "game/player/player_manager.h"
#include "game/screens/cloud_anim_controller.h"

namespace dw {

Node* PlayerManager::TreeAxis(Node* tree) const {
    if (!tree) return nullptr;
    if (Node* axis = tree->FindChild("CentralAxis")) return axis;
    // The controller gathered every tree's pivot of this map while it was home.
    for (size_t k = 0; k < centralAxisData.size() && k < centralAxisFloorInfo.size(); ++k) {
        const FloorInfo* home = centralAxisFloorInfo[k];
        Node* axis = centralAxisData[k];
        if (home && axis && !axis->isDestroyed() && home->DefaultTarget == tree &&
            axis->name() == "CentralAxis")
            return axis;
    }
    return nullptr;
}

void PlayerManager::ResetCurrentMapAnim() {
    auto* gm = GameManager::Instance();
    if (!gm || !gm->playerIsMove) return;
    gm->playerIsMove = false;
    if (auto* clouds = CloudAnimController::Instance()) clouds->GetCloudAnim("");
    PlayerTimer(0.75f, [this] {
        if (auto* manager = GameManager::Instance()) manager->playerIsMove = true;
        ResetCurrentMap();
    });
}

namespace {

// The record of the whole map as it is now, so that one undo brings it back.
void RecordWholeMap(PlayerManager& pm, MoveContext& context, MapController& map) {
    MoveRecorder& recorder = context.Record();
    for (int x = 0; x < map.x; ++x)
        for (int y = 0; y < map.y; ++y) {
            const FloorInfo& cell = map.At(x, y);
            if (!cell.Target || !cell.NowMapStatus) continue;
            Node* axis = cell.Target->FindChild("CentralAxis");
            // A pivot away on a raft is recorded where it is, so undo puts it back there.
            if (!axis) {
                axis = pm.TreeAxis(cell.Target);
                recorder.AddNode(axis);
            }
            if (!axis) continue;
            for (auto& child : axis->children()) recorder.AddNode(child.get());
        }
    for (int x = 0; x < map.x; ++x)
        for (int y = 0; y < map.y; ++y) {
            const FloorInfo& cell = map.At(x, y);
            if (!cell.NowMapStatus || !cell.Target) continue;
            if (!IsFloatingType(cell.Type) && cell.Type == cell.DefaultType) continue;
            Node* axis = cell.Target->FindChild("CentralAxis");
            pm.SetFloorInfoCommand(context, axis ? axis : cell.Target, cell, cell);
        }
    pm.ExecuteTreeCommand(context, false);
}

// Ripples of this map's floating logs go.
void HideRipples(const PlayerManager& pm, const MapController& map) {
    for (Node* effect : pm.raftEffects) {
        if (!effect || effect->isDestroyed()) continue;
        auto* home = effect->GetComponent<FloorController>();
        if (!home && effect->parent()) home = effect->parent()->GetComponent<FloorController>();
        Node* homeNode = home && home->parent ? home->parent : effect;
        if (OwningMap(homeNode) == &map) effect->SetActive(false);
    }
}

// Log pieces that moved under other pivots, into a raft for instance, go home.
void SendPiecesHome(Node* axis) {
    std::vector<Node*> pieces;
    for (auto& child : axis->children()) pieces.push_back(child.get());
    for (Node* piece : pieces) {
        auto* home = piece->GetComponent<FloorController>();
        if (!home || !home->parent) continue;
        piece->SetParent(home->parent, true);
        piece->SetLocalPosition(home->defaultPos);
        piece->SetLocalEulerAngles(Vec3(0.0f));
    }
}

// Contents back: native cells take their built node again, and log pieces go home.
void RestoreContents(const PlayerManager& pm, MapController& map) {
    for (int x = 0; x < map.x; ++x)
        for (int y = 0; y < map.y; ++y) {
            if (CreateFloorInfo* record = map.LevelCell(x, y)) record->isOtherTrunk = false;
            FloorInfo& cell = map.At(x, y);
            if (!cell.NowMapStatus) continue;  // another map's raft stays as it is
            cell.Target =
                cell.DefaultTarget && TraitsOf(cell.DefaultType).keepsNode ? cell.DefaultTarget : nullptr;
            if (!cell.Target) continue;
            // A pivot that joined another trunk on a raft comes back to its own tree first.
            if (!cell.Target->FindChild("CentralAxis"))
                if (Node* away = pm.TreeAxis(cell.Target)) away->SetParent(cell.Target, true);
            if (Node* axis = cell.Target->FindChild("CentralAxis")) SendPiecesHome(axis);
        }
}

// Trees stand again; floating logs made in play count as water.
void StandTreesUp(MapController& map) {
    for (int x = 0; x < map.x; ++x)
        for (int y = 0; y < map.y; ++y) {
            FloorInfo& cell = map.At(x, y);
            if (!cell.NowMapStatus) continue;
            if (cell.Target && !TraitsOf(cell.Type).notATree) {
                if (Node* foliage = cell.Target->FindChild("shuye")) foliage->SetActive(true);
                if (Node* axis = cell.Target->FindChild("CentralAxis")) {
                    axis->SetLocalEulerAngles(Vec3(0.0f));
                    Node* home = cell.Target->FindChild("DefaultPos");
                    axis->SetLocalPosition(home ? home->localPosition() : Vec3(0.0f));
                }
            }
            if (IsFloatingType(cell.DefaultType)) cell.DefaultType = FloorType::Water;
            cell.Type = cell.DefaultType;
        }
}

}  // namespace

void PlayerManager::ResetCurrentMap() {
    if (!nowMap) return;
    MapController& map = *nowMap;

    // The reset is recorded like a move that stays where the player stands.
    recorder_ = MoveRecorder(Standing());
    MoveContext whole{&map,      PlayerDirection::Stop, nowX, nowY, nowX, nowY, Vec3(0.0f), Vec3(0.0f),
                      &recorder_};
    RecordWholeMap(*this, whole, map);
    KillPlayerAnim();
    KillTrunkAnim();
    HideRipples(*this, map);
    RestoreContents(*this, map);
    StandTreesUp(map);
    SaveLevelAnim(0);

    isTrunk = isStump = isHorizontalWaterTrunk = isVerticalWaterTrunk = isRaft = false;
    PlayAnimatorState("Idle", 0);

    Node* start = nullptr;
    for (auto& child : map.node()->children())
        if (auto* cell = child->GetComponent<FloorController>())
            if (cell->x == map.playerDefaultX && cell->y == map.playerDefaultY) start = child.get();
    if (start) node()->SetLocalPosition(start->position());
    node()->SetLocalEulerAngles(Vec3(0.0f));
    nowX = map.playerDefaultX;
    nowY = map.playerDefaultY;
    if (auto* gm = GameManager::Instance()) gm->SetPlayerNowInfo(nowX, nowY, map.node()->name());
}

void PlayerManager::SetDefaultStatus(MapController* mapController, int targetX, int targetY) {
    if (!nowMap || !mapController || !nowMap->InGrid(nowX, nowY) || !mapController->InGrid(targetX, targetY))
        return;
    const FloorInfo& from = nowMap->At(nowX, nowY);
    FloorInfo& to = mapController->At(targetX, targetY);
    to.Type = from.Type;
    to.DefaultType = from.DefaultType;
    to.Target = from.Target;
    to.DefaultTarget = from.DefaultTarget;
    to.NowMapStatus = false;
    if (CreateFloorInfo* record = mapController->LevelCell(targetX, targetY)) record->nowMapStatus = false;
}

}  // namespace dw
