// What every trunk rule builds from: the direction table, the move's trunk sequence and how
// it is cut short, the fall, its effects, the wobble, the pivot re-seating and move records.
#include "engine/template.h"
#include "engine/tween/tweens.h"
#include "game/board/map_controller.h"
#include "game/player/move_context.h"
#include "game/player/player_manager.h"
#include "game/player/sounds.h"

namespace dw {

namespace {

// Top and Down run along z, the rows, and Left and Right along x. Stop gives a zero vector, so a
// relative move built from it goes nowhere.
Vec3 ByDirection(PlayerDirection direction, float amount) {
    switch (direction) {
        case PlayerDirection::Top:
            return {0, 0, amount};
        case PlayerDirection::Down:
            return {0, 0, -amount};
        case PlayerDirection::Left:
            return {-amount, 0, 0};
        case PlayerDirection::Right:
            return {amount, 0, 0};
        case PlayerDirection::Stop:
            break;
    }
    return Vec3(0.0f);
}

// The effect appears where the pivot is now, under the pivot's parent, at half size.
void SpawnEffect(const Template* effect, Node* target) {
    // FallFloor and FallWater call this from a timer, so the target may have been destroyed or
    // lost its parent by then; the effect is skipped in that case.
    if (!effect || !target || target->isDestroyed() || !target->parent()) return;
    Node* fx = effect->Instantiate(target->parent());
    fx->SetLocalPosition(target->localPosition());
    fx->SetLocalEulerAngles(Vec3(0.0f));
    fx->SetLocalScale(Vec3(0.5f));
}

}  // namespace

Vec3 PlayerManager::GetMoveTrunkPosition(PlayerDirection direction) {
    return ByDirection(direction, 0.55f);
}
Vec3 PlayerManager::GetPushBigTrunkPosition(PlayerDirection direction) {
    return ByDirection(direction, 0.6f);
}
// HorizontalObstacle plays this as a relative move out and back: pushed Left, a held trunk shifts
// by -0.3 in x and returns.
Vec3 PlayerManager::GetMoveObstaclePosition(PlayerDirection direction) {
    return ByDirection(direction, 0.3f);
}

// Finishes the running trunk animation before dropping it. The jump to 10 seconds puts shorter
// tweens at their end values, where a bare Kill would leave the trunk halfway. The fresh sequence
// gives later inserts something live to join.
void PlayerManager::KillTrunkAnim() {
    if (nowTrunkAnim && nowTrunkAnim->IsActive()) nowTrunkAnim->Goto(10.0);
    if (nowTrunkAnim) nowTrunkAnim->Kill();
    nowTrunkAnim = NewSequence();
    // Tweens with id 1 run outside nowTrunkAnim, among them a trunk's arrival on a floating one
    // and the delayed step that joins the two, so they need their own finish.
    TweenManager::Goto(1, 10.0);
    TweenManager::Kill(1);
}

void PlayerManager::MoveObject(const MoveContext& context, Node* target) {
    if (!target) return;  // a log whose tree is gone (a damaged save) moves in the grid only
    if (!nowTrunkAnim) nowTrunkAnim = NewSequence();
    // The turn runs from 0 to 0.35 s and the shift from 0.1 to 0.35 s, so both end together. The
    // turn goes to an absolute angle, while the shift is relative to where the pivot stands.
    nowTrunkAnim->Insert(
        0.0, DoLocalRotate(target, context.rotate, 0.35, RotateMode::Fast)->SetEase(Ease::Linear));
    nowTrunkAnim->Insert(0.1,
                         DoLocalMove(target, context.moveTrunk, 0.25)->SetRelative()->SetEase(Ease::Linear));
}

void PlayerManager::FallFloor(Node* target, float delay) {
    PlaySound(Sound::FallFloor);
    if (!target) return;  // a log that lost its tree lands in the grid only
    if (!nowTrunkAnim) nowTrunkAnim = NewSequence();
    // Two yoyo loops make one hop: 0.2 s to local height 0.3, then 0.2 s back to the starting
    // height.
    nowTrunkAnim->Insert(delay,
                         DoLocalMoveY(target, 0.3f, 0.2)->SetEase(Ease::Linear)->SetLoops(2, LoopType::Yoyo));
    PlayerTimer(delay, [this, target] { SpawnEffect(fallFloor, target); });
}

void PlayerManager::FallWater(Node* target, float delay) {
    PlaySound(Sound::FallWater);
    if (!nowTrunkAnim) nowTrunkAnim = NewSequence();
    if (target) {
        nowTrunkAnim->Insert(delay, DoLocalMoveY(target, -0.5f, 0.2)->SetEase(Ease::Linear));
        // Append starts at the end of the whole sequence, so the rise to the floating height of
        // -0.25 waits for whatever ends last. With a delay of 0.3 and nothing longer queued, the
        // log sinks from 0.3 to 0.5 s and rises until 0.7 s.
        nowTrunkAnim->Append(DoLocalMoveY(target, -0.25f, 0.2)->SetEase(Ease::Linear));
        PlayerTimer(delay + 0.1f, [this, target] { SpawnEffect(fallWater, target); });
    }
    // Called even when there is no target, since the grid has changed all the same. The half
    // second outlasts the 0.4 s of sinking and rising.
    SaveLevelAnim(delay + 0.5f);
}

// The trunk tilts a third of the way into its roll and falls back, 0.15 s each way, so it ends at
// the angle it started from.
void PlayerManager::VerticalObstacle(const MoveContext& context, Node* target, float delay) {
    if (!nowTrunkAnim) nowTrunkAnim = NewSequence();
    if (target)
        nowTrunkAnim->Insert(
            delay, DoLocalRotate(target, GetMoveRotate(context.direction) / 3.0f, 0.15, RotateMode::Fast)
                       ->SetEase(Ease::Linear)
                       ->SetLoops(2, LoopType::Yoyo));
    SaveLevelAnim(delay + 0.5f);
}

// Moves the pivot to the log's far end so that the next turn tips it over that end. The log itself
// must stay where it is, so it is taken out of the pivot first and put back afterwards, keeping
// its world placement both times.
void PlayerManager::SetCentralAxis(const MoveContext& context, Node* target, bool setCentralAxis) {
    Node* axis = target ? target->FindChild("CentralAxis") : nullptr;
    Node* body = axis ? axis->FindChild("shugan1") : nullptr;
    if (!axis || !body) return;
    body->SetParent(target, true);
    const Vec3 pivot = axis->position();
    const Vec3 player = node()->localPosition();
    const bool alongZ = context.Rows();
    const float distance = alongZ ? std::fabs(pivot.z - player.z) : std::fabs(pivot.x - player.x);
    // Only a pivot within one unit of the player along the push is moved, unless the caller forces
    // it. With the player at z 2 and the pivot at z 2.6, a push to Top adds 0.915 to the pivot's
    // z; at z 3.5 it stays put.
    if (distance <= 1.0f || setCentralAxis) {
        Vec3 euler(0.0f), shift(0.0f);
        switch (context.direction) {
            case PlayerDirection::Top:
                euler = {-90, 0, 0};
                shift = {0, 0, 0.915f};
                break;
            case PlayerDirection::Down:
                euler = {90, 0, 0};
                shift = {0, 0, -0.915f};
                break;
            case PlayerDirection::Left:
                euler = {0, 0, -90};
                shift = {-0.915f, 0, 0};
                break;
            case PlayerDirection::Right:
                euler = {0, 0, 90};
                shift = {0.915f, 0, 0};
                break;
            case PlayerDirection::Stop:
                break;
        }
        // The angles replace the old ones, while the shift adds to the current position.
        axis->SetLocalEulerAngles(euler);
        axis->SetLocalPosition(axis->localPosition() + shift);
    }
    body->SetParent(axis, true);
}

RecordPlayer PlayerManager::ForRecord() const {
    return {nowMap, node(), nowX, nowY};
}

// Closes the record of the whole move, passing on raftEffects, the ripples SetWaterTrunkRotateAnim
// gathers.
void PlayerManager::ExecuteTreeCommand(MoveContext& context, bool isSwitchLevel) {
    context.Record().Finish(ForRecord(), raftEffects, isSwitchLevel);
}

// Records a single node with its two cells, handed in directly instead of gathered beforehand.
void PlayerManager::ExecuteTreeCommand(const MoveContext& context, Node* target,
                                       const FloorInfo& curFloorInfo, const FloorInfo& newFloorInfo) {
    context.Record().FinishOne(ForRecord(), target, curFloorInfo, newFloorInfo);
}

}  // namespace dw
