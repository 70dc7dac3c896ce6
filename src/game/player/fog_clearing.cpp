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
        auto* cell = tile->GetComponent<FloorController>();
        if (!cell) continue;
        if (cell->defaultType == FloorType::Transmit && gm && tile->childCount() > 0)
            gm->allTransmits.push_back(tile->GetChild(0));
        if (cell->x == centreX && cell->y == centreY && gm && gm->forOrWar)
            gm->forOrWar->ClearFog(tile.get(), cell->x, cell->y);
    }
}

}  // namespace dw
