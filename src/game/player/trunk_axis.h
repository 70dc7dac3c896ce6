// What the trunk rules need to know about the axis a trunk lies along.
#pragma once

#include <string>

#include "engine/log.h"
#include "game/board/cell_components.h"
#include "game/board/map_controller.h"
#include "game/player/directions.h"
#include "game/player/move_context.h"

namespace dw {

struct TrunkAxis {
    bool horizontal;  // lies along the Left/Right axis

    // A push in this direction runs along the trunk's length.
    bool Along(PlayerDirection d) const { return d != PlayerDirection::Stop && AlongRows(d) != horizontal; }
    bool Parallel(FloorType t) const {
        return horizontal ? t == FloorType::HorizontalSmallTrunk || t == FloorType::HorizontalBigTrunk
                          : t == FloorType::VerticalSmallTrunk || t == FloorType::VerticalBigTrunk;
    }
    bool Crossing(FloorType t) const {
        return horizontal ? t == FloorType::VerticalSmallTrunk || t == FloorType::VerticalBigTrunk
                          : t == FloorType::HorizontalSmallTrunk || t == FloorType::HorizontalBigTrunk;
    }
    FloorType LyingBig() const {
        return horizontal ? FloorType::HorizontalBigTrunk : FloorType::VerticalBigTrunk;
    }
    FloorType OnStump() const {
        return horizontal ? FloorType::HorizontalStumpTrunk : FloorType::VerticalStumpTrunk;
    }
    FloorType Floating() const {
        return horizontal ? FloorType::HorizontalWaterTrunk : FloorType::VerticalWaterTrunk;
    }
    RollTrunkType Roll() const { return horizontal ? RollTrunkType::Y : RollTrunkType::X; }
    // The cell coordinate that a slide along the trunk changes: the column for a horizontal one.
    int& Coordinate(FloorController& f) const { return horizontal ? f.y : f.x; }
    int Coordinate(const FloorInfo& cell) const { return horizontal ? cell.Y : cell.X; }
};

// From a stump the player steps up onto a log lying ahead; the climb is saved like a step.
inline void ClimbFromStump(PlayerManager& pm, const MoveContext& context, float height) {
    pm.isTrunk = true;
    pm.ExecutePlayerCommand(context, pm.node());
    pm.PlayerMove(context, "JumpUp", height, false);
    pm.SaveLevelAnim(0.5f);
}

// The move's pushed cell and the pivot of the trunk on it; null, with a log line, when the cell
// is off the map or its trunk has no pivot.
inline Node* PushedTrunkPivot(const MoveContext& context, const char* what, FloorInfo** cell) {
    MapController* map = context.map;
    if (!map || !map->InGrid(context.targetX, context.targetY)) return nullptr;
    FloorInfo& pushed = map->At(context.targetX, context.targetY);
    *cell = &pushed;
    Node* pivot = pushed.Target ? pushed.Target->FindChild("CentralAxis") : nullptr;
    if (!pivot)
        Log::Warning(std::string("The ") + what + " at row " + std::to_string(pushed.X) + " column " +
                     std::to_string(pushed.Y) + " has no pivot");
    return pivot;
}

}  // namespace dw
