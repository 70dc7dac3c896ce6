// Walking into a one-cell trunk lying on the ground or across a stump, climbing stumps, and the
// bump a trunk makes when something stops it.
#include <string>

#include "engine/log.h"
#include "engine/tween/tweens.h"
#include "game/board/map_controller.h"
#include "game/player/player_manager.h"
#include "game/player/sounds.h"
#include "game/player/trunk_axis.h"

namespace dw {

namespace {

// Gathers the pushed trunk for the move's record. Standing a trunk up re-seats its pivot at the
// far end, which turns the log inside the pivot; undo must turn the log back as well.
void GatherTrunk(PlayerManager& pm, Node* axis, const FloorInfo& cell, const FloorInfo& beyond) {
    pm.SetFloorInfoCommand(axis, cell, beyond);
    if (Node* body = axis->FindChild("shugan1")) pm.targets.push_back(body);
}

void MoveLyingTrunk(PlayerManager& pm, TrunkAxis axis) {
    FloorInfo* pushed = nullptr;
    Node* pivot = PushedTrunkPivot(pm, "trunk", &pushed);
    if (!pivot) return;
    FloorInfo& pushedCell = *pushed;
    const PlayerDirection direction = pm.playerDirection;
    const bool along = axis.Along(direction);
    const bool onStump = pushedCell.Type == axis.OnStump();

    PlaySound(Sound::MoveTrunk);

    // From a stump the player steps up onto a trunk lying ahead.
    if (pm.isStump && along) {
        pm.isTrunk = true;
        pm.ExecutePlayerCommand(pm.node());
        pm.PlayerMove("JumpUp", onStump ? 0.75f : 0.9f, false);
        pm.SaveLevelAnim(0.5f);
        return;
    }

    FloorInfo& next = pm.GetTargetFloorType(1);
    if (next.Type != FloorType::Stump) pm.isStump = false;
    const float moveY = onStump ? 0.75f : 0.5f;
    const FloorType remainder = onStump ? FloorType::Stump : FloorType::Normal;
    Node* trunk = pushedCell.Target;

    if (!along) {
        if (TraitsOf(next.Type).blocksRollAcross || axis.Crossing(next.Type)) {
            if (pm.isRaft) pm.PushRaft();
            pm.SwitchAnimation("Chop", 0);
            pm.HorizontalObstacle(pivot, 0);
        } else if (axis.Parallel(next.Type)) {
            // This trunk is held, and the one beside it rolls away.
            if (pm.isRaft) pm.PushRaft();
            pm.SwitchAnimation("Chop", 0);
            pm.HorizontalObstacle(pivot, 0);
            pm.RollTrunk(next, 0);
        } else if (axis.horizontal) {
            const FloorType before = pushedCell.Type;
            pm.RollTrunk(pushedCell, 0);
            if (pm.isRaft) {
                pm.SwitchAnimation("Chop", 0);
                pm.PushRaft();
            } else if (pushedCell.Type != before) {
                pm.PlayerMove("Chop", moveY, false);
            } else {
                // A standing trunk right behind holds it in place: nowhere to step.
                pm.SwitchAnimation("Chop", 0);
            }
        } else {
            pm.SwitchAnimation("Chop", 0);
            pm.RollTrunk(pushedCell, 0);
            if (pm.isRaft) pm.PushRaft();
        }
        return;
    }

    if (pm.isRaft) {
        pm.SwitchAnimation("Chop", 0);
        pm.PushRaft();
        return;
    }

    const FloorType beyond = next.Type;
    if (beyond == FloorType::Water) {
        // The trunk tips into the water and floats there for good.
        GatherTrunk(pm, pivot, pushedCell, next);
        pm.ExecuteTreeCommand(false);
        pm.SetLiftTarget(trunk, 1, false);
        next.Type = next.DefaultType = axis.Floating();
        next.Target = next.DefaultTarget = trunk;
        pushedCell.Type = remainder;
        pm.PlayerMove("PushLow", moveY, false);
    } else if (beyond == FloorType::Stump) {
        GatherTrunk(pm, pivot, pushedCell, next);
        pm.ExecuteTreeCommand(false);
        pm.PlayerMove("PushLow", moveY, false);
        pm.SetLiftTarget(trunk, 1, false);
        next.Type = FloorType::StandStumpTrunk;
        next.Target = trunk;
        pushedCell.Type = remainder;
    } else if (beyond == FloorType::HorizontalWaterTrunk || beyond == FloorType::VerticalWaterTrunk) {
        // The trunk joins the floating one into a raft.
        Node* floating = next.Target ? next.Target->FindChild("CentralAxis") : nullptr;
        GatherTrunk(pm, pivot, pushedCell, next);
        if (floating) pm.targets.push_back(floating);
        pm.SetLiftRaft(trunk, next, false);
        next.Type = FloorType::Raft;
        pushedCell.Type = remainder;
        pm.PlayerMove("PushLow", moveY, false);
    } else if (axis.Crossing(beyond)) {
        // The crossing trunk rolls away first; this one stands up where it lay if it got clear.
        FloorInfo& crossing = next;
        GatherTrunk(pm, pivot, pushedCell, crossing);
        pm.RollTrunk(crossing, 0.1f);
        const FloorType after = pm.GetTargetFloorType(2).Type;
        // The crossing trunk must have left its cell: a chain it started may roll on without it.
        const bool cleared = !axis.Crossing(crossing.Type);
        if (cleared && (after == FloorType::Water || after == FloorType::Normal)) {
            pm.PlayerMove("PushLow", moveY, false);
            pm.SetLiftTarget(trunk, 1, false);
            crossing.Type = FloorType::StandTrunk;
            crossing.Target = trunk;
            pushedCell.Type = remainder;
        } else {
            pm.targets.clear();
            pm.curFloorInfos.clear();
            pm.newFloorInfos.clear();
            pm.SwitchAnimation("PushLow", 0);
            pm.HorizontalObstacle(pivot, 0);
        }
    } else if (TraitsOf(beyond).blocksStandUp || axis.Parallel(beyond)) {
        pm.SwitchAnimation("PushLow", 0);
        pm.HorizontalObstacle(pivot, 0);
    } else {
        // The trunk is tipped up on its far end and stands on the next cell.
        pm.GetItems(next);
        GatherTrunk(pm, pivot, pushedCell, next);
        pm.ExecuteTreeCommand(false);
        pm.PlayerMove("PushLow", moveY, false);
        pm.SetLiftTarget(trunk, 1, false);
        next.Type = FloorType::StandTrunk;
        next.Target = trunk;
        pushedCell.Type = remainder;
    }
}

}  // namespace

void PlayerManager::MoveHorizontalTrunk() {
    MoveLyingTrunk(*this, TrunkAxis{true});
}

void PlayerManager::MoveVerticalTrunk() {
    MoveLyingTrunk(*this, TrunkAxis{false});
}

void PlayerManager::MoveStump() {
    isHorizontalWaterTrunk = isVerticalWaterTrunk = isTrunk = isRaft = false;
    isStump = true;
    ExecutePlayerCommand(node());
    PlayerMove("JumpUp", 0.75f, false);
    SaveLevelAnim(0.5f);
    PlaySound(Sound::PlayerMove);
}

void PlayerManager::HorizontalObstacle(Node* target, float delay) {
    if (!target) return;
    if (!nowTrunkAnim) nowTrunkAnim = NewSequence();
    nowTrunkAnim->Insert(delay, DoLocalMove(target, GetMoveObstaclePosition(), 0.15)
                                    ->SetRelative()
                                    ->SetEase(Ease::Linear)
                                    ->SetLoops(2, LoopType::Yoyo));
    SaveLevelAnim(delay + 0.5f);
}

}  // namespace dw
