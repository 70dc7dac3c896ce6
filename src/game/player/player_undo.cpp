// The player's side of an undo: what the undo stack asks of the player controller around
// each record it undoes.
#include "game/player/player_manager.h"
#include "game/player/sounds.h"

namespace dw {

void PlayerManager::BeginUndo() {
    PlaySound(Sound::Check);
    KillPlayerAnim();
    KillTrunkAnim();
    PlayAnimatorState("Idle");
}

void PlayerManager::EndUndo() {
    InitInfo();
    SaveLevelAnim(0);
}

void PlayerManager::RestorePlayerCell(int x, int y, const StandingFlags* standing) {
    nowX = x;
    nowY = y;
    if (!standing) {
        RestoreStandingFlagsFromCell();
        return;
    }
    isStump = standing->stump;
    isTrunk = standing->trunk;
    isRaft = standing->raft;
    isHorizontalWaterTrunk = standing->horizontalWaterTrunk;
    isVerticalWaterTrunk = standing->verticalWaterTrunk;
}

StandingFlags PlayerManager::Standing() const {
    return {isStump, isTrunk, isRaft, isHorizontalWaterTrunk, isVerticalWaterTrunk};
}

}  // namespace dw
