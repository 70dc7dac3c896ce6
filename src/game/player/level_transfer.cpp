// Moving between maps: walking off a map's edge and teleporting between known pads.
#include "engine/log.h"
#include "game/player/player_manager.h"

namespace dw {

void PlayerManager::TransmitTargetLevel(Node* target) {
    // Teleporting arrives with the map-change rules; until then a pad's button only says so.
    (void)target;
    Log::Warning("Teleport pads do not take the player anywhere yet");
}

}  // namespace dw
