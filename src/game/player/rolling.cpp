// A lying trunk pushed across its length rolls, one cell after another, until something stops
// it. The whole path is worked out when the push is handled; the slide only shows it.
#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/tween/tweens.h"
#include "game/board/map_controller.h"
#include "game/player/directions.h"
#include "game/player/move_context.h"
#include "game/player/player_manager.h"
#include "game/player/roll_trunk_data.h"

namespace dw {

namespace {

// The offset from a big trunk's half to its other half: across the roll.
GridStep OtherHalfOffset(PlayerDirection direction, int adjoin) {
    return AlongRows(direction) ? GridStep{0, adjoin} : GridStep{adjoin, 0};
}

bool IsHorizontalLying(FloorType type) {
    return TraitsOf(type).lying && TraitsOf(type).axis == LogAxis::Horizontal;
}

FloorInfo* CellOrNull(MapController* map, int row, int col) {
    return map && map->InGrid(row, col) ? &map->At(row, col) : nullptr;
}

// Which side of a big trunk's half its other half lies on, across the roll: -1, 1, or 0.
int OtherHalfSide(const MapController& map, PlayerDirection direction, int row, int col) {
    auto typeAt = [&map](int atRow, int atCol) {
        return map.InGrid(atRow, atCol) ? map.At(atRow, atCol).Type : FloorType::Obstacle;
    };
    const bool rows = AlongRows(direction);
    const FloorType big = rows ? FloorType::HorizontalBigTrunk : FloorType::VerticalBigTrunk;
    const GridStep side = rows ? GridStep{0, 1} : GridStep{1, 0};
    if (typeAt(row - side.row, col - side.col) == big) return -1;
    if (typeAt(row + side.row, col + side.col) == big) return 1;
    return 0;
}

// How many cells a roll from (row, col) may scan before the map's edge.
int ScanLength(const MapController& map, PlayerDirection direction, int row, int col) {
    switch (direction) {
        case PlayerDirection::Top:
            return map.x - row;
        case PlayerDirection::Down:
            return row + 1;
        case PlayerDirection::Left:
            return col + 1;
        case PlayerDirection::Right:
            return map.y - col;
        case PlayerDirection::Stop:
            break;
    }
    return 0;
}

// One roll made of the scans of a trunk's lines: one for a small trunk, two for a big one.
dw::RollTrunkData CombineScans(const dw::RollTrunkData& first, const dw::RollTrunkData& second, bool isBig,
                               FloorType floatingType) {
    dw::RollTrunkData roll;
    if (first.getItemIndex > 0) {
        roll.getItemIndex = first.getItemIndex;
    } else if (second.getItemIndex > 0) {
        roll.getItemIndex = second.getItemIndex;
        roll.isBigGetItem = true;
    }
    roll.isNext = first.isNext || second.isNext;
    roll.nextRoll = first.isNext ? first.nextRoll : second.nextRoll;
    if (!isBig) {
        roll.floorType = first.floorType;
        roll.moveNum = first.moveNum;
    } else if (first.floorType == FloorType::Obstacle || second.floorType == FloorType::Obstacle) {
        roll.floorType = FloorType::Obstacle;
        roll.moveNum = std::min(first.moveNum, second.moveNum);
    } else {
        const bool firstFloats = first.floorType == floatingType,
                   secondFloats = second.floorType == floatingType;
        const bool firstSinks = first.floorType == FloorType::Water,
                   secondSinks = second.floorType == FloorType::Water;
        roll.floorType =
            (firstFloats && secondFloats) || (firstFloats && secondSinks) || (firstSinks && secondFloats)
                ? floatingType
                : FloorType::Water;
        roll.moveNum = first.moveNum;
    }
    return roll;
}

// The roll the scans of a trunk's lines make together, with the type its landing cells take and
// how far it goes: a fall into water goes as far as the farther line, a stop as far as the line
// that stops first, a join onto floating trunks as far as the nearer.
dw::RollTrunkData SettleRoll(const dw::RollTrunkData& first, const dw::RollTrunkData& second, bool isBig,
                             bool rows) {
    const FloorType floatingType = rows ? FloorType::HorizontalWaterTrunk : FloorType::VerticalWaterTrunk;
    dw::RollTrunkData roll = CombineScans(first, second, isBig, floatingType);
    if (roll.floorType == FloorType::Water) {
        roll.targetType = floatingType;
        roll.moveNum = isBig ? std::max(first.moveNum, second.moveNum) : first.moveNum;
    } else if (roll.floorType == FloorType::Obstacle) {
        const FloorType smallLying = rows ? FloorType::HorizontalSmallTrunk : FloorType::VerticalSmallTrunk;
        const FloorType bigLying = rows ? FloorType::HorizontalBigTrunk : FloorType::VerticalBigTrunk;
        roll.targetType = isBig ? bigLying : smallLying;
        if (!isBig || first.floorType == FloorType::Obstacle)
            roll.moveNum = isBig && second.floorType == FloorType::Obstacle
                               ? std::min(first.moveNum, second.moveNum)
                               : first.moveNum;
        else
            roll.moveNum = second.moveNum;
    } else {
        roll.targetType = floatingType;
        roll.moveNum = isBig ? std::min(first.moveNum, second.moveNum) : first.moveNum;
    }
    return roll;
}

// The rolled trunk's pivot and the cells it leaves and takes, for the move's record.
void GatherRoll(MoveRecorder& recorder, Node* pivot, const dw::RollTrunkFloorData& cells, bool isBig) {
    recorder.AddNode(pivot);
    recorder.AddBefore(*cells.nowFloor);
    recorder.AddAfter(*cells.nowTargetFloor);
    if (isBig) {
        recorder.AddBefore(*cells.bigFloor);
        recorder.AddAfter(*cells.bigTargetFloor);
    }
}

}  // namespace

void PlayerManager::RollTrunk(MoveContext& context, FloorInfo& floorInfo, float delay) {
    MapController* map = context.map;
    FloorInfo* live = CellOrNull(map, floorInfo.X, floorInfo.Y);
    const PlayerDirection direction = context.direction;
    if (!live || direction == PlayerDirection::Stop) return;
    FloorInfo& rolled = *live;
    Node* pivot = rolled.Target ? rolled.Target->FindChild("CentralAxis") : nullptr;
    if (!pivot) {
        Log::Warning("A trunk at row " + std::to_string(rolled.X) + " column " + std::to_string(rolled.Y) +
                     " has no pivot to roll");
        return;
    }
    // A roll stopped by a parallel trunk passes the push on; the trunks of such a chain share
    // one move record, which the roll ending the chain pushes.
    MoveRecorder& recorder = context.Record();
    if (recorder.rollDepth == 0) recorder.rollGathered = false;
    ++recorder.rollDepth;

    const int rolledRow = rolled.X, rolledCol = rolled.Y;
    const bool isBig = TraitsOf(rolled.Type).bigTrunk;
    const int adjoin = isBig ? OtherHalfSide(*map, direction, rolledRow, rolledCol) : 0;
    const GridStep step = context.Step();
    const int maxIndex = ScanLength(*map, direction, rolledRow, rolledCol);
    const GridStep other = OtherHalfOffset(direction, adjoin);

    const dw::RollTrunkData first = GetRollTrunkData(context, rolledRow, rolledCol, step.row, step.col,
                                                     maxIndex, false, other.row, other.col);
    const dw::RollTrunkData second =
        isBig ? GetRollTrunkData(context, rolledRow + other.row, rolledCol + other.col, step.row, step.col,
                                 maxIndex, true, -other.row, -other.col)
              : dw::RollTrunkData{};
    dw::RollTrunkData roll = SettleRoll(first, second, isBig, context.Rows());

    // The last item passed over is taken as the player would take it; with none this only turns
    // the player.
    if (roll.getItemIndex <= roll.moveNum) {
        const GridStep from = roll.isBigGetItem ? other : GridStep{0, 0};
        if (FloorInfo* cell = CellOrNull(map, rolledRow + from.row + step.row * roll.getItemIndex,
                                         rolledCol + from.col + step.col * roll.getItemIndex))
            GetItems(*cell);
    }

    if (roll.floorType == FloorType::Water)
        RollTrunkFallWaterStatus(context, rolled, roll, adjoin, isBig, delay);
    else if (roll.floorType == FloorType::Obstacle)
        RollTrunkCollideObstacle(context, rolled, roll, adjoin, isBig, delay);
    else
        RollTrunkRaftStatus(context, rolled, roll, first, second, adjoin, isBig, delay);

    // The trunk slides across; it does not turn.
    if (roll.moveNum >= 1) {
        const float cells = static_cast<float>(roll.moveNum);
        roll.rollPosition = Vec3(step.col * cells, 0.0f, step.row * cells);
        if (!nowTrunkAnim) nowTrunkAnim = NewSequence();
        nowTrunkAnim->Insert(
            delay,
            DoLocalMove(pivot, roll.rollPosition, roll.moveNum * 0.2)->SetRelative()->SetEase(Ease::Linear));
    }
    --recorder.rollDepth;
}

dw::RollTrunkData PlayerManager::GetRollTrunkData(const MoveContext& context, int floorInfoX, int floorInfoY,
                                                  int xOffset, int yOffset, int maxIndex, bool isBig,
                                                  int adjoinTypeX, int adjoinTypeY) {
    MapController* map = context.map;
    dw::RollTrunkData scan;
    // A trunk on the map's last cell has nothing beyond it but the edge, which holds it.
    if (maxIndex < 2 || !map || !map->InGrid(floorInfoX, floorInfoY)) {
        scan.floorType = FloorType::Obstacle;
        return scan;
    }
    const bool horizontal = IsHorizontalLying(map->At(floorInfoX, floorInfoY).Type);
    const FloorType sameFloating =
        horizontal ? FloorType::HorizontalWaterTrunk : FloorType::VerticalWaterTrunk;
    for (int i = 1; i < maxIndex; ++i) {
        FloorInfo* cell = CellOrNull(map, floorInfoX + xOffset * i, floorInfoY + yOffset * i);
        if (!cell) break;
        FloorInfo* beside = CellOrNull(map, cell->X + adjoinTypeX, cell->Y + adjoinTypeY);
        if (TraitsOf(cell->Type).stopsRoll) {
            scan.floorType = FloorType::Obstacle;
            return scan;
        }
        switch (cell->Type) {
            case FloorType::HorizontalSmallTrunk:
            case FloorType::HorizontalBigTrunk:
            case FloorType::VerticalSmallTrunk:
            case FloorType::VerticalBigTrunk:
                scan.floorType = FloorType::Obstacle;
                if (IsHorizontalLying(cell->Type) == horizontal) {
                    scan.isNext = true;
                    scan.nextRoll = cell;
                }
                return scan;
            default:
                break;
        }
        ++scan.moveNum;
        if (cell->Type == FloorType::Water) {
            scan.floorType = FloorType::Water;
            // A big trunk with one half still supported rolls on.
            if (!beside || beside->Type == FloorType::Water) return scan;
        } else if (cell->Type == FloorType::DreamFragment || cell->Type == FloorType::Article) {
            scan.getItemIndex = i;
            if (isBig) scan.isBigGetItem = true;
        } else if (cell->Type == sameFloating) {
            scan.floorType = sameFloating;
            return scan;
        }
    }
    // Past the map's last cell stands the edge, which stops the roll like a rock.
    scan.floorType = FloorType::Obstacle;
    return scan;
}

dw::RollTrunkFloorData PlayerManager::RollTrunkFloorData(const MoveContext& context, FloorInfo& floorInfo,
                                                         const dw::RollTrunkData& rollTrunkData,
                                                         int adjoinType) {
    MapController* map = context.map;
    dw::RollTrunkFloorData cells;
    FloorInfo* now = CellOrNull(map, floorInfo.X, floorInfo.Y);
    if (!now) now = &floorInfo;
    cells.isStumpTrunk =
        now->Type == FloorType::HorizontalStumpTrunk || now->Type == FloorType::VerticalStumpTrunk;
    cells.nowFloor = now;
    const GridStep other = OtherHalfOffset(context.direction, adjoinType);
    const GridStep step = context.Step();
    const int distance = rollTrunkData.moveNum;
    FloorInfo* big = CellOrNull(map, now->X + other.row, now->Y + other.col);
    cells.bigFloor = big ? big : now;
    FloorInfo* nowTarget = CellOrNull(map, now->X + step.row * distance, now->Y + step.col * distance);
    FloorInfo* bigTarget =
        CellOrNull(map, cells.bigFloor->X + step.row * distance, cells.bigFloor->Y + step.col * distance);
    // The scan never takes a trunk past the grid, so these always resolve.
    cells.nowTargetFloor = nowTarget ? nowTarget : now;
    cells.bigTargetFloor = bigTarget ? bigTarget : cells.bigFloor;
    return cells;
}

void PlayerManager::RollTrunkFallWaterStatus(MoveContext& context, FloorInfo& floorInfo,
                                             const dw::RollTrunkData& rollTrunkData, int adjoinType,
                                             bool isBig, float delay) {
    const dw::RollTrunkFloorData cells = RollTrunkFloorData(context, floorInfo, rollTrunkData, adjoinType);
    Node* target = cells.nowFloor->Target;
    Node* pivot = target ? target->FindChild("CentralAxis") : nullptr;
    if (!pivot) return;
    MoveRecorder& recorder = context.Record();
    GatherRoll(recorder, pivot, cells, isBig);
    ExecuteTreeCommand(context, false);
    recorder.rollGathered = false;

    // The trunk dips 0.05 s into its last step.
    FallWater(pivot, (rollTrunkData.moveNum - 1) * 0.2f + 0.05f + delay);

    for (FloorInfo* cell : {cells.nowTargetFloor, cells.bigTargetFloor}) {
        cell->Type = cell->DefaultType = rollTrunkData.targetType;
        cell->Target = cell->DefaultTarget = target;
    }
    for (FloorInfo* cell : {cells.nowFloor, cells.bigFloor})
        cell->Type = cells.isStumpTrunk ? FloorType::Stump : cell->DefaultType;
}

void PlayerManager::RollTrunkCollideObstacle(MoveContext& context, FloorInfo& floorInfo,
                                             const dw::RollTrunkData& rollTrunkData, int adjoinType,
                                             bool isBig, float delay) {
    const dw::RollTrunkFloorData cells = RollTrunkFloorData(context, floorInfo, rollTrunkData, adjoinType);
    MoveRecorder& recorder = context.Record();
    Node* target = cells.nowFloor->Target;
    Node* pivot = target ? target->FindChild("CentralAxis") : nullptr;
    if (!pivot) return;
    const int steps = rollTrunkData.moveNum;
    if (steps >= 1) {
        GatherRoll(recorder, pivot, cells, isBig);
        if (!rollTrunkData.isNext) {
            ExecuteTreeCommand(context, false);
            recorder.rollGathered = false;
        } else {
            recorder.rollGathered = true;
        }
        for (FloorInfo* cell : {cells.nowTargetFloor, cells.bigTargetFloor}) {
            cell->Type = rollTrunkData.targetType;
            cell->Target = target;
        }
        for (FloorInfo* cell : {cells.nowFloor, cells.bigFloor})
            cell->Type = cells.isStumpTrunk ? FloorType::Stump : cell->DefaultType;
    } else if (!rollTrunkData.isNext && recorder.rollGathered) {
        // The chain ends on a trunk that cannot move: the trunks before it still moved.
        ExecuteTreeCommand(context, false);
        recorder.rollGathered = false;
    }

    // The bump comes when the slide ends.
    HorizontalObstacle(context, pivot, steps * 0.2f + delay);

    if (rollTrunkData.isNext && rollTrunkData.nextRoll)
        RollTrunk(context, *rollTrunkData.nextRoll, steps >= 1 ? steps * 0.2f : 0.2f);
}

}  // namespace dw
