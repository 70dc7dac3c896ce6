// Resetting the current map, and carrying a cell's content into another map's grid.
#include "engine/log.h"
#include "game/board/map_controller.h"
#include "game/player/player_manager.h"

namespace dw {

void PlayerManager::ResetCurrentMapAnim() {
    Log::Info("Resetting a map arrives with the reset rules");
}

void PlayerManager::ResetCurrentMap() {
    Log::Info("Resetting a map arrives with the reset rules");
}

void PlayerManager::SetDefaultStatus(MapController* mapController, int targetX, int targetY) {
    if (!nowMap || !mapController || !nowMap->InGrid(nowX, nowY) || !mapController->InGrid(targetX, targetY))
        return;
    const FloorInfo& from = nowMap->At(nowX, nowY);
    FloorInfo& to = mapController->At(targetX, targetY);
    to.Type = from.Type;
    to.DefaultType = from.DefaultType;
    to.Target = from.Target;
    to.DefaultTarget = from.DefaultTarget;
    to.NowMapStatus = false;
    if (LevelAsset* level = mapController->nowLevelData)
        if (targetX < static_cast<int>(level->allFloor.size()) &&
            targetY < static_cast<int>(level->allFloor[targetX].nowRow.size()))
            level->allFloor[targetX].nowRow[targetY].nowMapStatus = false;
}

}  // namespace dw
