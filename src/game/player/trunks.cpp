// Walking into a one-cell trunk lying on the ground or across a stump, climbing stumps, and the
// bump a trunk makes when something stops it.
#include <string>

#include "engine/log.h"
#include "engine/tween/tweens.h"
#include "game/board/map_controller.h"
#include "game/player/move_context.h"
#include "game/player/player_manager.h"
#include "game/player/sounds.h"
#include "game/player/trunk_axis.h"

namespace dw {

namespace {

// Gathers the pushed trunk for the move's record. Standing a trunk up re-seats its pivot at the
// far end, which turns the log inside the pivot; undo must turn the log back as well.
void GatherTrunk(PlayerManager& pm, MoveContext& context, Node* axis, const FloorInfo& cell,
                 const FloorInfo& beyond) {
    pm.SetFloorInfoCommand(context, axis, cell, beyond);
    if (Node* body = axis->FindChild("shugan1")) context.Record().AddNode(body);
}

// One push of a one-cell log lying on the ground or across a stump.
struct LogPush {
    FloorInfo& pushedCell;  // where the log lies
    FloorInfo& next;        // the cell beyond it
    Node* pivot;
    Node* trunk;  // the log's node
    TrunkAxis axis;
    float moveY;          // the player's height on the pushed cell
    FloorType remainder;  // what the pushed cell becomes once the log has gone
};

// The player follows into the log's old cell. Where the log lay across a stump, the stump stays
// and the player stands on it, whatever he stood on before: from it he climbs the next log. He
// is off any log he had climbed onto.
void StepIntoPushedCell(PlayerManager& pm, const MoveContext& context, const LogPush& push,
                        const std::string& anim) {
    pm.isStump = push.remainder == FloorType::Stump;
    pm.isTrunk = false;
    pm.PlayerMove(context, anim, push.moveY, false);
}

// Pushed across its length the log rolls away, or is held and only bumps; from a raft the raft
// pushes off it.
void PushAcross(PlayerManager& pm, MoveContext& context, const LogPush& push) {
    const FloorType ahead = push.next.Type;
    if (TraitsOf(ahead).blocksRollAcross || push.axis.Crossing(ahead)) {
        if (pm.isRaft) pm.PushRaft(context);
        pm.SwitchAnimation("Chop", 0);
        pm.HorizontalObstacle(context, push.pivot, 0);
    } else if (push.axis.Parallel(ahead)) {
        // This trunk is held, and the one beside it rolls away.
        if (pm.isRaft) pm.PushRaft(context);
        pm.SwitchAnimation("Chop", 0);
        pm.HorizontalObstacle(context, push.pivot, 0);
        pm.RollTrunk(context, push.next, 0);
    } else if (push.axis.horizontal) {
        const FloorType before = push.pushedCell.Type;
        pm.RollTrunk(context, push.pushedCell, 0);
        if (pm.isRaft) {
            pm.SwitchAnimation("Chop", 0);
            pm.PushRaft(context);
        } else if (push.pushedCell.Type != before) {
            StepIntoPushedCell(pm, context, push, "Chop");
        } else {
            // A standing trunk right behind holds it in place: nowhere to step.
            pm.SwitchAnimation("Chop", 0);
        }
    } else {
        pm.SwitchAnimation("Chop", 0);
        pm.RollTrunk(context, push.pushedCell, 0);
        if (pm.isRaft) pm.PushRaft(context);
    }
}

// The log tips up over its far end; it stands on the next cell as `standing`, or floats there
// for good when the cell is open water.
void TipOver(const LogPush& push, FloorType standing) {
    push.next.Type = standing;
    push.next.Target = push.trunk;
    if (standing == push.axis.Floating()) {
        push.next.DefaultType = standing;
        push.next.DefaultTarget = push.trunk;
    }
    push.pushedCell.Type = push.remainder;
}

// The crossing trunk rolls away first; this one stands up where it lay if it got clear.
void StandUpPastCrossing(PlayerManager& pm, MoveContext& context, const LogPush& push) {
    FloorInfo& crossing = push.next;
    GatherTrunk(pm, context, push.pivot, push.pushedCell, crossing);
    pm.RollTrunk(context, crossing, 0.1f);
    const FloorType after = pm.GetTargetFloorType(context, 2).Type;
    // The crossing trunk must have left its cell: a chain it started may roll on without it.
    const bool cleared = !push.axis.Crossing(crossing.Type);
    if (cleared && (after == FloorType::Water || after == FloorType::Normal)) {
        StepIntoPushedCell(pm, context, push, "PushLow");
        pm.SetLiftTarget(context, push.trunk, 1, false);
        TipOver(push, FloorType::StandTrunk);
    } else {
        context.Record().Discard();
        pm.SwitchAnimation("PushLow", 0);
        pm.HorizontalObstacle(context, push.pivot, 0);
    }
}

// Pushed along its length the log tips over its far end onto what lies beyond.
void PushAlong(PlayerManager& pm, MoveContext& context, const LogPush& push) {
    const FloorType beyond = push.next.Type;
    if (beyond == FloorType::Water) {
        // The trunk tips into the water and floats there for good.
        GatherTrunk(pm, context, push.pivot, push.pushedCell, push.next);
        pm.ExecuteTreeCommand(context, false);
        pm.SetLiftTarget(context, push.trunk, 1, false);
        TipOver(push, push.axis.Floating());
        StepIntoPushedCell(pm, context, push, "PushLow");
    } else if (beyond == FloorType::Stump) {
        GatherTrunk(pm, context, push.pivot, push.pushedCell, push.next);
        pm.ExecuteTreeCommand(context, false);
        StepIntoPushedCell(pm, context, push, "PushLow");
        pm.SetLiftTarget(context, push.trunk, 1, false);
        TipOver(push, FloorType::StandStumpTrunk);
    } else if (TraitsOf(beyond).floatingLog) {
        // The trunk joins the floating one into a raft.
        Node* floating = push.next.Target ? push.next.Target->FindChild("CentralAxis") : nullptr;
        GatherTrunk(pm, context, push.pivot, push.pushedCell, push.next);
        if (floating) context.Record().AddNode(floating);
        pm.SetLiftRaft(context, push.trunk, push.next, false);
        push.next.Type = FloorType::Raft;
        push.pushedCell.Type = push.remainder;
        StepIntoPushedCell(pm, context, push, "PushLow");
    } else if (push.axis.Crossing(beyond)) {
        StandUpPastCrossing(pm, context, push);
    } else if (TraitsOf(beyond).blocksStandUp || push.axis.Parallel(beyond)) {
        pm.SwitchAnimation("PushLow", 0);
        pm.HorizontalObstacle(context, push.pivot, 0);
    } else {
        // The trunk is tipped up on its far end and stands on the next cell.
        pm.GetItems(push.next);
        GatherTrunk(pm, context, push.pivot, push.pushedCell, push.next);
        pm.ExecuteTreeCommand(context, false);
        StepIntoPushedCell(pm, context, push, "PushLow");
        pm.SetLiftTarget(context, push.trunk, 1, false);
        TipOver(push, FloorType::StandTrunk);
    }
}

void MoveLyingTrunk(PlayerManager& pm, MoveContext& context, TrunkAxis axis) {
    FloorInfo* pushed = nullptr;
    Node* pivot = PushedTrunkPivot(context, "trunk", &pushed);
    if (!pivot) return;
    FloorInfo& pushedCell = *pushed;
    const bool along = axis.Along(context.direction);
    const bool onStump = pushedCell.Type == axis.OnStump();

    PlaySound(Sound::MoveTrunk);

    // From a stump the player steps up onto a trunk lying ahead.
    if (pm.isStump && along) return ClimbFromStump(pm, context, onStump ? 0.75f : 0.9f);

    FloorInfo& next = pm.GetTargetFloorType(context, 1);
    if (next.Type != FloorType::Stump) pm.isStump = false;
    const LogPush push{pushedCell,
                       next,
                       pivot,
                       pushedCell.Target,
                       axis,
                       onStump ? 0.75f : 0.5f,
                       onStump ? FloorType::Stump : FloorType::Normal};
    if (!along) {
        PushAcross(pm, context, push);
    } else if (pm.isRaft) {
        pm.SwitchAnimation("Chop", 0);
        pm.PushRaft(context);
    } else {
        PushAlong(pm, context, push);
    }
}

}  // namespace

void PlayerManager::MoveHorizontalTrunk(MoveContext& context) {
    MoveLyingTrunk(*this, context, TrunkAxis{true});
}

void PlayerManager::MoveVerticalTrunk(MoveContext& context) {
    MoveLyingTrunk(*this, context, TrunkAxis{false});
}

void PlayerManager::MoveStump(MoveContext& context) {
    isHorizontalWaterTrunk = isVerticalWaterTrunk = isTrunk = isRaft = false;
    isStump = true;
    ExecutePlayerCommand(context, node());
    PlayerMove(context, "JumpUp", 0.75f, false);
    SaveLevelAnim(0.5f);
    PlaySound(Sound::PlayerMove);
}

void PlayerManager::HorizontalObstacle(const MoveContext& context, Node* target, float delay) {
    if (!target) return;
    if (!nowTrunkAnim) nowTrunkAnim = NewSequence();
    nowTrunkAnim->Insert(delay, DoLocalMove(target, GetMoveObstaclePosition(context.direction), 0.15)
                                    ->SetRelative()
                                    ->SetEase(Ease::Linear)
                                    ->SetLoops(2, LoopType::Yoyo));
    SaveLevelAnim(delay + 0.5f);
}

}  // namespace dw
