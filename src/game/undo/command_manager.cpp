/*
 * Keeps the scene's move records on a stack and undoes the newest on request, letting the player
 * prepare before and settle after, then asks for an interstitial once enough undos have been
 * counted.
 */
#include "game/undo/command_manager.h"

#include "game/ads/ads_manager.h"
#include "game/board/game_manager.h"
#include "game/common/saturating.h"
#include "game/persistence/local_data.h"
#include "game/undo/undo_subject.h"

namespace dw {

void CommandManager::ExecuteCommand(std::shared_ptr<BaseCommand> baseCommand) {
    if (baseCommand) commandStack.push_back(std::move(baseCommand));
}

void CommandManager::RevocationCommand() {
    auto* gm = GameManager::Instance();
    if ((gm && !gm->playerIsMove) || commandStack.empty()) return;
    LocalData::SetGameRevokeCount(SaturatingAdd(LocalData::gameRevokeCount, 1));
    UndoSubject* player = UndoSubject::Current();
    if (player) player->BeginUndo();
    // Moved out before the pop, so the record stays alive while it runs.
    std::shared_ptr<BaseCommand> record = std::move(commandStack.back());
    commandStack.pop_back();
    record->RevocationCommand();
    if (player) player->EndUndo();
    if (LocalData::gameRevokeCount >= kRevokeAdvertCount)
        AdsManager::ShowInterstitialWhenLoaded(InterstitialType::Revoke);
}

}  // namespace dw
