// Unlocking the current map: its teleport pads become known and the fog clears at its centre.
#include "game/board/cell_components.h"
#include "game/board/game_manager.h"
#include "game/board/map_controller.h"
#include "game/fog/for_or_war.h"
#include "game/player/player_manager.h"

namespace dw {

void PlayerManager::ClearForOrWar() {
    if (!nowMap) return;
    if (nowMap->nowLevelData) nowMap->nowLevelData->levelIsUnlock = true;
    auto* gm = GameManager::Instance();
    const int centreX = nowMap->x / 2, centreY = nowMap->y / 2;
    for (auto& tile : nowMap->node()->children()) {
        auto* f = tile->GetComponent<FloorController>();
        if (!f) continue;
        if (f->defaultType == FloorType::Transmit && gm && tile->childCount() > 0)
            gm->allTransmits.push_back(tile->GetChild(0));
        if (f->x == centreX && f->y == centreY && gm && gm->forOrWar)
            gm->forOrWar->ClearFog(tile.get(), f->x, f->y);
    }
}

}  // namespace dw
