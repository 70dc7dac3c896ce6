#include "game/undo/command_manager.h"

#include "game/board/game_manager.h"
#include "game/persistence/local_data.h"
#include "game/player/player_manager.h"
#include "game/player/sounds.h"

namespace dw {

void CommandManager::ExecuteCommand(std::shared_ptr<BaseCommand> baseCommand) {
    if (baseCommand) commandStack.push_back(std::move(baseCommand));
}

namespace {
// The interstitial advert after many undos; the ad dispatcher comes with the advert issue.
void MaybeShowRevokeAdvert() {}
}  // namespace

void CommandManager::RevocationCommand() {
    auto* gm = GameManager::Instance();
    if ((gm && !gm->playerIsMove) || commandStack.empty()) return;
    LocalData::SetGameRevokeCount(LocalData::gameRevokeCount + 1);
    PlaySound(Sound::Check);
    auto* pm = PlayerManager::Instance();
    if (pm) {
        pm->KillPlayerAnim();
        pm->KillTrunkAnim();
        pm->PlayAnimatorState("Idle");
    }
    std::shared_ptr<BaseCommand> record = std::move(commandStack.back());
    commandStack.pop_back();
    record->RevocationCommand();
    if (pm) {
        pm->InitInfo();
        pm->SaveLevelAnim(0);
    }
    if (LocalData::gameRevokeCount >= kRevokeAdvertCount) MaybeShowRevokeAdvert();
}

}  // namespace dw
