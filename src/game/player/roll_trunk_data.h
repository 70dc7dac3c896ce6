// What a roll of a lying trunk works out when it is pushed across its length: the scan of one
// line of cells, the combined result of a big trunk's two lines, and the cells the roll changes.
#pragma once

#include "engine/math.h"
#include "game/board/floor_info.h"

namespace dw {

struct RollTrunkData {
    // What ends the roll: Obstacle (stopped), Water (falls in), or a floating trunk it joins.
    FloorType floorType = FloorType::Water;
    // The type the landing cell or cells take.
    FloorType targetType = FloorType::Water;
    // A parallel trunk stopped the roll and rolls on in turn.
    bool isNext = false;
    FloorInfo* nextRoll = nullptr;  // that trunk's live cell
    // Step (1 = first cell beyond the trunk) of the last item cell passed; 0 when none.
    int getItemIndex = 0;
    int moveNum = 0;  // cells the trunk moves
    // The item lies on the line of a big trunk's second half.
    bool isBigGetItem = false;
    Vec3 rollPosition{0.0f};  // the pivot's relative slide for the whole roll
};

// Live cells of the grid that a roll changes.
struct RollTrunkFloorData {
    // The trunk lies across a stump, which stays behind.
    bool isStumpTrunk = false;
    FloorInfo* nowFloor = nullptr;
    // The big trunk's other half; nowFloor itself for a one-cell trunk.
    FloorInfo* bigFloor = nullptr;
    FloorInfo* nowTargetFloor = nullptr;  // moveNum steps from nowFloor
    FloorInfo* bigTargetFloor = nullptr;  // moveNum steps from bigFloor
};

}  // namespace dw
