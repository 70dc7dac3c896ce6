// Two-cell trunks: pushed along their length they slide one cell, bridging water, sinking into
// it or joining floating trunks into rafts; pushed across they roll as a pair of lines.
#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/template.h"
#include "engine/tween/tweens.h"
#include "game/board/cell_components.h"
#include "game/board/map_controller.h"
#include "game/player/directions.h"
#include "game/player/move_context.h"
#include "game/player/player_manager.h"
#include "game/player/sounds.h"
#include "game/player/trunk_axis.h"

namespace dw {

namespace {

FloorController* HalfCell(Node* half) {
    return half ? half->GetComponent<FloorController>() : nullptr;
}

// Each half's cell is read again from where it lies before a slide shifts it: undo restores
// poses and cells but not these numbers, and a roll leaves them behind, so a slide after
// either would otherwise pick the wrong half to join a floating trunk.
void SeatHalves(MapController& map, Node* axis, const FloorInfo& pushedCell, const FloorInfo& next) {
    auto distanceTo = [&](const Vec3& at, const FloorInfo& cell) {
        return std::hypot(at.x - static_cast<float>(cell.Y), at.z - static_cast<float>(cell.X));
    };
    for (const auto& child : axis->children()) {
        FloorController* halfCell = HalfCell(child.get());
        if (!halfCell) continue;
        const Vec3 at = map.node()->InverseTransformPoint(child->position());
        const FloorInfo& cell = distanceTo(at, pushedCell) <= distanceTo(at, next) ? pushedCell : next;
        halfCell->x = cell.X;
        halfCell->y = cell.Y;
    }
}

void ShiftHalves(Node* axis, const TrunkAxis& trunk, PlayerDirection direction) {
    const GridStep step = StepOf(direction);
    for (const char* name : {"Down", "Top"})
        if (FloorController* halfCell = HalfCell(axis->FindChild(name)))
            trunk.Coordinate(*halfCell) += trunk.horizontal ? step.col : step.row;
}

// The half that comes to lie on the cell the slide's far half leaves: the one that joins the
// floating trunk there.
Node* JoiningHalf(Node* axis, const TrunkAxis& trunk, const FloorInfo& next) {
    Node* picked = nullptr;
    for (const auto& child : axis->children()) {
        FloorController* halfCell = HalfCell(child.get());
        if (halfCell && trunk.Coordinate(*halfCell) == trunk.Coordinate(next)) picked = child.get();
    }
    return picked ? picked : axis->FindChild("Down");
}

void GatherHalves(MoveRecorder& recorder, Node* axis) {
    for (const char* name : {"Down", "Top"})
        if (Node* half = axis->FindChild(name)) recorder.AddNode(half);
}

// Walking on after the trunk, the player stands on the ground it leaves.
void StepAfter(PlayerManager& pm, const MoveContext& context) {
    pm.isStump = pm.isTrunk = pm.isRaft = pm.isHorizontalWaterTrunk = pm.isVerticalWaterTrunk = false;
    pm.PlayerMove(context, "PushLow", 0.5f, false);
}

// One slide of a big trunk along its length: the pushed cell, the one its other half lies on,
// and the one it slides onto.
struct BigSlide {
    const TrunkAxis& trunk;
    Node* pivot;
    FloorInfo& pushedCell;
    FloorInfo& next;
    FloorInfo& beyond;
};

// The half coming onto the floating trunk ahead joins it into a raft; the far half joins another
// floating trunk beyond (one raft of two cells) or floats there.
void SlideOntoFloating(PlayerManager& pm, MoveContext& context, const BigSlide& slide) {
    GatherHalves(context.Record(), slide.pivot);
    const bool bothJoin = TraitsOf(slide.beyond.Type).floatingLog;
    if (bothJoin)
        pm.SetWaterTrunkRotateAnim(context, slide.pivot, slide.beyond, slide.trunk.Roll(), false, true);
    else
        pm.SetWaterTrunkRotateAnim(context, JoiningHalf(slide.pivot, slide.trunk, slide.next), slide.next,
                                   slide.trunk.Roll(), false, false);
    pm.ExecuteTreeCommand(context, false);
    pm.MoveBigTrunk(context, slide.pivot, true);
    Node* root = slide.pushedCell.Target;
    slide.next.Type = FloorType::Raft;
    if (bothJoin) {
        slide.beyond.Type = FloorType::Raft;
        slide.beyond.Target = slide.next.Target;
    } else {
        slide.beyond.Type = slide.trunk.Floating();
        slide.beyond.Target = root;
    }
    slide.pushedCell.Type = FloorType::Normal;
    StepAfter(pm, context);
}

// The trunk slides one cell along its length onto `beyond`: bridging water, joining floating
// trunks into a raft, or floating there for good.
void SlideAlong(PlayerManager& pm, MoveContext& context, const BigSlide& slide) {
    FloorInfo& pushedCell = slide.pushedCell;
    FloorInfo& next = slide.next;
    FloorInfo& beyond = slide.beyond;
    pm.GetItems(beyond);
    SeatHalves(*context.map, slide.pivot, pushedCell, next);
    MoveRecorder& recorder = context.Record();
    recorder.AddNode(slide.pivot);
    recorder.AddBefore(pushedCell);
    recorder.AddBefore(next);
    recorder.AddAfter(beyond);
    ShiftHalves(slide.pivot, slide.trunk, context.direction);

    if (TraitsOf(next.DefaultType).floatingLog && pushedCell.DefaultType != FloorType::Water)
        return SlideOntoFloating(pm, context, slide);
    Node* root = pushedCell.Target;
    const bool sinks = pushedCell.DefaultType != FloorType::Water && next.DefaultType == FloorType::Water &&
                       beyond.Type == FloorType::Water;
    pm.ExecuteTreeCommand(context, false);
    pm.MoveBigTrunk(context, slide.pivot, sinks);
    if (sinks) {
        // The far half bridged water and open water lies ahead: the trunk slides in and floats
        // there for good.
        for (FloorInfo* cell : {&next, &beyond}) {
            cell->Type = cell->DefaultType = slide.trunk.Floating();
            cell->Target = cell->DefaultTarget = root;
        }
    } else {
        beyond.Type = slide.trunk.LyingBig();
        beyond.Target = root;
    }
    if (pushedCell.DefaultType == FloorType::Water) {
        // The near half bridged water: the trunk slides on and the water opens behind it.
        pushedCell.Type = FloorType::Water;
        pm.SwitchAnimation("PushLow", 0);
    } else {
        pushedCell.Type = FloorType::Normal;
        StepAfter(pm, context);
    }
}

void MoveLyingBigTrunk(PlayerManager& pm, MoveContext& context, TrunkAxis trunk) {
    FloorInfo* pushed = nullptr;
    Node* pivot = PushedTrunkPivot(context, "big trunk", &pushed);
    if (!pivot) return;
    FloorInfo& pushedCell = *pushed;
    const bool along = trunk.Along(context.direction);

    PlaySound(Sound::MoveTrunk);

    // From a stump the player steps up onto the trunk lying ahead.
    if (pm.isStump && along) return ClimbFromStump(pm, context, 0.9f);

    if (!along) {
        pm.SwitchAnimation("Chop", 0);
        pm.RollTrunk(context, pushedCell, 0);
        if (pm.isRaft) pm.PushRaft(context);
        return;
    }

    if (pm.isRaft) {
        pm.PushRaft(context);
        pm.SwitchAnimation("Chop", 0);
        return;
    }

    // Along its length the other half lies one cell ahead; a trunk whose other half is not
    // there (or lies past the edge) holds like a rock.
    if (!pm.TargetInGrid(context, 1) || pm.GetTargetFloorType(context, 1).Target != pushedCell.Target) {
        pm.SwitchAnimation("PushLow", 0);
        pm.HorizontalObstacle(context, pivot, 0);
        return;
    }
    FloorInfo& next = pm.GetTargetFloorType(context, 1);
    // Past the map's edge this is a blocker that belongs to no grid.
    FloorInfo& beyond = pm.GetTargetFloorType(context, 2);

    if (TraitsOf(beyond.Type).blocksSlide || trunk.Parallel(beyond.Type)) {
        pm.SwitchAnimation("PushLow", 0);
        pm.HorizontalObstacle(context, pivot, 0);
        return;
    }
    if (trunk.Crossing(beyond.Type)) {
        // The trunk in front rolls away; this one only bumps.
        pm.SwitchAnimation("PushLow", 0);
        pm.HorizontalObstacle(context, pivot, 0);
        pm.RollTrunk(context, beyond, 0);
        return;
    }

    SlideAlong(pm, context, BigSlide{trunk, pivot, pushedCell, next, beyond});
}

}  // namespace

void PlayerManager::MoveHorizontalBigTrunk(MoveContext& context) {
    MoveLyingBigTrunk(*this, context, TrunkAxis{true});
}

void PlayerManager::MoveVerticalBigTrunk(MoveContext& context) {
    MoveLyingBigTrunk(*this, context, TrunkAxis{false});
}

void PlayerManager::MoveBigTrunk(const MoveContext& context, Node* target, bool isWater) {
    if (!target) return;
    const GridStep step = context.Step();
    // The slide carries the lift's id, so that the next trunk move or an undo brings it to its
    // end before recording or restoring anything. It moves only the axis of the push, so the
    // join's sideways settling runs beside it untouched.
    SequencePtr slide = NewSequence();
    slide->SetId(1);
    if (step.col != 0)
        slide->Insert(
            0.0,
            DoLocalMoveX(target, static_cast<float>(step.col), 0.2)->SetRelative()->SetEase(Ease::Linear));
    else if (step.row != 0)
        slide->Insert(
            0.0,
            DoLocalMoveZ(target, static_cast<float>(step.row), 0.2)->SetRelative()->SetEase(Ease::Linear));
    if (isWater) {
        slide->Insert(0.2, DoLocalMoveY(target, -0.5f, 0.2)->SetEase(Ease::Linear));
        slide->Insert(0.4, DoLocalMoveY(target, -0.25f, 0.2)->SetEase(Ease::Linear));
        PlayerTimer(0.5f, [this, target] {
            if (!fallWater || target->isDestroyed() || !target->parent()) return;
            Node* fx = fallWater->Instantiate(target->parent());
            fx->SetLocalPosition(target->localPosition());
            fx->SetLocalEulerAngles(Vec3(0.0f));
            fx->SetLocalScale(Vec3(0.5f));
        });
    }
    SaveLevelAnim(1.0f);
}

}  // namespace dw
