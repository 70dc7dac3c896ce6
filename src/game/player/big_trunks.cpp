// Two-cell trunks: sliding, bridging, rolling as a pair.
#include "game/player/player_manager.h"

namespace dw {

// Big trunks move with the big-trunk rules; until then the player leans on them in vain.
void PlayerManager::MoveHorizontalBigTrunk() {
    SwitchAnimation("PushLow", 0);
}
void PlayerManager::MoveVerticalBigTrunk() {
    SwitchAnimation("PushLow", 0);
}
void PlayerManager::MoveBigTrunk(Node* target, bool isWater) {
    (void)target;
    (void)isWater;
}

}  // namespace dw
