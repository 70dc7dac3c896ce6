// Resolving one direction input: the target cell, the dispatch on what stands there, plain
// steps, the water's edge, and the cell operations every rule uses.
#include "engine/tween/tweens.h"
#include "game/board/game_manager.h"
#include "game/board/map_controller.h"
#include "game/common/base_utils.h"
#include "game/player/directions.h"
#include "game/player/move_context.h"
#include "game/player/player_manager.h"
#include "game/player/sounds.h"
#include "game/screens/menu_manager.h"
#include "game/screens/novice_guide.h"
#include "game/undo/command_manager.h"
#include "game/undo/transform_command.h"

namespace dw {

namespace {

// Walking against a box turns the player to it and holds input until its panel closes.
void OpenBoxPanel(PlayerManager& pm, FloorInfo& cell, bool used) {
    MenuManager* menu = MenuManager::Instance();
    auto* gm = GameManager::Instance();
    // Input is held only when there is a menu: without one no panel opens, and nothing here would
    // give input back.
    if (menu && gm) gm->playerIsMove = false;
    pm.PlayerRotate();
    if (!menu) return;
    if (used)
        menu->OpenUsedBox();
    else
        menu->OpenUnusedBox(cell);
}

// Walking into a rock kicks it; from a raft it is what the raft pushes off against.
void WalkIntoObstacle(PlayerManager& pm, MoveContext& context) {
    if (pm.isRaft) {
        pm.SwitchAnimation("Chop", 0);
        pm.PushRaft(context);
    } else {
        PlaySound(Sound::Kick);
        pm.SwitchAnimation("Kick", 0);
    }
}

// An upright small object falls over; from a raft the raft then pushes off it.
void PushUpright(PlayerManager& pm, MoveContext& context, FloorInfo& target) {
    pm.KillTrunkAnim();
    pm.PushSmallTree(context, target, 1);
    if (pm.isRaft) pm.PushRaft(context);
}

// A big tree is too heavy to fell from a raft: the raft pushes off it instead.
void PushBigTreeOrRaft(PlayerManager& pm, MoveContext& context) {
    pm.KillTrunkAnim();
    if (pm.isRaft) {
        pm.SwitchAnimation("Chop", 0);
        pm.PushRaft(context);
    } else {
        pm.PushBigTree(context);
    }
}

void StepOntoRaft(PlayerManager& pm, MoveContext& context) {
    pm.KillTrunkAnim();
    pm.MoveNormal(context);
    // Set after the step, because MoveNormal clears the standing flags, this one included, when it
    // moves the player.
    pm.isRaft = true;
}

void StepOntoItem(PlayerManager& pm, MoveContext& context, FloorInfo& target) {
    PlaySound(Sound::Article);
    pm.MoveNormal(context);
    pm.GetItems(target);
}

// A rule that moves a trunk first brings the last trunk animation to its end.
void WithTrunkAnimDone(PlayerManager& pm, MoveContext& context, void (PlayerManager::*rule)(MoveContext&)) {
    pm.KillTrunkAnim();
    (pm.*rule)(context);
}

}  // namespace

// Starts a move with a fresh recorder and a context pointing at it. The recorder is a member that
// the next move overwrites, so a completion that outlives this move has to work on a Later() copy,
// whose recorder is null.
MoveContext PlayerManager::BeginMove(PlayerDirection direction) {
    // The flags are captured here, before a rule changes them, so undo can restore what the player
    // stood on.
    recorder_ = MoveRecorder(Standing());
    // Rows add to X and columns to Y: from cell (3, 5), a step of row 1 and column 0 targets (4,
    // 5).
    const GridStep step = StepOf(direction);
    MoveContext context{nowMap,
                        direction,
                        nowX,
                        nowY,
                        nowX + step.row,
                        nowY + step.col,
                        GetMoveRotate(direction),
                        GetMoveTrunkPosition(direction),
                        &recorder_};
    playerDirection = direction;
    return context;
}

// Runs one input from start to finish: settles the previous move's animations, then either crosses
// to another level or hands the target cell to Dispatch. It does nothing while input is held or no
// map is set; a missing game manager does not count as holding it.
void PlayerManager::RoleMove(PlayerDirection direction) {
    auto* gm = GameManager::Instance();
    if ((gm && !gm->playerIsMove) || !nowMap) return;
    NoviceGuidePanel::Report("Move");
    MoveContext context = BeginMove(direction);
    // The last move's logs come to rest first: ending its player tweens may run its save,
    // which must find them where they stop, not in the air.
    KillTrunkAnim();
    if (!nowMap->InGrid(context.targetX, context.targetY)) {
        // The crossing is found from the cell the player stands on, not from where a quick
        // previous step has drawn it so far.
        KillPlayerAnim();
        // The target lies outside the grid, so there is no cell to look up or dispatch on.
        SwitchLevel(context);
        return;
    }
    FloorInfo& target = nowMap->At(context.targetX, context.targetY);
    // Water keeps the sitting flag because MoveWater uses it to choose between sitting down and
    // standing up. Walking at anything else ends the sitting.
    if (isSitDown && target.Type != FloorType::Water) isSitDown = false;
    KillPlayerAnim();
    Dispatch(context, target);
}

// The rule for what stands on the target cell.
void PlayerManager::Dispatch(MoveContext& context, FloorInfo& target) {
    // There is no default case: a type not listed here ends the move with no rule run and nothing
    // recorded.
    switch (target.Type) {
        case FloorType::Water:
            return MoveWater(context);
        case FloorType::Normal:
            return MoveNormal(context);
        case FloorType::Obstacle:
            return WalkIntoObstacle(*this, context);
        case FloorType::SmallTree:
        case FloorType::StandTrunk:
        case FloorType::StandStumpTrunk:
            return PushUpright(*this, context, target);
        // The plain and the stump form of a lying trunk share one rule; the way the trunk lies
        // decides which.
        case FloorType::HorizontalSmallTrunk:
        case FloorType::HorizontalStumpTrunk:
            return WithTrunkAnimDone(*this, context, &PlayerManager::MoveHorizontalTrunk);
        case FloorType::VerticalSmallTrunk:
        case FloorType::VerticalStumpTrunk:
            return WithTrunkAnimDone(*this, context, &PlayerManager::MoveVerticalTrunk);
        case FloorType::BigTree:
            return PushBigTreeOrRaft(*this, context);
        case FloorType::HorizontalBigTrunk:
            return WithTrunkAnimDone(*this, context, &PlayerManager::MoveHorizontalBigTrunk);
        case FloorType::VerticalBigTrunk:
            return WithTrunkAnimDone(*this, context, &PlayerManager::MoveVerticalBigTrunk);
        case FloorType::Stump:
            return MoveStump(context);
        case FloorType::Raft:
            return StepOntoRaft(*this, context);
        case FloorType::HorizontalWaterTrunk:
            return WithTrunkAnimDone(*this, context, &PlayerManager::MoveHorizontalWaterTrunk);
        case FloorType::VerticalWaterTrunk:
            return WithTrunkAnimDone(*this, context, &PlayerManager::MoveVerticalWaterTrunk);
        case FloorType::DreamFragment:
        case FloorType::Article:
            return StepOntoItem(*this, context, target);
        case FloorType::UnusedBox:
            return OpenBoxPanel(*this, target, false);
        case FloorType::UsedBox:
            return OpenBoxPanel(*this, target, true);
        case FloorType::Transmit:
            return MoveTransmit(context);
    }
}

// Takes a plain one-cell step, or refuses it when the floating trunk underfoot does not allow that
// direction.
void PlayerManager::MoveNormal(MoveContext& context) {
    const PlayerDirection direction = context.direction;
    // A horizontal water trunk refuses steps along the rows and a vertical one steps across them.
    // The refusal returns before the record is made, so it adds no undo step.
    if ((isHorizontalWaterTrunk && AlongRows(direction)) ||
        (isVerticalWaterTrunk && !AlongRows(direction) && direction != PlayerDirection::Stop)) {
        SwitchAnimation("LogRollIdle", 0);
        return;
    }
    // Clearing these before the record is made loses nothing, since the recorder took its copy of
    // the flags in BeginMove.
    isStump = isHorizontalWaterTrunk = isVerticalWaterTrunk = isTrunk = isRaft = false;
    // The record reads the node's pose at this point, so it must come before PlayerMove starts the
    // tween; later, undo would return the player to a point along the way.
    ExecutePlayerCommand(context, node());
    nowX = context.targetX;
    nowY = context.targetY;
    // Steps alternate: after one that played RightMove, the next plays LeftMove.
    if (playerMoveAnim == PlayerMoveAnim::Right) {
        playerMoveAnim = PlayerMoveAnim::Left;
        PlayerMove(context, "LeftMove", 0.5f, false);
    } else {
        playerMoveAnim = PlayerMoveAnim::Right;
        PlayerMove(context, "RightMove", 0.5f, false);
    }
    // The delay of 0.5 outlasts the 0.3 of the step's tweens, so the save finds the player at
    // rest.
    SaveLevelAnim(0.5f);
    PlaySound(Sound::PlayerMove);
}

// What the player stands on decides what water ahead means: a trunk gives a look over the edge, a
// raft or a suitably lying water trunk leads to SwitchLevel, and otherwise the player sits down or
// stands up. The player's cell is not changed here directly.
void PlayerManager::MoveWater(MoveContext& context) {
    const bool along = context.Rows();
    if (isTrunk) {
        SwitchAnimation("LookOverEdge", 0);
        return;
    }
    if (isHorizontalWaterTrunk) {
        // The allowed axis matches MoveNormal: a horizontal trunk is left across the rows, a
        // vertical one along them.
        if (!along)
            SwitchLevel(context);
        else
            SwitchAnimation("LogRollIdle", 0);
        return;
    }
    if (isRaft) {
        SwitchLevel(context);
        return;
    }
    if (isVerticalWaterTrunk) {
        if (along)
            SwitchLevel(context);
        else
            SwitchAnimation("LogRollIdle", 0);
        return;
    }
    // The first push towards water sits the player down and a second one stands the player up
    // again, with no undo record for either.
    if (isSitDown) {
        isSitDown = false;
        PlayAnimatorState("StandUp", 0);
    } else {
        isSitDown = true;
        SwitchAnimation("SitDown", 0);
    }
}

// Distance counts from the target cell, not from the player: 0 is the target itself. With target
// (2, 3) and a step of one row, distance 2 tests (4, 3). A missing map counts as outside.
bool PlayerManager::TargetInGrid(const MoveContext& context, int distance) const {
    const GridStep step = context.Step();
    return context.map &&
           context.map->InGrid(context.targetX + step.row * distance, context.targetY + step.col * distance);
}

// Returns a live map cell when the place is in the grid, so writing to it changes the board.
// Otherwise it returns the shared outsideCell_, which the next such lookup overwrites: don't keep
// that reference across calls, and don't expect writes to it to reach the map.
FloorInfo& PlayerManager::GetTargetFloorType(const MoveContext& context, int distance) {
    const GridStep step = context.Step();
    const int row = context.targetX + step.row * distance, col = context.targetY + step.col * distance;
    if (context.direction == PlayerDirection::Stop) {
        // The whole cell is assigned anew, so nothing a caller wrote into it after an earlier
        // lookup remains.
        outsideCell_ = FloorInfo{};
        return outsideCell_;
    }
    if (!context.map || !context.map->InGrid(row, col)) {
        // Past the edge stands a wall: pushes are refused as against a rock.
        outsideCell_ = FloorInfo{row, col, FloorType::Obstacle, nullptr, nullptr, FloorType::Obstacle, true};
        return outsideCell_;
    }
    return context.map->At(row, col);
}

void PlayerManager::SetTargetFloorInfo(const MoveContext& context, FloorType type, Node* target,
                                       int distance) {
    // Checked first because the lookup would otherwise hand back outsideCell_; a write past the
    // edge is silently dropped.
    if (context.direction == PlayerDirection::Stop || !TargetInGrid(context, distance)) return;
    FloorInfo& cell = GetTargetFloorType(context, distance);
    cell.Type = type;
    // A null target keeps the node already there, so this call cannot be used to clear a cell's
    // Target.
    if (target) cell.Target = target;
}

// Sets the layer underneath, which a cell's type falls back to when a rolled trunk leaves it
// without a stump. The current Type and Target stay as they are, and a null node keeps the old
// DefaultTarget.
void PlayerManager::SetTargetDefaultFloorType(const MoveContext& context, FloorType type, Node* defaultTarget,
                                              int distance) {
    if (context.direction == PlayerDirection::Stop || !TargetInGrid(context, distance)) return;
    FloorInfo& cell = GetTargetFloorType(context, distance);
    cell.DefaultType = type;
    if (defaultTarget) cell.DefaultTarget = defaultTarget;
}

void PlayerManager::SetFloorInfoCommand(MoveContext& context, Node* target, const FloorInfo& curFloorInfo,
                                        const FloorInfo& newFloorInfo) {
    // This only gathers; no undo step exists until the recorder is finished. The context must
    // still have its recorder, so a Later() copy won't do.
    context.Record().AddCells(target, curFloorInfo, newFloorInfo);
}

void PlayerManager::ExecutePlayerCommand(const MoveContext& context, Node* target) {
    // Pushed at once as its own record, leaving cells and nodes gathered so far untouched.
    context.Record().FinishPlayer(ForRecord(), target);
}

void PlayerManager::PlayerMove(const MoveContext& context, const std::string& animName, float moveY,
                               bool isSaveInfo) {
    (void)isSaveInfo;
    const GridStep grid = context.Step();
    // Columns run along x and rows along z: a step of one row becomes (0, 0, 1).
    const Vec3 step(static_cast<float>(grid.col), 0.0f, static_cast<float>(grid.row));
    // Read before time is set again below; a positive rest from an earlier step passes 0.5 to
    // SwitchAnimation instead of 0.
    const bool recent = time > 0;
    // Assigned rather than added, so repeating what MoveNormal has already set does not carry the
    // player two cells.
    nowX = context.targetX;
    nowY = context.targetY;
    time = 0.2f;
    SwitchAnimation(animName, recent ? 0.5f : 0.0f);
    // The shift is relative to where the node is now, so the previous step must have been brought
    // to its end first, as RoleMove does. Started at 0.4 of a cell, a step would end at 1.4,
    // between two cells.
    move = DoLocalMove(node(), step, 0.3)->SetRelative()->SetEase(Ease::Linear);
    // The height is a goal to reach, not a shift: a node already at 0.5 given 0.5 does not climb.
    DoLocalMoveY(node(), moveY, 0.3)->SetEase(Ease::Linear);
}

}  // namespace dw
