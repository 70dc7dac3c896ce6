// Pushing off from a raft across open water.
#include "engine/log.h"
#include "game/player/player_manager.h"

namespace dw {

void PlayerManager::PushRaft() {
    // Rafts glide with the raft rules; until then a push off a raft moves nothing.
    Log::Info("Rafts do not glide yet");
}

}  // namespace dw
