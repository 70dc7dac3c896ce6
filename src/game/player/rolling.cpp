// A lying trunk pushed across its length rolls, one cell after another, until something stops
// it. The whole path is worked out when the push is handled; the slide only shows it.
#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/tween/tweens.h"
#include "game/board/map_controller.h"
#include "game/player/directions.h"
#include "game/player/player_manager.h"
#include "game/player/roll_trunk_data.h"

namespace dw {

namespace {

// The offset from a big trunk's half to its other half: across the roll.
GridStep OtherHalfOffset(PlayerDirection d, int adjoin) {
    return AlongRows(d) ? GridStep{0, adjoin} : GridStep{adjoin, 0};
}

bool IsHorizontalLying(FloorType t) {
    return TraitsOf(t).lying && TraitsOf(t).axis == LogAxis::Horizontal;
}

FloorInfo* CellOrNull(MapController* map, int row, int col) {
    return map && map->InGrid(row, col) ? &map->At(row, col) : nullptr;
}

// Which side of a big trunk's half its other half lies on, across the roll: -1, 1, or 0.
int OtherHalfSide(const MapController& map, PlayerDirection direction, int row, int col) {
    auto typeAt = [&map](int r, int c) { return map.InGrid(r, c) ? map.At(r, c).Type : FloorType::Obstacle; };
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
dw::RollTrunkData CombineScans(const dw::RollTrunkData& d1, const dw::RollTrunkData& d2, bool isBig,
                               FloorType floatingType) {
    dw::RollTrunkData r;
    if (d1.getItemIndex > 0) {
        r.getItemIndex = d1.getItemIndex;
    } else if (d2.getItemIndex > 0) {
        r.getItemIndex = d2.getItemIndex;
        r.isBigGetItem = true;
    }
    r.isNext = d1.isNext || d2.isNext;
    r.nextRoll = d1.isNext ? d1.nextRoll : d2.nextRoll;
    if (!isBig) {
        r.floorType = d1.floorType;
        r.moveNum = d1.moveNum;
    } else if (d1.floorType == FloorType::Obstacle || d2.floorType == FloorType::Obstacle) {
        r.floorType = FloorType::Obstacle;
        r.moveNum = std::min(d1.moveNum, d2.moveNum);
    } else {
        const bool f1 = d1.floorType == floatingType, f2 = d2.floorType == floatingType;
        const bool w1 = d1.floorType == FloorType::Water, w2 = d2.floorType == FloorType::Water;
        r.floorType = (f1 && f2) || (f1 && w2) || (w1 && f2) ? floatingType : FloorType::Water;
        r.moveNum = d1.moveNum;
    }
    return r;
}

}  // namespace

void PlayerManager::RollTrunk(FloorInfo& floorInfo, float delay) {
    FloorInfo* live = CellOrNull(nowMap, floorInfo.X, floorInfo.Y);
    const PlayerDirection direction = playerDirection;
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
    if (recorder.rollDepth == 0) recorder.rollGathered = false;
    ++recorder.rollDepth;

    const int rolledRow = rolled.X, rolledCol = rolled.Y;
    const bool isBig = TraitsOf(rolled.Type).bigTrunk;
    const int adjoin = isBig ? OtherHalfSide(*nowMap, direction, rolledRow, rolledCol) : 0;

    const GridStep step = StepOf(direction);
    const int maxIndex = ScanLength(*nowMap, direction, rolledRow, rolledCol);
    const GridStep other = OtherHalfOffset(direction, adjoin);
    const bool rows = AlongRows(direction);
    const FloorType floatingType = rows ? FloorType::HorizontalWaterTrunk : FloorType::VerticalWaterTrunk;
    const FloorType smallLyingType = rows ? FloorType::HorizontalSmallTrunk : FloorType::VerticalSmallTrunk;
    const FloorType bigLyingType = rows ? FloorType::HorizontalBigTrunk : FloorType::VerticalBigTrunk;

    const dw::RollTrunkData d1 =
        GetRollTrunkData(rolledRow, rolledCol, step.row, step.col, maxIndex, false, other.row, other.col);
    const dw::RollTrunkData d2 =
        isBig ? GetRollTrunkData(rolledRow + other.row, rolledCol + other.col, step.row, step.col, maxIndex,
                                 true, -other.row, -other.col)
              : dw::RollTrunkData{};

    dw::RollTrunkData r = CombineScans(d1, d2, isBig, floatingType);

    // The last item passed over is taken as the player would take it; with none this only turns
    // the player.
    if (r.getItemIndex <= r.moveNum) {
        const GridStep from = r.isBigGetItem ? other : GridStep{0, 0};
        if (FloorInfo* cell = CellOrNull(nowMap, rolledRow + from.row + step.row * r.getItemIndex,
                                         rolledCol + from.col + step.col * r.getItemIndex))
            GetItems(*cell);
    }

    if (r.floorType == FloorType::Water) {
        r.targetType = floatingType;
        r.moveNum = isBig ? std::max(d1.moveNum, d2.moveNum) : d1.moveNum;
        RollTrunkFallWaterStatus(rolled, r, adjoin, isBig, delay);
    } else if (r.floorType == FloorType::Obstacle) {
        r.targetType = isBig ? bigLyingType : smallLyingType;
        if (!isBig || d1.floorType == FloorType::Obstacle)
            r.moveNum =
                isBig && d2.floorType == FloorType::Obstacle ? std::min(d1.moveNum, d2.moveNum) : d1.moveNum;
        else
            r.moveNum = d2.moveNum;
        RollTrunkCollideObstacle(rolled, r, adjoin, isBig, delay);
    } else {
        r.targetType = floatingType;
        r.moveNum = isBig ? std::min(d1.moveNum, d2.moveNum) : d1.moveNum;
        RollTrunkRaftStatus(rolled, r, d1, d2, adjoin, isBig, delay);
    }

    // The trunk slides across; it does not turn.
    if (r.moveNum >= 1) {
        const float n = static_cast<float>(r.moveNum);
        r.rollPosition = Vec3(step.col * n, 0.0f, step.row * n);
        if (!nowTrunkAnim) nowTrunkAnim = NewSequence();
        nowTrunkAnim->Insert(
            delay, DoLocalMove(pivot, r.rollPosition, r.moveNum * 0.2)->SetRelative()->SetEase(Ease::Linear));
    }
    --recorder.rollDepth;
}

dw::RollTrunkData PlayerManager::GetRollTrunkData(int floorInfoX, int floorInfoY, int xOffset, int yOffset,
                                                  int maxIndex, bool isBig, int adjoinTypeX,
                                                  int adjoinTypeY) {
    dw::RollTrunkData d;
    // A trunk on the map's last cell has nothing beyond it but the edge, which holds it.
    if (maxIndex < 2 || !nowMap || !nowMap->InGrid(floorInfoX, floorInfoY)) {
        d.floorType = FloorType::Obstacle;
        return d;
    }
    const bool horizontal = IsHorizontalLying(nowMap->At(floorInfoX, floorInfoY).Type);
    const FloorType sameFloating =
        horizontal ? FloorType::HorizontalWaterTrunk : FloorType::VerticalWaterTrunk;
    for (int i = 1; i < maxIndex; ++i) {
        FloorInfo* m = CellOrNull(nowMap, floorInfoX + xOffset * i, floorInfoY + yOffset * i);
        if (!m) break;
        FloorInfo* n = CellOrNull(nowMap, m->X + adjoinTypeX, m->Y + adjoinTypeY);
        if (TraitsOf(m->Type).stopsRoll) {
            d.floorType = FloorType::Obstacle;
            return d;
        }
        switch (m->Type) {
            case FloorType::HorizontalSmallTrunk:
            case FloorType::HorizontalBigTrunk:
            case FloorType::VerticalSmallTrunk:
            case FloorType::VerticalBigTrunk:
                d.floorType = FloorType::Obstacle;
                if (IsHorizontalLying(m->Type) == horizontal) {
                    d.isNext = true;
                    d.nextRoll = m;
                }
                return d;
            default:
                break;
        }
        ++d.moveNum;
        if (m->Type == FloorType::Water) {
            d.floorType = FloorType::Water;
            // A big trunk with one half still supported rolls on.
            if (!n || n->Type == FloorType::Water) return d;
        } else if (m->Type == FloorType::DreamFragment || m->Type == FloorType::Article) {
            d.getItemIndex = i;
            if (isBig) d.isBigGetItem = true;
        } else if (m->Type == sameFloating) {
            d.floorType = sameFloating;
            return d;
        }
    }
    // Past the map's last cell stands the edge, which stops the roll like a rock.
    d.floorType = FloorType::Obstacle;
    return d;
}

dw::RollTrunkFloorData PlayerManager::RollTrunkFloorData(FloorInfo& floorInfo,
                                                         const dw::RollTrunkData& rollTrunkData,
                                                         int adjoinType) {
    dw::RollTrunkFloorData fd;
    FloorInfo* now = CellOrNull(nowMap, floorInfo.X, floorInfo.Y);
    if (!now) now = &floorInfo;
    fd.isStumpTrunk =
        now->Type == FloorType::HorizontalStumpTrunk || now->Type == FloorType::VerticalStumpTrunk;
    fd.nowFloor = now;
    const GridStep other = OtherHalfOffset(playerDirection, adjoinType);
    const GridStep step = StepOf(playerDirection);
    const int n = rollTrunkData.moveNum;
    FloorInfo* big = CellOrNull(nowMap, now->X + other.row, now->Y + other.col);
    fd.bigFloor = big ? big : now;
    FloorInfo* nowTarget = CellOrNull(nowMap, now->X + step.row * n, now->Y + step.col * n);
    FloorInfo* bigTarget = CellOrNull(nowMap, fd.bigFloor->X + step.row * n, fd.bigFloor->Y + step.col * n);
    // The scan never takes a trunk past the grid, so these always resolve.
    fd.nowTargetFloor = nowTarget ? nowTarget : now;
    fd.bigTargetFloor = bigTarget ? bigTarget : fd.bigFloor;
    return fd;
}

void PlayerManager::RollTrunkFallWaterStatus(FloorInfo& floorInfo, const dw::RollTrunkData& rollTrunkData,
                                             int adjoinType, bool isBig, float delay) {
    const dw::RollTrunkFloorData fd = RollTrunkFloorData(floorInfo, rollTrunkData, adjoinType);
    Node* target = fd.nowFloor->Target;
    Node* pivot = target ? target->FindChild("CentralAxis") : nullptr;
    if (!pivot) return;
    targets.push_back(pivot);
    curFloorInfos.push_back(*fd.nowFloor);
    newFloorInfos.push_back(*fd.nowTargetFloor);
    if (isBig) {
        curFloorInfos.push_back(*fd.bigFloor);
        newFloorInfos.push_back(*fd.bigTargetFloor);
    }
    ExecuteTreeCommand(false);
    recorder.rollGathered = false;

    // The trunk dips 0.05 s into its last step.
    FallWater(pivot, (rollTrunkData.moveNum - 1) * 0.2f + 0.05f + delay);

    for (FloorInfo* cell : {fd.nowTargetFloor, fd.bigTargetFloor}) {
        cell->Type = cell->DefaultType = rollTrunkData.targetType;
        cell->Target = cell->DefaultTarget = target;
    }
    for (FloorInfo* cell : {fd.nowFloor, fd.bigFloor})
        cell->Type = fd.isStumpTrunk ? FloorType::Stump : cell->DefaultType;
}

void PlayerManager::RollTrunkCollideObstacle(FloorInfo& floorInfo, const dw::RollTrunkData& rollTrunkData,
                                             int adjoinType, bool isBig, float delay) {
    const dw::RollTrunkFloorData fd = RollTrunkFloorData(floorInfo, rollTrunkData, adjoinType);
    Node* target = fd.nowFloor->Target;
    Node* pivot = target ? target->FindChild("CentralAxis") : nullptr;
    if (!pivot) return;
    const int n = rollTrunkData.moveNum;
    if (n >= 1) {
        targets.push_back(pivot);
        curFloorInfos.push_back(*fd.nowFloor);
        newFloorInfos.push_back(*fd.nowTargetFloor);
        if (isBig) {
            curFloorInfos.push_back(*fd.bigFloor);
            newFloorInfos.push_back(*fd.bigTargetFloor);
        }
        if (!rollTrunkData.isNext) {
            ExecuteTreeCommand(false);
            recorder.rollGathered = false;
        } else {
            recorder.rollGathered = true;
        }
        for (FloorInfo* cell : {fd.nowTargetFloor, fd.bigTargetFloor}) {
            cell->Type = rollTrunkData.targetType;
            cell->Target = target;
        }
        for (FloorInfo* cell : {fd.nowFloor, fd.bigFloor})
            cell->Type = fd.isStumpTrunk ? FloorType::Stump : cell->DefaultType;
    } else if (!rollTrunkData.isNext && recorder.rollGathered) {
        // The chain ends on a trunk that cannot move: the trunks before it still moved.
        ExecuteTreeCommand(false);
        recorder.rollGathered = false;
    }

    // The bump comes when the slide ends.
    HorizontalObstacle(pivot, n * 0.2f + delay);

    if (rollTrunkData.isNext && rollTrunkData.nextRoll)
        RollTrunk(*rollTrunkData.nextRoll, n >= 1 ? n * 0.2f : 0.2f);
}

}  // namespace dw
