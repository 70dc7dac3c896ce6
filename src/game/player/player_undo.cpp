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

void PlayerManager::RestorePlayerCell(int x, int y) {
    nowX = x;
    nowY = y;
    RestoreStandingFlagsFromCell();
}

}  // namespace dw
