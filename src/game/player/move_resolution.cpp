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
    if (menu && gm) gm->playerIsMove = false;
    pm.PlayerRotate();
    if (!menu) return;
    if (used)
        menu->OpenUsedBox();
    else
        menu->OpenUnusedBox(cell);
}

// Walking into a rock kicks it; from a raft it is what the raft pushes off against.
void WalkIntoObstacle(PlayerManager& pm) {
    if (pm.isRaft) {
        pm.SwitchAnimation("Chop", 0);
        pm.PushRaft();
    } else {
        PlaySound(Sound::Kick);
        pm.SwitchAnimation("Kick", 0);
    }
}

// An upright small object falls over; from a raft the raft then pushes off it.
void PushUpright(PlayerManager& pm, FloorInfo& target) {
    pm.KillTrunkAnim();
    pm.PushSmallTree(target, 1);
    if (pm.isRaft) pm.PushRaft();
}

// A big tree is too heavy to fell from a raft: the raft pushes off it instead.
void PushBigTreeOrRaft(PlayerManager& pm) {
    pm.KillTrunkAnim();
    if (pm.isRaft) {
        pm.SwitchAnimation("Chop", 0);
        pm.PushRaft();
    } else {
        pm.PushBigTree();
    }
}

void StepOntoRaft(PlayerManager& pm) {
    pm.KillTrunkAnim();
    pm.MoveNormal();
    pm.isRaft = true;
}

void StepOntoItem(PlayerManager& pm, FloorInfo& target) {
    PlaySound(Sound::Article);
    pm.MoveNormal();
    pm.GetItems(target);
}

// A rule that moves a trunk first brings the last trunk animation to its end.
void WithTrunkAnimDone(PlayerManager& pm, void (PlayerManager::*rule)()) {
    pm.KillTrunkAnim();
    (pm.*rule)();
}

// The rule for what stands on the target cell.
void Dispatch(PlayerManager& pm, FloorInfo& target) {
    switch (target.Type) {
        case FloorType::Water:
            return pm.MoveWater();
        case FloorType::Normal:
            return pm.MoveNormal();
        case FloorType::Obstacle:
            return WalkIntoObstacle(pm);
        case FloorType::SmallTree:
        case FloorType::StandTrunk:
        case FloorType::StandStumpTrunk:
            return PushUpright(pm, target);
        case FloorType::HorizontalSmallTrunk:
        case FloorType::HorizontalStumpTrunk:
            return WithTrunkAnimDone(pm, &PlayerManager::MoveHorizontalTrunk);
        case FloorType::VerticalSmallTrunk:
        case FloorType::VerticalStumpTrunk:
            return WithTrunkAnimDone(pm, &PlayerManager::MoveVerticalTrunk);
        case FloorType::BigTree:
            return PushBigTreeOrRaft(pm);
        case FloorType::HorizontalBigTrunk:
            return WithTrunkAnimDone(pm, &PlayerManager::MoveHorizontalBigTrunk);
        case FloorType::VerticalBigTrunk:
            return WithTrunkAnimDone(pm, &PlayerManager::MoveVerticalBigTrunk);
        case FloorType::Stump:
            return pm.MoveStump();
        case FloorType::Raft:
            return StepOntoRaft(pm);
        case FloorType::HorizontalWaterTrunk:
            return WithTrunkAnimDone(pm, &PlayerManager::MoveHorizontalWaterTrunk);
        case FloorType::VerticalWaterTrunk:
            return WithTrunkAnimDone(pm, &PlayerManager::MoveVerticalWaterTrunk);
        case FloorType::DreamFragment:
        case FloorType::Article:
            return StepOntoItem(pm, target);
        case FloorType::UnusedBox:
            return OpenBoxPanel(pm, target, false);
        case FloorType::UsedBox:
            return OpenBoxPanel(pm, target, true);
        case FloorType::Transmit:
            return pm.MoveTransmit();
    }
}

}  // namespace

void PlayerManager::RoleMove(PlayerDirection direction) {
    auto* gm = GameManager::Instance();
    if ((gm && !gm->playerIsMove) || !nowMap) return;
    NoviceGuidePanel::Report("Move");
    MoveContext move = MoveContext::Start(*this, direction);
    playerDirection = direction;
    move.rotate = GetMoveRotate();
    move.moveTrunk = GetMoveTrunkPosition();
    move.ApplyTo(*this);
    recorder = MoveRecorder{};
    recorder.standing = Standing();
    // The last move's logs come to rest first: ending its player tweens may run its save,
    // which must find them where they stop, not in the air.
    KillTrunkAnim();
    if (!nowMap->InGrid(tempX, tempY)) {
        // The crossing is found from the cell the player stands on, not from where a quick
        // previous step has drawn it so far.
        KillPlayerAnim();
        SwitchLevel();
        return;
    }
    FloorInfo& target = nowMap->At(tempX, tempY);
    if (isSitDown && target.Type != FloorType::Water) isSitDown = false;
    KillPlayerAnim();
    Dispatch(*this, target);
}

