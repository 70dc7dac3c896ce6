// Resolving one direction input: the target cell, the dispatch on what stands there, plain
// steps, the water's edge, and the cell operations every rule uses.
#include "engine/tween/tweens.h"
#include "game/board/game_manager.h"
#include "game/board/map_controller.h"
#include "game/common/base_utils.h"
#include "game/player/directions.h"
#include "game/player/player_manager.h"
#include "game/player/sounds.h"
#include "game/undo/command_manager.h"
#include "game/undo/transform_command.h"

namespace dw {

namespace {

// Boxes open their panels with the collection screens; until then the player only turns.
void OpenBoxPanel(PlayerManager& pm, FloorInfo& cell, bool used) {
    (void)cell;
    (void)used;
    pm.PlayerRotate();
}

}  // namespace

void PlayerManager::RoleMove(PlayerDirection direction) {
    auto* gm = GameManager::Instance();
    if ((gm && !gm->playerIsMove) || !nowMap) return;
    tempX = nowX;
    tempY = nowY;
    playerDirection = direction;
    rotate = GetMoveRotate();
    moveTrunk = GetMoveTrunkPosition();
    const GridStep s = StepOf(direction);
    tempX += s.row;
    tempY += s.col;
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

    switch (target.Type) {
        case FloorType::Water:
            MoveWater();
            break;
        case FloorType::Normal:
            MoveNormal();
            break;
        case FloorType::Obstacle:
            if (isRaft) {
                SwitchAnimation("Chop", 0);
                PushRaft();
            } else {
                PlaySound(Sound::Kick);
                SwitchAnimation("Kick", 0);
            }
            break;
        case FloorType::SmallTree:
        case FloorType::StandTrunk:
        case FloorType::StandStumpTrunk:
            KillTrunkAnim();
            PushSmallTree(target, 1);
            if (isRaft) PushRaft();
            break;
        case FloorType::HorizontalSmallTrunk:
        case FloorType::HorizontalStumpTrunk:
            KillTrunkAnim();
            MoveHorizontalTrunk();
            break;
        case FloorType::VerticalSmallTrunk:
        case FloorType::VerticalStumpTrunk:
            KillTrunkAnim();
            MoveVerticalTrunk();
            break;
        case FloorType::BigTree:
            KillTrunkAnim();
            if (isRaft) {
                SwitchAnimation("Chop", 0);
                PushRaft();
            } else {
                PushBigTree();
            }
            break;
        case FloorType::HorizontalBigTrunk:
            KillTrunkAnim();
            MoveHorizontalBigTrunk();
            break;
        case FloorType::VerticalBigTrunk:
            KillTrunkAnim();
            MoveVerticalBigTrunk();
            break;
        case FloorType::Stump:
            MoveStump();
            break;
        case FloorType::Raft:
            KillTrunkAnim();
            MoveNormal();
            isRaft = true;
            break;
        case FloorType::HorizontalWaterTrunk:
            KillTrunkAnim();
            MoveHorizontalWaterTrunk();
            break;
        case FloorType::VerticalWaterTrunk:
            KillTrunkAnim();
            MoveVerticalWaterTrunk();
            break;
        case FloorType::DreamFragment:
        case FloorType::Article:
            PlaySound(Sound::Article);
            MoveNormal();
            GetItems(target);
            break;
        case FloorType::UnusedBox:
            OpenBoxPanel(*this, target, false);
            break;
        case FloorType::UsedBox:
            OpenBoxPanel(*this, target, true);
            break;
        case FloorType::Transmit:
            MoveTransmit();
            break;
    }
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
