// Trunks floating in water: the player walking along them like a bridge, and a trunk arriving on
// top of one, which makes room or turns so that the two lie side by side as a raft.
#include "engine/tween/tweens.h"
#include "game/board/cell_components.h"
#include "game/board/map_controller.h"
#include "game/player/player_manager.h"
#include "game/player/sounds.h"

namespace dw {

namespace {

// A push along the rows lays a trunk along the rows (Vertical), one along the columns
// (Horizontal); this is the floating form of that rule.
FloorType GetWaterTrunkDirection(PlayerDirection d) {
    switch (d) {
        case PlayerDirection::Top:
        case PlayerDirection::Down:
            return FloorType::VerticalWaterTrunk;
        case PlayerDirection::Left:
        case PlayerDirection::Right:
            return FloorType::HorizontalWaterTrunk;
        case PlayerDirection::Stop:
            break;
    }
    return FloorType::Normal;
}

// The floating trunk carries the player only along its length; across it would roll over.
void StepOntoWaterTrunk(PlayerManager& pm, FloorType trunk) {
    if (GetWaterTrunkDirection(pm.playerDirection) != trunk) {
        pm.SwitchAnimation("LookOverEdge", 0);
        return;
    }
    PlaySound(Sound::PlayerMove);
    pm.isHorizontalWaterTrunk = trunk == FloorType::HorizontalWaterTrunk;
    pm.isVerticalWaterTrunk = trunk == FloorType::VerticalWaterTrunk;
    pm.isRaft = false;
    pm.isStump = false;
    pm.isTrunk = false;
    pm.ExecutePlayerCommand(pm.node());
    pm.PlayerMove("JumpUp", 0.5f, false);
    pm.SaveLevelAnim(0.5f);
}

// The arrival's numbers for one push direction.
struct Arrival {
    float s = 0;              // one cell along the push
    float e = 0;              // how far the arriving trunk settles to the side
    Vec3 effectOffset{0.0f};  // where the ripple sits from its trunk, in the world
    Vec3 turn{0.0f};          // the quarter turn of a floating trunk lying across the push
    Vec3 turnOffset{0.0f};    // and the shift that keeps its middle on the cell while it turns
};

// c and d depend on how the floating trunk's pivot lies (the engine's angles, 0 to 360), so that
// its turn keeps it on its cell whichever way it fell.
Arrival ArrivalFor(PlayerDirection d, const Vec3& pivotEuler, float h) {
    const float c = pivotEuler.x > 0.0f && pivotEuler.x < 180.0f ? 1.0f : -1.0f;
    const float dz = pivotEuler.z > 0.0f && pivotEuler.z < 180.0f ? -1.0f : 1.0f;
    Arrival a;
    switch (d) {
        case PlayerDirection::Top:
            a = {1, 0.2f, {-0.2f, 0.05f, 0}, {0, 90, 0}, {dz * h / 2 - 0.25f, 0, dz * h / 2}};
            break;
        case PlayerDirection::Down:
            a = {-1, -0.2f, {0.2f, 0.05f, 0}, {0, -90, 0}, {dz * h / 2 + 0.25f, 0, -dz * h / 2}};
            break;
        case PlayerDirection::Left:
            a = {-1, 0.2f, {0, 0.05f, -0.2f}, {0, 0, 90}, {h / 2, 0, c * h / 2 - 0.25f}};
            break;
        case PlayerDirection::Right:
            a = {1, -0.2f, {0, 0.05f, 0.2f}, {0, 0, -90}, {-h / 2, 0, c * h / 2 + 0.25f}};
            break;
        case PlayerDirection::Stop:
            break;
    }
    return a;
}

// A relative move along one local axis (0 x, 2 z), so that tweens of the other axes of the same
// node (the sinking and surfacing in y) run beside it untouched.
TweenPtr MoveLocalAxis(Node* node, int axis, float by, double duration) {
    TweenPtr t = axis == 0 ? DoLocalMoveX(node, by, duration) : DoLocalMoveZ(node, by, duration);
    return t->SetRelative()->SetEase(Ease::Linear);
}

// A turn by `euler` on top of the rotation the node has when the turn starts, about the world's
// axes or its own.
TweenPtr TurnBy(Node* node, const Vec3& euler, double duration, bool worldAxes) {
    auto start = std::make_shared<Quat>(QuatIdentity());
    auto get = [node, start, worldAxes] {
        *start = worldAxes ? node->rotation() : node->localRotation();
        return 0.0f;
    };
    auto set = [node, start, euler, worldAxes](const float& t) {
        const Quat by = QuatFromEuler(euler * t);
        if (worldAxes)
            node->SetRotation(glm::normalize(by * *start));
        else
            node->SetLocalRotation(glm::normalize(*start * by));
    };
    return To<float>(get, set, 1.0f, duration, node)->SetEase(Ease::Linear);
}

// The first child whose cell is `index` on the axis the test reads: the row for X, the column
// for Y.
Node* ChildOnLine(Node* parent, bool rows, int index) {
    for (const auto& child : parent->children()) {
        const auto* f = child->GetComponent<FloorController>();
        if (f && (rows ? f->x : f->y) == index) return child.get();
    }
    return nullptr;
}

void Gather(std::vector<Node*>& list, Node* node) {
    if (node) list.push_back(node);
}

}  // namespace

void PlayerManager::MoveHorizontalWaterTrunk() {
    StepOntoWaterTrunk(*this, FloorType::HorizontalWaterTrunk);
}

void PlayerManager::MoveVerticalWaterTrunk() {
    StepOntoWaterTrunk(*this, FloorType::VerticalWaterTrunk);
}

void PlayerManager::SetWaterTrunkRotateAnim(Node* nowTrunkInfo, FloorInfo& targetInfo, RollTrunkType type,
                                            bool moveAnim, bool isBig) {
    Node* pivot = targetInfo.DefaultTarget ? targetInfo.DefaultTarget->FindChild("CentralAxis") : nullptr;
    if (type != RollTrunkType::X && type != RollTrunkType::Y) {
        Gather(targets, pivot);
        return;
    }
    if (!pivot || !nowTrunkInfo) return;
    const bool alongRows = type == RollTrunkType::X;
    const int axisA = alongRows ? 2 : 0;
    const int axisB = alongRows ? 0 : 2;
    const Arrival a = ArrivalFor(playerDirection, pivot->localEulerAngles(), trunkHeight);
    // A cell one step along the push from the target, on the push's axis.
    const int beyond = (alongRows ? tempX : tempY) + static_cast<int>(a.s);

    // The arrival carries the lift's id, so that the next trunk move or an undo brings it to its
    // end (join included) before it records or restores anything.
    SequencePtr seq = NewSequence();
    seq->SetId(1);

    if (moveAnim) seq->Insert(0.0, MoveLocalAxis(nowTrunkInfo, axisA, a.s, 0.7));

    // The arriving trunk settles beside the floating one.
    Node* landing = nullptr;
    std::vector<Node*> effects;
    if (nowTrunkInfo->childCount() >= 2 && isBig) {
        for (const auto& half : nowTrunkInfo->children()) {
            targets.push_back(half.get());
            if (Node* fx = half->FindChild("Effects")) effects.push_back(fx);
        }
        landing = nowTrunkInfo;
    } else if (nowTrunkInfo->childCount() >= 2) {
        landing = ChildOnLine(nowTrunkInfo, alongRows, beyond);
        if (landing) {
            targets.push_back(landing);
            Gather(effects, landing->FindChild("Effects"));
        }
    } else {
        Gather(effects, nowTrunkInfo->FindChild("shugan1") ? nowTrunkInfo->Find("shugan1/Effects")
                                                           : nowTrunkInfo->FindChild("Effects"));
        landing = nowTrunkInfo;
    }
    for (Node* fx : effects) raftEffects.push_back(fx);
    if (landing) {
        seq->Insert(0.7, MoveLocalAxis(landing, axisB, a.e, 0.2));
        // Settled: it becomes part of the floating trunk and its ripples show.
        const Vec3 effectEuler = alongRows ? Vec3(0, 90, 0) : Vec3(0.0f);
        const Vec3 offset = a.effectOffset;
        DoScale(nowTrunkInfo, nowTrunkInfo->localScale(), 0.2)
            ->SetDelay(1.0)
            ->SetEase(Ease::Linear)
            ->SetId(1)
            ->OnComplete([landing, pivot, effects, effectEuler, offset] {
                if (landing->isDestroyed() || pivot->isDestroyed()) return;
                landing->SetParent(pivot, true);
                for (Node* fx : effects) {
                    if (fx->isDestroyed()) continue;
                    fx->SetEulerAngles(effectEuler);
                    fx->SetPosition(fx->position() + offset);
                    fx->SetActive(true);
                }
            });
    }

    const FloorType lyingAlong = alongRows ? FloorType::VerticalWaterTrunk : FloorType::HorizontalWaterTrunk;
    if (targetInfo.DefaultType == lyingAlong) {
        // Lying the same way, the floating trunk only moves aside.
        Node* mover = pivot;
        if (pivot->childCount() >= 2 && !isBig)
            if (Node* half = ChildOnLine(pivot, alongRows, beyond)) mover = half;
        seq->Insert(0.3, MoveLocalAxis(mover, axisB, -a.e, 0.2));
        targets.push_back(mover);
    } else if (pivot->childCount() >= 2) {
        // One half of a big floating trunk dips under, turns a quarter and comes up beside it.
        Node* half = ChildOnLine(pivot, !alongRows, alongRows ? tempY : tempX);
        if (half) {
            const Vec3 turn = alongRows ? Vec3(90.0f * a.s, 0, 0) : a.turn;
            seq->Insert(0.3, DoMoveY(half, -0.5f, 0.3)->SetEase(Ease::Linear));
            seq->Insert(0.4, TurnBy(half, turn, 0.2, false));
            seq->Insert(0.4, (alongRows ? DoMoveX(half, -a.e, 0.2) : DoMoveZ(half, -a.e, 0.2))
                                 ->SetRelative()
                                 ->SetEase(Ease::Linear));
            seq->Insert(0.6, DoMoveY(half, trunkWidth, 0.2)->SetEase(Ease::Linear));
            targets.push_back(half);
        } else {
            targets.push_back(pivot);
        }
    } else {
        // A one-cell floating trunk dips under, turns a quarter and floats up again.
        seq->Insert(0.3, DoLocalMoveY(pivot, -1.0f, 0.3)->SetEase(Ease::Linear));
        seq->Insert(0.4, TurnBy(pivot, a.turn, 0.2, alongRows));
        seq->Insert(0.4, MoveLocalAxis(pivot, 0, a.turnOffset.x, 0.2));
        seq->Insert(0.4, MoveLocalAxis(pivot, 2, a.turnOffset.z, 0.2));
        seq->Insert(0.6, DoLocalMoveY(pivot, -0.25f, 0.2)->SetEase(Ease::Linear));
        targets.push_back(pivot);
    }
}

}  // namespace dw