void PlayerManager::MoveNormal() {
    if ((isHorizontalWaterTrunk && AlongRows(playerDirection)) ||
        (isVerticalWaterTrunk && !AlongRows(playerDirection) && playerDirection != PlayerDirection::Stop)) {
        SwitchAnimation("LogRollIdle", 0);
        return;
    }
    isStump = isHorizontalWaterTrunk = isVerticalWaterTrunk = isTrunk = isRaft = false;
    ExecutePlayerCommand(node());
    nowX = tempX;
    nowY = tempY;
    if (playerMoveAnim == PlayerMoveAnim::Right) {
        playerMoveAnim = PlayerMoveAnim::Left;
        PlayerMove("LeftMove", 0.5f, false);
    } else {
        playerMoveAnim = PlayerMoveAnim::Right;
        PlayerMove("RightMove", 0.5f, false);
    }
    SaveLevelAnim(0.5f);
    PlaySound(Sound::PlayerMove);
}

void PlayerManager::MoveWater() {
    const bool along = AlongRows(playerDirection);
    if (isTrunk) {
        SwitchAnimation("LookOverEdge", 0);
        return;
    }
    if (isHorizontalWaterTrunk) {
        if (!along)
            SwitchLevel();
        else
            SwitchAnimation("LogRollIdle", 0);
        return;
    }
    if (isRaft) {
        SwitchLevel();
        return;
    }
    if (isVerticalWaterTrunk) {
        if (along)
            SwitchLevel();
        else
            SwitchAnimation("LogRollIdle", 0);
        return;
    }
    if (isSitDown) {
        isSitDown = false;
        PlayAnimatorState("StandUp", 0);
    } else {
        isSitDown = true;
        SwitchAnimation("SitDown", 0);
    }
}

bool PlayerManager::TargetInGrid(int distance) const {
    const GridStep s = StepOf(playerDirection);
    return nowMap && nowMap->InGrid(tempX + s.row * distance, tempY + s.col * distance);
}

FloorInfo& PlayerManager::GetTargetFloorType(int distance) {
    const GridStep s = StepOf(playerDirection);
    const int row = tempX + s.row * distance, col = tempY + s.col * distance;
    if (playerDirection == PlayerDirection::Stop) {
        outsideCell_ = FloorInfo{};
        return outsideCell_;
    }
    if (!nowMap || !nowMap->InGrid(row, col)) {
        // Past the edge stands a wall: pushes are refused as against a rock.
        outsideCell_ = FloorInfo{row, col, FloorType::Obstacle, nullptr, nullptr, FloorType::Obstacle, true};
        return outsideCell_;
    }
    return nowMap->At(row, col);
}

void PlayerManager::SetTargetFloorInfo(FloorType type, Node* target, int distance) {
    if (playerDirection == PlayerDirection::Stop || !TargetInGrid(distance)) return;
    FloorInfo& cell = GetTargetFloorType(distance);
    cell.Type = type;
    if (target) cell.Target = target;
}

void PlayerManager::SetTargetDefaultFloorType(FloorType type, Node* defaultTarget, int distance) {
    if (playerDirection == PlayerDirection::Stop || !TargetInGrid(distance)) return;
    FloorInfo& cell = GetTargetFloorType(distance);
    cell.DefaultType = type;
    if (defaultTarget) cell.DefaultTarget = defaultTarget;
}

void PlayerManager::SetCurrentFloorInfo(FloorType type, Node* target) {
    if (!nowMap || !nowMap->InGrid(tempX, tempY)) return;
    FloorInfo& cell = nowMap->At(tempX, tempY);
    cell.Type = type;
    if (target) cell.Target = target;
}

void PlayerManager::SetFloorInfoCommand(Node* target, const FloorInfo& curFloorInfo,
                                        const FloorInfo& newFloorInfo) {
    targets.push_back(target);
    curFloorInfos.push_back(BaseUtils::GetNewFloorInfo(curFloorInfo));
    newFloorInfos.push_back(BaseUtils::GetNewFloorInfo(newFloorInfo));
}

void PlayerManager::ExecutePlayerCommand(Node* target) {
    auto record = std::make_shared<TransformCommand>();
    record->SetOwnMap(nowMap);
    record->GetPlayerInfo(nowX, nowY);
    record->AddStanding(recorder.standing);
    record->AddTarget(target, target->localPosition(), target->localEulerAngles());
    if (auto* commands = CommandManager::Instance()) commands->ExecuteCommand(record);
}

void PlayerManager::PlayerMove(const std::string& animName, float moveY, bool isSaveInfo) {
    (void)isSaveInfo;
    const GridStep s = StepOf(playerDirection);
    const Vec3 step(static_cast<float>(s.col), 0.0f, static_cast<float>(s.row));
    const bool recent = time > 0;
    nowX = tempX;
    nowY = tempY;
    time = 0.2f;
    SwitchAnimation(animName, recent ? 0.5f : 0.0f);
    move = DoLocalMove(node(), step, 0.3)->SetRelative()->SetEase(Ease::Linear);
    DoLocalMoveY(node(), moveY, 0.3)->SetEase(Ease::Linear);
}

}  // namespace dw
