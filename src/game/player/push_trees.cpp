// Pushing upright things over: small and big trees, standing trunks and standing trunks on
// stumps. What the object lands on decides the cells it leaves and takes, the record that
// undoes the push and the fall's tweens.
#include "engine/template.h"
#include "engine/tween/tweens.h"
#include "game/board/cell_components.h"
#include "game/board/map_controller.h"
#include "game/player/directions.h"
#include "game/player/player_manager.h"
#include "game/player/sounds.h"

namespace dw {

namespace {

// Pushed Top or Down an object ends lying along the rows (Vertical), else along the columns.
FloorType LyingType(PlayerDirection d) {
    return AlongRows(d) ? FloorType::VerticalSmallTrunk : FloorType::HorizontalSmallTrunk;
}
FloorType FloatingType(PlayerDirection d) {
    return AlongRows(d) ? FloorType::VerticalWaterTrunk : FloorType::HorizontalWaterTrunk;
}
FloorType StumpTrunkType(PlayerDirection d) {
    return AlongRows(d) ? FloorType::VerticalStumpTrunk : FloorType::HorizontalStumpTrunk;
}
FloorType BigTrunkType(PlayerDirection d) {
    return AlongRows(d) ? FloorType::VerticalBigTrunk : FloorType::HorizontalBigTrunk;
}

// A felled tree leaves its stump; a standing trunk leaves the ground (or the stump) it stood on.
FloorType RemainderType(FloorType pushed) {
    return pushed == FloorType::StandTrunk ? FloorType::Normal : FloorType::Stump;
}

// What a falling object meets, one row of the push table each.
enum class Landing { Water, Ground, StandTrunk, LyingTrunk, Stump, WaterTrunk, Blocked, Still };

// A standing trunk is knocked over only when it can fall clear of its cell; a chain that
// cannot, and the cells past the map's edge, stop the push as a rock would.
Landing LandingAt(PlayerManager& pm, int distance, bool isBig) {
    if (!pm.TargetInGrid(distance)) return Landing::Blocked;
    // A big tree's crown comes down on the cell beyond: it needs that cell in the map too.
    if (isBig && !pm.TargetInGrid(distance + 1)) return Landing::Blocked;
    switch (pm.GetTargetFloorType(distance).Type) {
        case FloorType::Water:
            return Landing::Water;
        case FloorType::Normal:
        case FloorType::DreamFragment:
        case FloorType::Article:
            return Landing::Ground;
        case FloorType::StandTrunk: {
            // A big tree's crown would come down where the knocked trunk lands.
            if (isBig) return Landing::Blocked;
            const Landing next = LandingAt(pm, distance + 1, false);
            return next == Landing::Blocked || next == Landing::Still ? Landing::Blocked
                                                                      : Landing::StandTrunk;
        }
        case FloorType::HorizontalSmallTrunk:
        case FloorType::VerticalSmallTrunk:
        case FloorType::HorizontalBigTrunk:
        case FloorType::VerticalBigTrunk:
            // Lifted over the lying trunk onto the cell beyond it.
            return pm.TargetInGrid(distance + 1) ? Landing::LyingTrunk : Landing::Blocked;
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

// Set while a push knocks a standing trunk over: every leg of the chain gathers into the
// lists, and the last leg pushes them as the move's one record.
bool chainOpen = false;

class ChainScope {
  public:
    ChainScope() : was_(chainOpen) { chainOpen = true; }
    ~ChainScope() { chainOpen = was_; }
    ChainScope(const ChainScope&) = delete;
    ChainScope& operator=(const ChainScope&) = delete;

  private:
    bool was_;
};

// The record of one object's push. With its pieces, the log pieces under the pivot are
// recorded too: the lift re-seats the pivot and moves them under it.
void RecordObject(PlayerManager& pm, Node* axis, const FloorInfo& from, const FloorInfo& to,
                  bool withPieces) {
    if (!chainOpen && !withPieces) {
        pm.ExecuteTreeCommand(axis, from, to);
        return;
    }
    pm.targets.push_back(axis);
    if (withPieces && axis)
        for (const auto& piece : axis->children()) pm.targets.push_back(piece.get());
    pm.curFloorInfos.push_back(from);
    pm.newFloorInfos.push_back(to);
    pm.ExecuteTreeCommand(false);
}

// What a completion needs of the move that started it; by the time it runs the controller
// may already be resolving the next move.
struct PushState {
    MapController* map;
    PlayerDirection direction;
    int tempX, tempY;
    Vec3 rotate, moveTrunk;

    static PushState Of(const PlayerManager& pm) {
        return {pm.nowMap, pm.playerDirection, pm.tempX, pm.tempY, pm.rotate, pm.moveTrunk};
    }
    void ApplyTo(PlayerManager& pm) const {
        pm.nowMap = map;
        pm.playerDirection = direction;
        pm.tempX = tempX;
        pm.tempY = tempY;
        pm.rotate = rotate;
        pm.moveTrunk = moveTrunk;
    }
};

struct Cell {
    int row, col;
};

// The two cells a big tree covers once down, by push direction.
bool BigTreeCells(const PlayerManager& pm, Cell& l1, Cell& l2) {
    switch (pm.playerDirection) {
        case PlayerDirection::Top:
            l1 = {pm.tempX + 1, pm.tempY};
            l2 = {pm.tempX + 2, pm.tempY};
            return true;
        case PlayerDirection::Down:
            l1 = {pm.tempX - 1, pm.tempY};
            l2 = {pm.tempX - 2, pm.tempY};
            return true;
        case PlayerDirection::Left:
            l1 = {pm.tempX, pm.tempY - 1};
            l2 = {pm.tempX, pm.tempY - 2};
            return true;
        case PlayerDirection::Right:
            l1 = {pm.tempX, pm.tempY + 1};
            l2 = {pm.tempX, pm.tempY + 2};
            return true;
        case PlayerDirection::Stop:
            break;
    }
    return false;
}

void SetHalfCell(Node* half, const Cell& cell) {
    if (!half) return;
    if (auto* f = half->GetComponent<FloorController>()) {
        f->x = cell.row;
        f->y = cell.col;
    }
}

Node* ChildOf(Node* node, const char* name) {
    return node ? node->FindChild(name) : nullptr;
}

}  // namespace

bool PlayerManager::PushTree(FloorInfo& floorInfo, int targetFloorType, bool isBig) {
    FloorInfo& P = floorInfo;
    Node* root = P.Target;
    const FloorType pushedType = P.Type;
    const FloorType remainder = RemainderType(pushedType);

    PlaySound(Sound::PushTree);
    Node* A = ChildOf(root, "CentralAxis");
    Node* foliage = ChildOf(root, "shuye");

    if ((pushedType == FloorType::SmallTree || pushedType == FloorType::BigTree) && root) {
        const bool totem = nowMap && nowMap->nowLevelData && nowMap->nowLevelData->mapType == MapType::Totem;
        if (const Template* effect = totem ? pushTreeTotem : pushTree) {
            Node* fx = effect->Instantiate(root);
            if (foliage) fx->SetLocalPosition(foliage->localPosition());
        }
    }

    if (isBig) moveTrunk = GetPushBigTrunkPosition();

    const Landing landing = LandingAt(*this, targetFloorType, isBig);
    // Past the edge there is no cell to record; the pushed cell stands in for it.
    FloorInfo& L1 = TargetInGrid(targetFloorType) ? GetTargetFloorType(targetFloorType) : P;
    const float groundLift = pushedType == FloorType::StandTrunk ? trunkWidth : 0.0f;
    bool result = false;

    // The fell tail of the rows that leave the landing cells to the caller.
    auto fell = [&] {
        SaveLevelAnim(1.0f);
        P.Type = remainder;
    };

    switch (landing) {
        case Landing::Water: {
            GetItems(L1);
            targets.push_back(A);
            curFloorInfos.push_back(P);
            newFloorInfos.push_back(L1);
            if (isBig) newFloorInfos.push_back(GetTargetFloorType(targetFloorType + 1));
            ExecuteTreeCommand(false);
            MoveObject(A);
            FallWater(A, 0.35f);
            fell();
            result = true;
            break;
        }
        case Landing::Ground: {
            GetItems(L1);
            targets.push_back(A);
            curFloorInfos.push_back(P);
            newFloorInfos.push_back(L1);
            if (isBig) newFloorInfos.push_back(GetTargetFloorType(targetFloorType + 1));
            ExecuteTreeCommand(false);
            moveTrunk.y = groundLift;
            MoveObject(A);
            FallFloor(A, 0.35f);
            fell();
            result = true;
            break;
        }
        case Landing::StandTrunk: {
            // The tree comes down where the trunk stood and the trunk falls one cell further.
            // Both go into one record, so one undo stands both up again.
            moveTrunk.y = groundLift;
            const Vec3 slide = moveTrunk;
            {
                ChainScope chain;
                targets.push_back(A);
                curFloorInfos.push_back(P);
                newFloorInfos.push_back(L1);
                PushSmallTree(L1, targetFloorType + 1);
                if (!targets.empty() || !curFloorInfos.empty() || !newFloorInfos.empty())
                    ExecuteTreeCommand(false);
            }
            // The trunk's own fall has recorded everything; this tree's fall starts after it.
            moveTrunk = slide;
            MoveObject(A);
            FallFloor(A, 0.35f);
            fell();
            result = true;
            break;
        }
        case Landing::LyingTrunk: {
            const int liftDistance = targetFloorType + 1;
            FloorInfo& L2 = GetTargetFloorType(liftDistance);
            RecordObject(*this, A, P, L2, true);
            moveTrunk += Vec3(0.0f, 0.5f, 0.0f);
            MoveObject(A);
            const PushState push = PushState::Of(*this);
            FloorInfo* pushed = &P;
            nowTrunkAnim->OnComplete([this, push, pushed, pushedType, root, remainder, liftDistance] {
                const PushState now = PushState::Of(*this);
                push.ApplyTo(*this);
                SetLiftTarget(root, liftDistance, true);
                FloorInfo& landingCell = GetTargetFloorType(liftDistance);
                const FloorType type = landingCell.Type == FloorType::Water ? FloatingType(playerDirection)
                                                                            : LyingType(playerDirection);
                SetTargetFloorInfo(type, root, liftDistance);
                // In a chain the tree that knocked this trunk over already lies on its cell.
                if (pushed->Type == pushedType) pushed->Type = remainder;
                now.ApplyTo(*this);
            });
            SaveLevelAnim(2.0f);
            break;
        }
        case Landing::Stump: {
            RecordObject(*this, A, P, L1, false);
            moveTrunk.y = trunkWidth + 0.25f;
            MoveObject(A);
            FallFloor(A, 0.35f);
            L1.Type = StumpTrunkType(playerDirection);
            L1.Target = root;
            P.Type = remainder;
            SaveLevelAnim(1.0f);
            break;
        }
        case Landing::WaterTrunk: {
            targets.push_back(A);
            targets.push_back(ChildOf(L1.Target, "CentralAxis"));
            curFloorInfos.push_back(P);
            newFloorInfos.push_back(L1);
            FloorInfo* L2 = nullptr;
            if (isBig) {
                SetBigTreeChildFloorInfo(A);
                // Recorded with the rest, and written only once the record is made.
                L2 = &GetTargetFloorType(targetFloorType + 1);
                newFloorInfos.push_back(*L2);
            }
            const RollTrunkType axis = AlongRows(playerDirection) ? RollTrunkType::X : RollTrunkType::Y;
            SetWaterTrunkRotateAnim(A, L1, axis, false, isBig);
            ExecuteTreeCommand(false);
            if (L2) {
                L2->Type = FloatingType(playerDirection);
                L2->Target = root;
            }
            L1.Type = FloorType::Raft;
            P.Type = remainder;
            MoveObject(A);
            FallWater(A, 0.35f);
            SaveLevelAnim(1.5f);
            break;
        }
        case Landing::Blocked: {
            RecordObject(*this, A, P, L1, false);
            VerticalObstacle(A, 0.0f);
            break;
        }
        case Landing::Still:
            break;
    }

    SwitchAnimation("Chop", 0);
    if (foliage) foliage->SetActive(false);
    return result;
}

void PlayerManager::PushSmallTree(FloorInfo& floorInfo, int targetFloorType) {
    // The dispatch read the cell before the last fall finished; if that fall's completion has
    // since felled this object, there is nothing left standing to push.
    if (!TraitsOf(floorInfo.Type).upright) return;
    if (!PushTree(floorInfo, targetFloorType, false)) return;
    const FloorInfo& landing = GetTargetFloorType(targetFloorType);
    const bool water = landing.Type == FloorType::Water;
    const FloorType type = water ? FloatingType(playerDirection) : LyingType(playerDirection);
    // In water the trunk stays for good: it becomes the cell's default content.
    if (water) SetTargetDefaultFloorType(type, floorInfo.Target, targetFloorType);
    SetTargetFloorInfo(type, floorInfo.Target, targetFloorType);
}

void PlayerManager::PushBigTree() {
    if (!nowMap || !nowMap->InGrid(tempX, tempY)) return;
    FloorInfo& P = nowMap->At(tempX, tempY);
    if (!TraitsOf(P.Type).upright) return;
    if (!PushTree(P, 1, true)) return;
    Node* T = P.Target;
    FloorInfo& L1 = GetTargetFloorType(1);
    FloorInfo& L2 = GetTargetFloorType(2);
    const bool water = L1.Type == FloorType::Water;
    const FloorType type = water ? FloatingType(playerDirection) : BigTrunkType(playerDirection);
    for (FloorInfo* cell : {&L1, &L2}) {
        if (water) {
            cell->DefaultType = type;
            cell->DefaultTarget = T;
        }
        cell->Type = type;
        cell->Target = T;
    }
    SetHalfCell(ChildOf(ChildOf(L1.Target, "CentralAxis"), "Down"), {L1.X, L1.Y});
    SetHalfCell(ChildOf(ChildOf(L2.Target, "CentralAxis"), "Top"), {L2.X, L2.Y});
}

void PlayerManager::SetBigTreeChildFloorInfo(Node* target) {
    Cell l1{}, l2{};
    if (!target || !BigTreeCells(*this, l1, l2)) return;
    SetHalfCell(target->FindChild("Down"), l1);
    SetHalfCell(target->FindChild("Top"), l2);
}

}  // namespace dw
