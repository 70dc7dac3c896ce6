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
#include "game/player/player_manager.h"
#include "game/player/roll_trunk_data.h"
#include "game/undo/command_manager.h"
#include "game/undo/transform_command.h"

namespace dw {

namespace {

Node* Pivot(Node* root) {
    return root ? root->FindChild("CentralAxis") : nullptr;
}

void Gather(std::vector<Node*>& list, Node* node) {
    if (node) list.push_back(node);
}

// How far a trunk joining a raft moves from the middle of its cell: against the push, in the
// space of a pivot's parent.
Vec3 GetRaftAnimPosition(PlayerDirection d) {
    switch (d) {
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
Vec3 TipTurn(PlayerDirection d) {
    switch (d) {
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

TweenPtr TipTween(Node* pivot, PlayerDirection d) {
    return DoLocalRotate(pivot, TipTurn(d), 0.35)
        ->SetRelative()
        ->SetEase(Ease::Linear)
        ->SetLoops(2, LoopType::Yoyo);
}

// The ripple of a trunk that has joined a raft, laid across the push and shown.
void RollTrunkRaftEffect(PlayerDirection d, Node* targetEffect) {
    if (!targetEffect || targetEffect->isDestroyed()) return;
    Vec3 euler(0.0f), offset(0.0f);
    switch (d) {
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
void JoinLater(Node* node, Node* child, Node* parent, Node* effect, PlayerDirection d, double seconds) {
    DoScale(node, node->localScale(), seconds)
        ->SetEase(Ease::Linear)
        ->SetId(1)
        ->OnComplete([child, parent, effect, d] {
            if (child->isDestroyed() || parent->isDestroyed()) return;
            child->SetParent(parent, true);
            RollTrunkRaftEffect(d, effect);
        });
}

// One half of a big trunk (or of a big floating trunk) in the line of `floorInfo` shifted by
// `adjoinType` across the roll: moves by R × direction and, with a parent, joins it.
void RollTrunkRaftAnim(PlayerManager& pm, const FloorInfo& floorInfo, Node* targetTree, int direction,
                       int adjoinType, int moveNum, float delay, Node* parent) {
    if (!targetTree) return;
    const PlayerDirection d = pm.playerDirection;
    const auto* f = targetTree->GetComponent<FloorController>();
    int a = 0;
    if (AlongRows(d)) {
        if (!f || f->y != floorInfo.Y + adjoinType) return;
        a = f->y;
    } else if (d != PlayerDirection::Stop) {
        if (!f || f->x != floorInfo.X + adjoinType) return;
        a = f->x;
    }
    Log::Info("floorInfoX:" + std::to_string(floorInfo.X) + "----adjoinType:" + std::to_string(adjoinType) +
              "---targetIndex:" + std::to_string(a) + "----floorIndex:" + std::to_string(a));
    if (!pm.nowTrunkAnim) pm.nowTrunkAnim = NewSequence();
    pm.nowTrunkAnim->Insert(
        moveNum * 0.2 - 0.1,
        DoLocalMove(targetTree, GetRaftAnimPosition(d) * static_cast<float>(direction), 0.2)->SetRelative());
    if (parent)
        JoinLater(targetTree, targetTree, parent, targetTree->FindChild("Effects"), d,
                  (moveNum + 1) * 0.2 + 0.05 + delay);
}

// The cell a big trunk's half names, as a cell value for the line test.
FloorInfo CellOf(Node* half) {
    FloorInfo cell;
    if (const auto* f = half ? half->GetComponent<FloorController>() : nullptr) {
        cell.X = f->x;
        cell.Y = f->y;
    }
    return cell;
}

}  // namespace

void PlayerManager::SetLiftTarget(Node* target, int distance, bool setCentralAxis) {
    Node* pivot = Pivot(target);
    if (!pivot) return;
    FloorInfo& landing = GetTargetFloorType(distance);
    const PlayerDirection d = playerDirection;
    SetCentralAxis(target, setCentralAxis);
    SequencePtr seq = NewSequence();
    moveTrunk = GetMoveTrunkPosition();

    if (landing.Type == FloorType::Water) {
        // Slides in over its far end, rocks, sinks and floats up.
        const float slide = d == PlayerDirection::Top || d == PlayerDirection::Right ? 1.05f : -1.05f;
        const int axis = AlongRows(d) ? 2 : 0;
        if (d != PlayerDirection::Stop)
            seq->Insert(0.0, (axis == 2 ? DoLocalMoveZ(pivot, slide, 0.7) : DoLocalMoveX(pivot, slide, 0.7))
                                 ->SetRelative()
                                 ->SetEase(Ease::Linear));
        seq->Insert(0.0, TipTween(pivot, d));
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

void PlayerManager::SetLiftRaft(Node* target, FloorInfo& targetFloorInfo, bool setCentralAxis) {
    Node* pivot = Pivot(target);
    if (!pivot) return;
    const PlayerDirection d = playerDirection;
    // The record is built after the pivot is re-seated, so the pivot's and the log body's poses
    // from before it are added to it: undo then leaves the trunk arranged as it was, not only
    // placed where it was.
    Node* body = pivot->FindChild("shugan1");
    const Vec3 pivotPos = pivot->localPosition(), pivotEuler = pivot->localEulerAngles();
    const Vec3 bodyPos = body ? body->localPosition() : Vec3(0.0f);
    const Vec3 bodyEuler = body ? body->localEulerAngles() : Vec3(0.0f);
    SetCentralAxis(target, setCentralAxis);
    SequencePtr seq = NewSequence();
    // Like the arrival it goes with, the rocking is brought to its end by the next trunk move.
    seq->SetId(1);
    moveTrunk = GetMoveTrunkPosition();
    SetWaterTrunkRotateAnim(pivot, targetFloorInfo, AlongRows(d) ? RollTrunkType::X : RollTrunkType::Y, true,
                            false);
    ExecuteTreeCommand(false);
    if (auto* commands = CommandManager::Instance(); commands && !commands->commandStack.empty())
        if (auto record = std::dynamic_pointer_cast<TransformCommand>(commands->commandStack.back())) {
            record->AddTarget(pivot, pivotPos, pivotEuler);
            if (body && body->parent() == pivot) record->AddTarget(body, bodyPos, bodyEuler);
        }
    seq->Insert(0.0, TipTween(pivot, d));
    seq->Insert(0.0, DoLocalMoveY(pivot, -0.5f, 0.5)->SetEase(Ease::Linear));
    seq->Insert(0.7, DoLocalMoveY(pivot, -0.25f, 0.2)->SetEase(Ease::Linear));
    // The new raft must survive a quit before the next move saves; a timer of a second still
    // fires if the next move comes first.
    SaveLevelAnim(1.0f);
}

void PlayerManager::RollTrunkRaftStatus(FloorInfo& floorInfo, const dw::RollTrunkData& rollTrunkData,
                                        const dw::RollTrunkData& rollTrunkData1,
                                        const dw::RollTrunkData& rollTrunkData2, int adjoinType, bool isBig,
                                        float delay) {
    Node* pivot = Pivot(floorInfo.Target);
    if (!pivot) {
        Log::Warning("A rolling trunk without a pivot cannot join a raft");
        return;
    }
    const dw::RollTrunkFloorData cells = RollTrunkFloorData(floorInfo, rollTrunkData, adjoinType);
    if (!cells.nowFloor || !cells.bigFloor || !cells.nowTargetFloor || !cells.bigTargetFloor) return;
    const PlayerDirection d = playerDirection;
    const FloorType targetType = rollTrunkData.targetType;
    const int moveNum = rollTrunkData.moveNum;
    const FloorType firstType = rollTrunkData1.floorType;
    const FloorType secondType = rollTrunkData2.floorType;
    const Vec3 raftShift = GetRaftAnimPosition(d);
    const double shiftAt = moveNum * 0.2 - 0.1;                // the floating trunks make room
    const double joinAt = (moveNum + 1) * 0.2 + 0.05 + delay;  // the rolling trunk joins them
    if (!nowTrunkAnim) nowTrunkAnim = NewSequence();

    // 1. The record holds every node that moves or joins, and every ripple that may show.
    targets.push_back(pivot);
    Node* floatingPivot = Pivot(cells.nowTargetFloor->Target);
    if (floatingPivot) {
        if (floatingPivot->childCount() >= 2) {
            for (int i = 0; i < floatingPivot->childCount(); ++i) {
                Gather(targets, floatingPivot->FindChild("Top"));
                Gather(targets, floatingPivot->FindChild("Down"));
                Gather(raftEffects, floatingPivot->Find("Top/Effects"));
                Gather(raftEffects, floatingPivot->Find("Down/Effects"));
            }
        } else {
            targets.push_back(floatingPivot);
            Gather(raftEffects, floatingPivot->Find("shugan1/Effects"));
        }
    }
    curFloorInfos.push_back(*cells.nowFloor);
    newFloorInfos.push_back(*cells.nowTargetFloor);
    if (isBig) {
        Gather(targets, pivot->FindChild("Down"));
        Gather(targets, pivot->FindChild("Top"));
        Gather(raftEffects, pivot->Find("Down/Effects"));
        Gather(raftEffects, pivot->Find("Top/Effects"));
        Gather(targets, Pivot(cells.bigTargetFloor->Target));
        curFloorInfos.push_back(*cells.bigFloor);
        newFloorInfos.push_back(*cells.bigTargetFloor);
    } else {
        Gather(raftEffects, pivot->Find("shugan1/Effects"));
    }
    ExecuteTreeCommand(false);

    // 2. The splash as the roll ends.
    FallWater(pivot, (moveNum - 1) * 0.2f + 0.05f + delay);

    auto moveAside = [&](Node* floating) {
        if (floating) nowTrunkAnim->Insert(shiftAt, DoLocalMove(floating, -raftShift, 0.2)->SetRelative());
    };
    // The floating halves in the rolling halves' lines make room.
    auto halvesMakeRoom = [&](Node* floating) {
        for (const auto& c : floating->children()) {
            const FloorInfo down = CellOf(pivot->FindChild("Down"));
            const FloorInfo top = CellOf(pivot->FindChild("Top"));
            RollTrunkRaftAnim(*this, down, c.get(), -1, 0, moveNum, delay, nullptr);
            RollTrunkRaftAnim(*this, top, c.get(), -1, 0, moveNum, delay, nullptr);
        }
    };

    bool secondHalf = false;
    if (isBig && firstType == targetType && secondType == targetType) {
        // 3. Both halves on floating trunks lying the same way.
        cells.nowTargetFloor->Type = cells.nowTargetFloor->DefaultType = FloorType::Raft;
        cells.bigTargetFloor->Type = cells.bigTargetFloor->DefaultType = FloorType::Raft;
        Node* down = pivot->Find("Down/Effects");
        Node* top = pivot->Find("Top/Effects");
        nowTrunkAnim->Insert(
            joinAt, DoLocalMove(pivot, raftShift, 0.2)
                        ->SetRelative()
                        ->OnComplete([pivot, floatingPivot, down, top, d] {
                            if (!floatingPivot || pivot->isDestroyed() || floatingPivot->isDestroyed())
                                return;
                            pivot->SetParent(floatingPivot, true);
                            RollTrunkRaftEffect(d, down);
                            RollTrunkRaftEffect(d, top);
                        }));
        moveAside(floatingPivot);
    } else if (firstType == targetType) {
        // 4. The first part lands on a floating trunk lying the same way.
        cells.nowTargetFloor->Type = cells.nowTargetFloor->DefaultType = FloorType::Raft;
        if (isBig) {
            if (floatingPivot) {
                RollTrunkRaftAnim(*this, floorInfo, pivot->FindChild("Down"), 1, 0, moveNum, delay,
                                  floatingPivot);
                RollTrunkRaftAnim(*this, floorInfo, pivot->FindChild("Top"), 1, 0, moveNum, delay,
                                  floatingPivot);
                if (floatingPivot->childCount() < 2) {
                    moveAside(floatingPivot);
                } else {
                    halvesMakeRoom(floatingPivot);
                    cells.bigTargetFloor->Target = cells.bigFloor->Target;
                }
            }
            secondHalf = true;
        } else {
            nowTrunkAnim->Insert(shiftAt, DoMove(pivot, -raftShift, 0.2)->SetRelative());
            if (floatingPivot) {
                JoinLater(pivot, pivot, floatingPivot, pivot->Find("shugan1/Effects"), d, joinAt);
                if (floatingPivot->childCount() < 2) {
                    moveAside(floatingPivot);
                } else {
                    RollTrunkRaftAnim(*this, floorInfo, floatingPivot->FindChild("Down"), -1, 0, moveNum,
                                      delay, nullptr);
                    RollTrunkRaftAnim(*this, floorInfo, floatingPivot->FindChild("Top"), -1, 0, moveNum,
                                      delay, nullptr);
                }
            }
        }
    } else {
        cells.nowTargetFloor->Type = targetType;
        secondHalf = isBig;
    }

    if (secondHalf) {
        // 5. The second half of a big trunk.
        if (secondType == targetType) {
            cells.bigTargetFloor->Type = FloorType::Raft;
            Node* secondFloatingPivot = Pivot(cells.bigTargetFloor->Target);
            if (secondFloatingPivot) {
                RollTrunkRaftAnim(*this, floorInfo, pivot->FindChild("Down"), 1, adjoinType, moveNum, delay,
                                  secondFloatingPivot);
                RollTrunkRaftAnim(*this, floorInfo, pivot->FindChild("Top"), 1, adjoinType, moveNum, delay,
                                  secondFloatingPivot);
                if (secondFloatingPivot->childCount() < 2) {
                    moveAside(secondFloatingPivot);
                } else {
                    halvesMakeRoom(secondFloatingPivot);
                    cells.nowTargetFloor->Target = cells.nowFloor->Target;
                }
            }
        } else {
            cells.bigTargetFloor->Type = targetType;
        }
    }

    // 6. The cells the trunk left.
    cells.nowFloor->Type = cells.isStumpTrunk ? FloorType::Stump : cells.nowFloor->DefaultType;
    cells.bigFloor->Type = cells.isStumpTrunk ? FloorType::Stump : cells.bigFloor->DefaultType;

    // 7.
    SaveLevelAnim((moveNum + 1) * 0.7f + 0.05f + delay);
}

}  // namespace dw
