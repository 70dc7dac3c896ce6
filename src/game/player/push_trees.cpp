// Pushing upright things over: small and big trees, standing trunks and standing trunks on
// stumps. What the object lands on decides the cells it leaves and takes, the record that
// undoes the push and the fall's tweens.
#include "engine/template.h"
#include "engine/tween/tweens.h"
#include "game/board/cell_components.h"
#include "game/board/map_controller.h"
#include "game/player/directions.h"
#include "game/player/move_context.h"
#include "game/player/player_manager.h"
#include "game/player/sounds.h"

namespace dw {

namespace {

// Pushed Top or Down an object ends lying along the rows (Vertical), else along the columns.
FloorType LyingType(PlayerDirection direction) {
    return AlongRows(direction) ? FloorType::VerticalSmallTrunk : FloorType::HorizontalSmallTrunk;
}
FloorType FloatingType(PlayerDirection direction) {
    return AlongRows(direction) ? FloorType::VerticalWaterTrunk : FloorType::HorizontalWaterTrunk;
}
FloorType StumpTrunkType(PlayerDirection direction) {
    return AlongRows(direction) ? FloorType::VerticalStumpTrunk : FloorType::HorizontalStumpTrunk;
}
FloorType BigTrunkType(PlayerDirection direction) {
    return AlongRows(direction) ? FloorType::VerticalBigTrunk : FloorType::HorizontalBigTrunk;
}

// A felled tree leaves its stump; a standing trunk leaves the ground (or the stump) it stood on.
FloorType RemainderType(FloorType pushed) {
    return pushed == FloorType::StandTrunk ? FloorType::Normal : FloorType::Stump;
}

// What a falling object meets, one row of the push table each.
enum class Landing { Water, Ground, StandTrunk, LyingTrunk, Stump, WaterTrunk, Blocked, Still };

// A standing trunk is knocked over only when it can fall clear of its cell; a chain that
// cannot, and the cells past the map's edge, stop the push as a rock would.
Landing LandingAt(PlayerManager& pm, const MoveContext& context, int distance, bool isBig) {
    if (!pm.TargetInGrid(context, distance)) return Landing::Blocked;
    // A big tree's crown comes down on the cell beyond: it needs that cell in the map too.
    if (isBig && !pm.TargetInGrid(context, distance + 1)) return Landing::Blocked;
    switch (pm.GetTargetFloorType(context, distance).Type) {
        case FloorType::Water:
            return Landing::Water;
        case FloorType::Normal:
        case FloorType::DreamFragment:
        case FloorType::Article:
            return Landing::Ground;
        case FloorType::StandTrunk: {
            // A big tree's crown would come down where the knocked trunk lands.
            if (isBig) return Landing::Blocked;
            const Landing next = LandingAt(pm, context, distance + 1, false);
            return next == Landing::Blocked || next == Landing::Still ? Landing::Blocked
                                                                      : Landing::StandTrunk;
        }
        case FloorType::HorizontalSmallTrunk:
        case FloorType::VerticalSmallTrunk:
        case FloorType::HorizontalBigTrunk:
        case FloorType::VerticalBigTrunk:
            // Lifted over the lying trunk onto the cell beyond it.
            return pm.TargetInGrid(context, distance + 1) ? Landing::LyingTrunk : Landing::Blocked;
        case FloorType::Stump:
            return Landing::Stump;
        case FloorType::HorizontalWaterTrunk:
        case FloorType::VerticalWaterTrunk:
            return Landing::WaterTrunk;
        case FloorType::Obstacle:
        case FloorType::SmallTree:
        case FloorType::BigTree:
        case FloorType::UnusedBox:
        case FloorType::UsedBox:
            return Landing::Blocked;
        case FloorType::Raft:
        case FloorType::HorizontalStumpTrunk:
        case FloorType::VerticalStumpTrunk:
        case FloorType::StandStumpTrunk:
        case FloorType::Transmit:
            return Landing::Still;
    }
    return Landing::Still;
}

// The record of one object's push. With its pieces, the log pieces under the pivot are
// recorded too: the lift re-seats the pivot and moves them under it.
void RecordObject(PlayerManager& pm, MoveContext& context, Node* axis, const FloorInfo& from,
                  const FloorInfo& to, bool withPieces) {
    MoveRecorder& recorder = context.Record();
    if (!recorder.ChainOpen() && !withPieces) {
        pm.ExecuteTreeCommand(context, axis, from, to);
        return;
    }
    recorder.AddNode(axis);
    if (withPieces && axis)
        for (const auto& piece : axis->children()) recorder.AddNode(piece.get());
    recorder.AddBefore(from);
    recorder.AddAfter(to);
    pm.ExecuteTreeCommand(context, false);
}

struct Cell {
    int row, col;
};

// The two cells a big tree covers once down: one and two steps beyond the pushed cell.
bool BigTreeCells(const MoveContext& context, Cell& nearCell, Cell& farCell) {
    if (context.direction == PlayerDirection::Stop) return false;
    const GridStep step = context.Step();
    nearCell = {context.targetX + step.row, context.targetY + step.col};
    farCell = {context.targetX + 2 * step.row, context.targetY + 2 * step.col};
    return true;
}

void SetHalfCell(Node* half, const Cell& cell) {
    if (!half) return;
    if (auto* halfCell = half->GetComponent<FloorController>()) {
        halfCell->x = cell.row;
        halfCell->y = cell.col;
    }
}

Node* ChildOf(Node* node, const char* name) {
    return node ? node->FindChild(name) : nullptr;
}

// One push of an upright object, as the fall rules below need it.
struct TreePush {
    FloorInfo& pushed;   // the cell the object stands on
    FloorInfo& landing;  // where it comes down (the pushed cell itself past the map's edge)
    Node* root;          // the object's node
    Node* axis;          // its pivot, the node that falls
    FloorType pushedType;
    FloorType remainder;  // what the pushed cell becomes
    int distance;         // of the landing cell from the pushed one
    bool isBig;
    float groundLift;  // a standing trunk falls from its own height
};

// The record of a fall that takes the landing cell (and a big tree's second cell) with it.
void RecordFall(PlayerManager& pm, MoveContext& context, const TreePush& push) {
    MoveRecorder& recorder = context.Record();
    recorder.AddNode(push.axis);
    recorder.AddBefore(push.pushed);
    recorder.AddAfter(push.landing);
    if (push.isBig) recorder.AddAfter(pm.GetTargetFloorType(context, push.distance + 1));
    pm.ExecuteTreeCommand(context, false);
}

// The tail of the falls that leave the landing cells to the caller.
void Felled(PlayerManager& pm, const TreePush& push) {
    pm.SaveLevelAnim(1.0f);
    push.pushed.Type = push.remainder;
}

// What lies where the object comes down is taken first; a big tree's crown covers the cell
// beyond the landing cell too.
void TakeItemsUnder(PlayerManager& pm, const MoveContext& context, const TreePush& push) {
    pm.GetItems(push.landing);
    if (push.isBig) pm.GetItems(pm.GetTargetFloorType(context, push.distance + 1));
}

void FallIntoWater(PlayerManager& pm, MoveContext& context, const TreePush& push) {
    TakeItemsUnder(pm, context, push);
    RecordFall(pm, context, push);
    pm.MoveObject(context, push.axis);
    pm.FallWater(push.axis, 0.35f);
    Felled(pm, push);
}

void FallOntoGround(PlayerManager& pm, MoveContext& context, const TreePush& push) {
    TakeItemsUnder(pm, context, push);
    RecordFall(pm, context, push);
    context.moveTrunk.y = push.groundLift;
    pm.MoveObject(context, push.axis);
    pm.FallFloor(push.axis, 0.35f);
    Felled(pm, push);
}

// The tree comes down where the trunk stood and the trunk falls one cell further. Both go into
// one record, so one undo stands both up again.
void FallOntoStandingTrunk(PlayerManager& pm, MoveContext& context, const TreePush& push) {
    context.moveTrunk.y = push.groundLift;
    const Vec3 slide = context.moveTrunk;
    {
        MoveRecorder& recorder = context.Record();
        ChainScope chain(recorder);
        recorder.AddNode(push.axis);
        recorder.AddBefore(push.pushed);
        recorder.AddAfter(push.landing);
        pm.PushSmallTree(context, push.landing, push.distance + 1);
        if (!recorder.Empty()) pm.ExecuteTreeCommand(context, false);
    }
    // The trunk's own fall has recorded everything; this tree's fall starts after it.
    context.moveTrunk = slide;
    pm.MoveObject(context, push.axis);
    pm.FallFloor(push.axis, 0.35f);
    Felled(pm, push);
}

// Lifted over the lying trunk, the object is set down on the cell beyond it once the fall ends.
void FallOverLyingTrunk(PlayerManager& pm, MoveContext& context, const TreePush& push) {
    const int liftDistance = push.distance + 1;
    FloorInfo& beyond = pm.GetTargetFloorType(context, liftDistance);
    RecordObject(pm, context, push.axis, push.pushed, beyond, true);
    context.moveTrunk += Vec3(0.0f, 0.5f, 0.0f);
    pm.MoveObject(context, push.axis);
    FloorInfo* pushed = &push.pushed;
    Node* root = push.root;
    const FloorType pushedType = push.pushedType, remainder = push.remainder;
    pm.nowTrunkAnim->OnComplete(
        [&pm, later = context.Later(), pushed, pushedType, root, remainder, liftDistance]() mutable {
            pm.SetLiftTarget(later, root, liftDistance, true);
            FloorInfo& landingCell = pm.GetTargetFloorType(later, liftDistance);
            const FloorType type = landingCell.Type == FloorType::Water ? FloatingType(later.direction)
                                                                        : LyingType(later.direction);
            pm.SetTargetFloorInfo(later, type, root, liftDistance);
            // In a chain the tree that knocked this trunk over already lies on its cell.
            if (pushed->Type == pushedType) pushed->Type = remainder;
        });
    pm.SaveLevelAnim(2.0f);
}

void FallOntoStump(PlayerManager& pm, MoveContext& context, const TreePush& push) {
    RecordObject(pm, context, push.axis, push.pushed, push.landing, false);
    context.moveTrunk.y = pm.trunkWidth + 0.25f;
    pm.MoveObject(context, push.axis);
    pm.FallFloor(push.axis, 0.35f);
    push.landing.Type = StumpTrunkType(context.direction);
    push.landing.Target = push.root;
    push.pushed.Type = push.remainder;
    pm.SaveLevelAnim(1.0f);
}

// Down across a floating trunk the object makes a raft with it.
void FallOntoFloatingTrunk(PlayerManager& pm, MoveContext& context, const TreePush& push) {
    MoveRecorder& recorder = context.Record();
    recorder.AddNode(push.axis);
    recorder.AddNode(ChildOf(push.landing.Target, "CentralAxis"));
    recorder.AddBefore(push.pushed);
    recorder.AddAfter(push.landing);
    FloorInfo* second = nullptr;
    if (push.isBig) {
        pm.SetBigTreeChildFloorInfo(context, push.axis);
        // Recorded with the rest, and written only once the record is made.
        second = &pm.GetTargetFloorType(context, push.distance + 1);
        pm.GetItems(*second);
        recorder.AddAfter(*second);
    }
    const RollTrunkType rollAxis = context.Rows() ? RollTrunkType::X : RollTrunkType::Y;
    pm.SetWaterTrunkRotateAnim(context, push.axis, push.landing, rollAxis, false, push.isBig);
    pm.ExecuteTreeCommand(context, false);
    if (second) {
        second->Type = FloatingType(context.direction);
        second->Target = push.root;
    }
    push.landing.Type = FloorType::Raft;
    push.pushed.Type = push.remainder;
    pm.MoveObject(context, push.axis);
    pm.FallWater(push.axis, 0.35f);
    pm.SaveLevelAnim(1.5f);
}

void FallBlocked(PlayerManager& pm, MoveContext& context, const TreePush& push) {
    RecordObject(pm, context, push.axis, push.pushed, push.landing, false);
    pm.VerticalObstacle(context, push.axis, 0.0f);
}

// The push effect at a tree's crown, in the style of the map.
void ShowPushEffect(PlayerManager& pm, Node* root, Node* foliage) {
    const bool totem =
        pm.nowMap && pm.nowMap->nowLevelData && pm.nowMap->nowLevelData->mapType == MapType::Totem;
    if (const Template* effect = totem ? pm.pushTreeTotem : pm.pushTree) {
        Node* fx = effect->Instantiate(root);
        if (foliage) fx->SetLocalPosition(foliage->localPosition());
    }
}

}  // namespace

bool PlayerManager::PushTree(MoveContext& context, FloorInfo& floorInfo, int targetFloorType, bool isBig) {
    Node* root = floorInfo.Target;
    const FloorType pushedType = floorInfo.Type;

    PlaySound(Sound::PushTree);
    Node* foliage = ChildOf(root, "shuye");
    if ((pushedType == FloorType::SmallTree || pushedType == FloorType::BigTree) && root)
        ShowPushEffect(*this, root, foliage);

    if (isBig) context.moveTrunk = GetPushBigTrunkPosition(context.direction);

    const Landing landing = LandingAt(*this, context, targetFloorType, isBig);
    // Past the edge there is no cell to record; the pushed cell stands in for it.
    FloorInfo& landingCell =
        TargetInGrid(context, targetFloorType) ? GetTargetFloorType(context, targetFloorType) : floorInfo;
    const TreePush push{floorInfo,
                        landingCell,
                        root,
                        ChildOf(root, "CentralAxis"),
                        pushedType,
                        RemainderType(pushedType),
                        targetFloorType,
                        isBig,
                        pushedType == FloorType::StandTrunk ? trunkWidth : 0.0f};

    bool felled = false;
    switch (landing) {
        case Landing::Water:
            FallIntoWater(*this, context, push);
            felled = true;
            break;
        case Landing::Ground:
            FallOntoGround(*this, context, push);
            felled = true;
            break;
        case Landing::StandTrunk:
            FallOntoStandingTrunk(*this, context, push);
            felled = true;
            break;
        case Landing::LyingTrunk:
            FallOverLyingTrunk(*this, context, push);
            break;
        case Landing::Stump:
            FallOntoStump(*this, context, push);
            break;
        case Landing::WaterTrunk:
            FallOntoFloatingTrunk(*this, context, push);
            break;
        case Landing::Blocked:
            FallBlocked(*this, context, push);
            break;
        case Landing::Still:
            break;
    }

    SwitchAnimation("Chop", 0);
    if (foliage) foliage->SetActive(false);
    return felled;
}

void PlayerManager::PushSmallTree(MoveContext& context, FloorInfo& floorInfo, int targetFloorType) {
    // The dispatch read the cell before the last fall finished; if that fall's completion has
    // since felled this object, there is nothing left standing to push.
    if (!TraitsOf(floorInfo.Type).upright) return;
    if (!PushTree(context, floorInfo, targetFloorType, false)) return;
    const FloorInfo& landing = GetTargetFloorType(context, targetFloorType);
    const bool water = landing.Type == FloorType::Water;
    const FloorType type = water ? FloatingType(context.direction) : LyingType(context.direction);
    // In water the trunk stays for good: it becomes the cell's default content.
    if (water) SetTargetDefaultFloorType(context, type, floorInfo.Target, targetFloorType);
    SetTargetFloorInfo(context, type, floorInfo.Target, targetFloorType);
}

void PlayerManager::PushBigTree(MoveContext& context) {
    MapController* map = context.map;
    if (!map || !map->InGrid(context.targetX, context.targetY)) return;
    FloorInfo& pushed = map->At(context.targetX, context.targetY);
    if (!TraitsOf(pushed.Type).upright) return;
    if (!PushTree(context, pushed, 1, true)) return;
    Node* tree = pushed.Target;
    FloorInfo& near = GetTargetFloorType(context, 1);
    FloorInfo& far = GetTargetFloorType(context, 2);
    const bool water = near.Type == FloorType::Water;
    const FloorType type = water ? FloatingType(context.direction) : BigTrunkType(context.direction);
    for (FloorInfo* cell : {&near, &far}) {
        if (water) {
            cell->DefaultType = type;
            cell->DefaultTarget = tree;
        }
        cell->Type = type;
        cell->Target = tree;
    }
    SetHalfCell(ChildOf(ChildOf(near.Target, "CentralAxis"), "Down"), {near.X, near.Y});
    SetHalfCell(ChildOf(ChildOf(far.Target, "CentralAxis"), "Top"), {far.X, far.Y});
}

void PlayerManager::SetBigTreeChildFloorInfo(const MoveContext& context, Node* target) {
    Cell nearCell{}, farCell{};
    if (!target || !BigTreeCells(context, nearCell, farCell)) return;
    SetHalfCell(target->FindChild("Down"), nearCell);
    SetHalfCell(target->FindChild("Top"), farCell);
}

}  // namespace dw
