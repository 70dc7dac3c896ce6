// Moving between maps, and the delayed save every rule schedules.
#include "engine/log.h"
#include "game/player/player_manager.h"

namespace dw {

void PlayerManager::SaveLevelAnim(float delay) {
    if (delay <= 0.0f) {
        SaveNowSceneAllTreeData();
        return;
    }
    PlayerTimer(delay, [this] { SaveNowSceneAllTreeData(); });
}

void PlayerManager::SwitchLevel() {
    // Crossing to a neighbouring map arrives with the map-change rules; until then every edge
    // behaves as an edge with no map beyond it.
    SwitchAnimation("LookOverEdge", 0);
}

void PlayerManager::MoveTransmit() {
    // Teleporting arrives with the map-change rules; until then the player steps onto the pad.
    isStump = isHorizontalWaterTrunk = isVerticalWaterTrunk = isTrunk = isRaft = false;
    ExecutePlayerCommand(node());
    PlayerMove("JumpUp", 0.5f, false);
    SaveLevelAnim(0.5f);
}

void PlayerManager::TransmitTargetLevel(Node* target) {
    (void)target;
    Log::Warning("Teleport pads do not take the player anywhere yet");
}

}  // namespace dw
