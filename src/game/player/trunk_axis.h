// What the trunk rules need to know about the axis a trunk lies along.
#pragma once

#include <string>

#include "engine/log.h"
#include "game/board/cell_components.h"
#include "game/board/map_controller.h"
#include "game/player/directions.h"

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
inline void ClimbFromStump(PlayerManager& pm, float height) {
    pm.isTrunk = true;
    pm.ExecutePlayerCommand(pm.node());
    pm.PlayerMove("JumpUp", height, false);
    pm.SaveLevelAnim(0.5f);
}

// The pushed cell (tempX, tempY) and the pivot of the trunk on it; null, with a log line, when
// the cell is off the map or its trunk has no pivot.
inline Node* PushedTrunkPivot(PlayerManager& pm, const char* what, FloorInfo** cell) {
    if (!pm.nowMap || !pm.nowMap->InGrid(pm.tempX, pm.tempY)) return nullptr;
    FloorInfo& c = pm.nowMap->At(pm.tempX, pm.tempY);
    *cell = &c;
    Node* pivot = c.Target ? c.Target->FindChild("CentralAxis") : nullptr;
    if (!pivot)
        Log::Warning(std::string("The ") + what + " at row " + std::to_string(c.X) + " column " +
                     std::to_string(c.Y) + " has no pivot");
    return pivot;
}

}  // namespace dw
