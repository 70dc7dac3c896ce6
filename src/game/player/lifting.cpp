// A trunk settling where a push or a fall sends it: tipped into open water or set down on its new
// cell, slid onto a floating trunk to make a raft, or rolled onto floating trunks lying the same
// way.
#include <string>

#include "engine/log.h"
#include "engine/template.h"
#include "engine/tween/tweens.h"
#include "game/board/cell_components.h"
#include "game/board/map_controller.h"
#include "game/player/directions.h"
#include "game/player/move_context.h"
#include "game/player/player_manager.h"
#include "game/player/roll_trunk_data.h"

namespace dw {

namespace {

Node* Pivot(Node* root) {
    return root ? root->FindChild("CentralAxis") : nullptr;
}

// How far a trunk joining a raft moves from the middle of its cell: against the push, in the
// space of a pivot's parent.
Vec3 GetRaftAnimPosition(PlayerDirection direction) {
    switch (direction) {
        case PlayerDirection::Top:
            return {0, 0, -0.2f};
        case PlayerDirection::Down:
            return {0, 0, 0.2f};
        case PlayerDirection::Left:
            return {0.2f, 0, 0};
        case PlayerDirection::Right:
            return {-0.2f, 0, 0};
        case PlayerDirection::Stop:
            break;
    }
    return Vec3(0.0f);
}

// The rocking of a trunk tipping into water: out towards the push and back.
Vec3 TipTurn(PlayerDirection direction) {
    switch (direction) {
        case PlayerDirection::Top:
            return {80, 0, 0};
        case PlayerDirection::Down:
            return {-80, 0, 0};
        case PlayerDirection::Left:
            return {0, 0, 80};
        case PlayerDirection::Right:
            return {0, 0, -80};
        case PlayerDirection::Stop:
            break;
    }
    return Vec3(0.0f);
}

TweenPtr TipTween(Node* pivot, PlayerDirection direction) {
    return DoLocalRotate(pivot, TipTurn(direction), 0.35)
        ->SetRelative()
        ->SetEase(Ease::Linear)
        ->SetLoops(2, LoopType::Yoyo);
}

// The ripple of a trunk that has joined a raft, laid across the push and shown.
void RollTrunkRaftEffect(PlayerDirection direction, Node* targetEffect) {
    if (!targetEffect || targetEffect->isDestroyed()) return;
    Vec3 euler(0.0f), offset(0.0f);
    switch (direction) {
        case PlayerDirection::Top:
            offset = {0, 0.05f, 0.2f};
            break;
        case PlayerDirection::Down:
            offset = {0, 0.05f, -0.2f};
            break;
        case PlayerDirection::Left:
            euler = {0, 90, 0};
            offset = {-0.2f, 0.05f, 0};
            break;
        case PlayerDirection::Right:
            euler = {0, 90, 0};
            offset = {0.2f, 0.05f, 0};
            break;
        case PlayerDirection::Stop:
            break;
    }
    targetEffect->SetEulerAngles(euler);
    targetEffect->SetPosition(targetEffect->position() + offset);
    targetEffect->SetActive(true);
}

// A wait on `node` that changes nothing visible and then joins `child` to `parent`. It carries
// the lift's id, so that the next trunk move or an undo makes the join before it goes on.
void JoinLater(Node* node, Node* child, Node* parent, Node* effect, PlayerDirection direction,
               double seconds) {
    DoScale(node, node->localScale(), seconds)
        ->SetEase(Ease::Linear)
        ->SetId(1)
        ->OnComplete([child, parent, effect, direction] {
            if (child->isDestroyed() || parent->isDestroyed()) return;
            child->SetParent(parent, true);
            RollTrunkRaftEffect(direction, effect);
        });
}

// One half of a big trunk (or of a big floating trunk) in the line of `floorInfo` shifted by
// `adjoinType` across the roll: moves by R × sign and, with a parent, joins it.
void RollTrunkRaftAnim(PlayerManager& pm, const MoveContext& context, const FloorInfo& floorInfo,
                       Node* targetTree, int sign, int adjoinType, int moveNum, float delay, Node* parent) {
    if (!targetTree) return;
    const PlayerDirection direction = context.direction;
    const auto* cell = targetTree->GetComponent<FloorController>();
    int index = 0;
    if (AlongRows(direction)) {
        if (!cell || cell->y != floorInfo.Y + adjoinType) return;
        index = cell->y;
    } else if (direction != PlayerDirection::Stop) {
        if (!cell || cell->x != floorInfo.X + adjoinType) return;
        index = cell->x;
    }
    Log::Info("floorInfoX:" + std::to_string(floorInfo.X) + "----adjoinType:" + std::to_string(adjoinType) +
              "---targetIndex:" + std::to_string(index) + "----floorIndex:" + std::to_string(index));
    if (!pm.nowTrunkAnim) pm.nowTrunkAnim = NewSequence();
    pm.nowTrunkAnim->Insert(
        moveNum * 0.2 - 0.1,
        DoLocalMove(targetTree, GetRaftAnimPosition(direction) * static_cast<float>(sign), 0.2)
            ->SetRelative());
    if (parent)
        JoinLater(targetTree, targetTree, parent, targetTree->FindChild("Effects"), direction,
                  (moveNum + 1) * 0.2 + 0.05 + delay);
}

// The cell a big trunk's half names, as a cell value for the line test.
FloorInfo CellOf(Node* half) {
    FloorInfo cell;
    if (const auto* halfCell = half ? half->GetComponent<FloorController>() : nullptr) {
        cell.X = halfCell->x;
        cell.Y = halfCell->y;
    }
    return cell;
}

// One roll that ends on floating trunks lying the same way, as its steps need it.
struct RaftRoll {
    const MoveContext& context;
    const FloorInfo& floorInfo;  // the rolled trunk's cell
    const dw::RollTrunkFloorData& cells;
    Node* pivot;          // the rolling trunk's
    Node* floatingPivot;  // the floating trunk's on the first landing cell, if any
    FloorType targetType;
    int moveNum;
    int adjoinType;
    float delay;
    Vec3 raftShift;  // how far a joining trunk moves from the middle of its cell
    double shiftAt;  // the floating trunks make room
    double joinAt;   // the rolling trunk joins them
};

// The record holds every node that moves or joins, and every ripple that may show.
void GatherRaftRoll(MoveRecorder& recorder, std::vector<Node*>& raftEffects, const RaftRoll& roll,
                    bool isBig) {
    recorder.AddNode(roll.pivot);
    if (Node* floating = roll.floatingPivot) {
        if (floating->childCount() >= 2) {
            recorder.AddNode(floating->FindChild("Top"));
            recorder.AddNode(floating->FindChild("Down"));
            Gather(raftEffects, floating->Find("Top/Effects"));
            Gather(raftEffects, floating->Find("Down/Effects"));
        } else {
            recorder.AddNode(floating);
            Gather(raftEffects, floating->Find("shugan1/Effects"));
        }
    }
    recorder.AddBefore(*roll.cells.nowFloor);
    recorder.AddAfter(*roll.cells.nowTargetFloor);
    if (isBig) {
        recorder.AddNode(roll.pivot->FindChild("Down"));
        recorder.AddNode(roll.pivot->FindChild("Top"));
        Gather(raftEffects, roll.pivot->Find("Down/Effects"));
        Gather(raftEffects, roll.pivot->Find("Top/Effects"));
        recorder.AddNode(Pivot(roll.cells.bigTargetFloor->Target));
        recorder.AddBefore(*roll.cells.bigFloor);
        recorder.AddAfter(*roll.cells.bigTargetFloor);
    } else {
        Gather(raftEffects, roll.pivot->Find("shugan1/Effects"));
    }
}

// A one-cell floating trunk moves aside to make room.
void MoveAside(PlayerManager& pm, const RaftRoll& roll, Node* floating) {
    if (floating)
        pm.nowTrunkAnim->Insert(roll.shiftAt, DoLocalMove(floating, -roll.raftShift, 0.2)->SetRelative());
}

// The halves of a big floating trunk in the rolling halves' lines make room.
void HalvesMakeRoom(PlayerManager& pm, const RaftRoll& roll, Node* floating) {
    for (const auto& half : floating->children()) {
        const FloorInfo down = CellOf(roll.pivot->FindChild("Down"));
        const FloorInfo top = CellOf(roll.pivot->FindChild("Top"));
        RollTrunkRaftAnim(pm, roll.context, down, half.get(), -1, 0, roll.moveNum, roll.delay, nullptr);
        RollTrunkRaftAnim(pm, roll.context, top, half.get(), -1, 0, roll.moveNum, roll.delay, nullptr);
    }
}

// Both halves of a big trunk come down on floating trunks: the whole trunk joins the first.
void JoinWhole(PlayerManager& pm, const RaftRoll& roll) {
    roll.cells.nowTargetFloor->Type = roll.cells.nowTargetFloor->DefaultType = FloorType::Raft;
    roll.cells.bigTargetFloor->Type = roll.cells.bigTargetFloor->DefaultType = FloorType::Raft;
    Node* pivot = roll.pivot;
    Node* floatingPivot = roll.floatingPivot;
    Node* down = pivot->Find("Down/Effects");
    Node* top = pivot->Find("Top/Effects");
    const PlayerDirection direction = roll.context.direction;
    pm.nowTrunkAnim->Insert(
        roll.joinAt, DoLocalMove(pivot, roll.raftShift, 0.2)
                         ->SetRelative()
                         ->OnComplete([pivot, floatingPivot, down, top, direction] {
                             if (!floatingPivot || pivot->isDestroyed() || floatingPivot->isDestroyed())
                                 return;
                             pivot->SetParent(floatingPivot, true);
                             RollTrunkRaftEffect(direction, down);
                             RollTrunkRaftEffect(direction, top);
                         }));
    MoveAside(pm, roll, floatingPivot);
}

// The halves of a big trunk join the floating trunk under one of them: `onto`, on the line
// `adjoinType` away from the rolled cell. `otherLanding` is the cell under the other half.
void HalvesJoin(PlayerManager& pm, const RaftRoll& roll, Node* onto, int adjoinType, FloorInfo* otherLanding,
                const FloorInfo* otherStart) {
    if (!onto) return;
    for (const char* half : {"Down", "Top"})
        RollTrunkRaftAnim(pm, roll.context, roll.floorInfo, roll.pivot->FindChild(half), 1, adjoinType,
                          roll.moveNum, roll.delay, onto);
    if (onto->childCount() < 2) {
        MoveAside(pm, roll, onto);
    } else {
        HalvesMakeRoom(pm, roll, onto);
        otherLanding->Target = otherStart->Target;
    }
}

// A one-cell trunk rolls onto a floating trunk and joins it.
void JoinSmall(PlayerManager& pm, const RaftRoll& roll) {
    Node* pivot = roll.pivot;
    pm.nowTrunkAnim->Insert(roll.shiftAt, DoMove(pivot, -roll.raftShift, 0.2)->SetRelative());
    Node* floating = roll.floatingPivot;
    if (!floating) return;
    JoinLater(pivot, pivot, floating, pivot->Find("shugan1/Effects"), roll.context.direction, roll.joinAt);
    if (floating->childCount() < 2) {
        MoveAside(pm, roll, floating);
        return;
    }
    for (const char* half : {"Down", "Top"})
        RollTrunkRaftAnim(pm, roll.context, roll.floorInfo, floating->FindChild(half), -1, 0, roll.moveNum,
                          roll.delay, nullptr);
}

// The second half of a big trunk, when the first has found its landing.
void LandSecondHalf(PlayerManager& pm, const RaftRoll& roll, FloorType secondType) {
    if (secondType != roll.targetType) {
        roll.cells.bigTargetFloor->Type = roll.targetType;
        return;
    }
    roll.cells.bigTargetFloor->Type = FloorType::Raft;
    HalvesJoin(pm, roll, Pivot(roll.cells.bigTargetFloor->Target), roll.adjoinType, roll.cells.nowTargetFloor,
               roll.cells.nowFloor);
}

}  // namespace

void PlayerManager::SetLiftTarget(MoveContext& context, Node* target, int distance, bool setCentralAxis) {
    Node* pivot = Pivot(target);
    if (!pivot) return;
    FloorInfo& landing = GetTargetFloorType(context, distance);
    const PlayerDirection direction = context.direction;
    SetCentralAxis(context, target, setCentralAxis);
    SequencePtr seq = NewSequence();
    context.moveTrunk = GetMoveTrunkPosition(direction);
    const Vec3 moveTrunk = context.moveTrunk;

    if (landing.Type == FloorType::Water) {
        // Slides in over its far end, rocks, sinks and floats up.
        const float slide =
            direction == PlayerDirection::Top || direction == PlayerDirection::Right ? 1.05f : -1.05f;
        const int axis = AlongRows(direction) ? 2 : 0;
        if (direction != PlayerDirection::Stop)
            seq->Insert(0.0, (axis == 2 ? DoLocalMoveZ(pivot, slide, 0.7) : DoLocalMoveX(pivot, slide, 0.7))
                                 ->SetRelative()
                                 ->SetEase(Ease::Linear));
        seq->Insert(0.0, TipTween(pivot, direction));
        seq->Insert(0.0, DoLocalMoveY(pivot, -0.5f, 0.5)->SetEase(Ease::Linear));
        seq->Insert(0.7, DoLocalMoveY(pivot, -0.25f, 0.2)->SetEase(Ease::Linear));
        const Template* splash = fallWater;
        PlayerTimer(0.5f, [splash, target, pivot] {
            if (!splash || target->isDestroyed() || pivot->isDestroyed()) return;
            Node* fx = splash->Instantiate(target);
            fx->SetLocalPosition(pivot->localPosition());
            fx->SetLocalEulerAngles(Vec3(0.0f));
            fx->SetLocalScale(Vec3(0.5f));
        });
    } else {
        // Set down flat on its new cell; a stump holds it one trunk's thickness up.
        seq->Insert(0.0, DoLocalRotate(pivot, Vec3(0.0f), 0.35, RotateMode::Fast)->SetEase(Ease::Linear));
        seq->Insert(0.0, DoLocalMoveX(pivot, moveTrunk.x, 0.25)->SetRelative()->SetEase(Ease::Linear));
        seq->Insert(0.0, DoLocalMoveZ(pivot, moveTrunk.z, 0.25)->SetRelative()->SetEase(Ease::Linear));
        seq->Insert(0.0, DoLocalMoveY(pivot, landing.Type == FloorType::Stump ? trunkWidth : 0.0f, 0.25)
                             ->SetEase(Ease::Linear));
    }
    SaveLevelAnim(1.0f);
    seq->SetId(1);
}

void PlayerManager::SetLiftRaft(MoveContext& context, Node* target, FloorInfo& targetFloorInfo,
                                bool setCentralAxis) {
    Node* pivot = Pivot(target);
    if (!pivot) return;
    const PlayerDirection direction = context.direction;
    // The record is built after the pivot is re-seated, so the pivot's and the log body's poses
    // from before it are added to it: undo then leaves the trunk arranged as it was, not only
    // placed where it was.
    Node* body = pivot->FindChild("shugan1");
    const Vec3 pivotPos = pivot->localPosition(), pivotEuler = pivot->localEulerAngles();
    const Vec3 bodyPos = body ? body->localPosition() : Vec3(0.0f);
    const Vec3 bodyEuler = body ? body->localEulerAngles() : Vec3(0.0f);
    SetCentralAxis(context, target, setCentralAxis);
    SequencePtr seq = NewSequence();
    // Like the arrival it goes with, the rocking is brought to its end by the next trunk move.
    seq->SetId(1);
    context.moveTrunk = GetMoveTrunkPosition(direction);
    SetWaterTrunkRotateAnim(context, pivot, targetFloorInfo,
                            AlongRows(direction) ? RollTrunkType::X : RollTrunkType::Y, true, false);
    MoveRecorder& recorder = context.Record();
    recorder.AddPose(pivot, pivotPos, pivotEuler);
    if (body && body->parent() == pivot) recorder.AddPose(body, bodyPos, bodyEuler);
    ExecuteTreeCommand(context, false);
    seq->Insert(0.0, TipTween(pivot, direction));
    seq->Insert(0.0, DoLocalMoveY(pivot, -0.5f, 0.5)->SetEase(Ease::Linear));
    seq->Insert(0.7, DoLocalMoveY(pivot, -0.25f, 0.2)->SetEase(Ease::Linear));
    // The new raft must survive a quit before the next move saves; a timer of a second still
    // fires if the next move comes first.
    SaveLevelAnim(1.0f);
}

void PlayerManager::RollTrunkRaftStatus(MoveContext& context, FloorInfo& floorInfo,
                                        const dw::RollTrunkData& rollTrunkData,
                                        const dw::RollTrunkData& rollTrunkData1,
                                        const dw::RollTrunkData& rollTrunkData2, int adjoinType, bool isBig,
                                        float delay) {
    Node* pivot = Pivot(floorInfo.Target);
    if (!pivot) {
        Log::Warning("A rolling trunk without a pivot cannot join a raft");
        return;
    }
    const dw::RollTrunkFloorData cells = RollTrunkFloorData(context, floorInfo, rollTrunkData, adjoinType);
    if (!cells.nowFloor || !cells.bigFloor || !cells.nowTargetFloor || !cells.bigTargetFloor) return;
    const int moveNum = rollTrunkData.moveNum;
    const RaftRoll roll{context,
                        floorInfo,
                        cells,
                        pivot,
                        Pivot(cells.nowTargetFloor->Target),
                        rollTrunkData.targetType,
                        moveNum,
                        adjoinType,
                        delay,
                        GetRaftAnimPosition(context.direction),
                        moveNum * 0.2 - 0.1,
                        (moveNum + 1) * 0.2 + 0.05 + delay};
    if (!nowTrunkAnim) nowTrunkAnim = NewSequence();

    GatherRaftRoll(context.Record(), raftEffects, roll, isBig);
    ExecuteTreeCommand(context, false);

    // The splash as the roll ends.
    FallWater(pivot, (moveNum - 1) * 0.2f + 0.05f + delay);

    const FloorType firstType = rollTrunkData1.floorType, secondType = rollTrunkData2.floorType;
    if (isBig && firstType == roll.targetType && secondType == roll.targetType) {
        JoinWhole(*this, roll);
    } else if (firstType == roll.targetType) {
        // The first part lands on a floating trunk lying the same way.
        cells.nowTargetFloor->Type = cells.nowTargetFloor->DefaultType = FloorType::Raft;
        if (isBig) {
            HalvesJoin(*this, roll, roll.floatingPivot, 0, cells.bigTargetFloor, cells.bigFloor);
            LandSecondHalf(*this, roll, secondType);
        } else {
            JoinSmall(*this, roll);
        }
    } else {
        cells.nowTargetFloor->Type = roll.targetType;
        if (isBig) LandSecondHalf(*this, roll, secondType);
    }

    // The cells the trunk left.
    cells.nowFloor->Type = cells.isStumpTrunk ? FloorType::Stump : cells.nowFloor->DefaultType;
    cells.bigFloor->Type = cells.isStumpTrunk ? FloorType::Stump : cells.bigFloor->DefaultType;

    SaveLevelAnim((moveNum + 1) * 0.7f + 0.05f + delay);
}

}  // namespace dw
