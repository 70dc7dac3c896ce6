// Trunks floating in water: the player walking along them like a bridge, and a trunk arriving on
// top of one, which makes room or turns so that the two lie side by side as a raft.
#include "engine/tween/tweens.h"
#include "game/board/cell_components.h"
#include "game/board/map_controller.h"
#include "game/player/move_context.h"
#include "game/player/player_manager.h"
#include "game/player/sounds.h"

namespace dw {

namespace {

// A push along the rows lays a trunk along the rows (Vertical), one along the columns
// (Horizontal); this is the floating form of that rule.
FloorType GetWaterTrunkDirection(PlayerDirection direction) {
    switch (direction) {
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
void StepOntoWaterTrunk(PlayerManager& pm, const MoveContext& context, FloorType trunk) {
    if (GetWaterTrunkDirection(context.direction) != trunk) {
        pm.SwitchAnimation("LookOverEdge", 0);
        return;
    }
    PlaySound(Sound::PlayerMove);
    pm.isHorizontalWaterTrunk = trunk == FloorType::HorizontalWaterTrunk;
    pm.isVerticalWaterTrunk = trunk == FloorType::VerticalWaterTrunk;
    pm.isRaft = false;
    pm.isStump = false;
    pm.isTrunk = false;
    pm.ExecutePlayerCommand(context, pm.node());
    pm.PlayerMove(context, "JumpUp", 0.5f, false);
    pm.SaveLevelAnim(0.5f);
}

// The arrival's numbers for one push direction.
struct Arrival {
    float along = 0;          // one cell along the push
    float aside = 0;          // how far the arriving trunk settles to the side
    Vec3 effectOffset{0.0f};  // where the ripple sits from its trunk, in the world
    Vec3 turn{0.0f};          // the quarter turn of a floating trunk lying across the push
    Vec3 turnOffset{0.0f};    // and the shift that keeps its middle on the cell while it turns
};

// The signs depend on how the floating trunk's pivot lies (the engine's angles, 0 to 360), so
// that its turn keeps it on its cell whichever way it fell. `length` is a log's length.
Arrival ArrivalFor(PlayerDirection direction, const Vec3& pivotEuler, float length) {
    const float xSign = pivotEuler.x > 0.0f && pivotEuler.x < 180.0f ? 1.0f : -1.0f;
    const float zSign = pivotEuler.z > 0.0f && pivotEuler.z < 180.0f ? -1.0f : 1.0f;
    const float half = length / 2;
    Arrival arrival;
    switch (direction) {
        case PlayerDirection::Top:
            arrival = {1, 0.2f, {-0.2f, 0.05f, 0}, {0, 90, 0}, {zSign * half - 0.25f, 0, zSign * half}};
            break;
        case PlayerDirection::Down:
            arrival = {-1, -0.2f, {0.2f, 0.05f, 0}, {0, -90, 0}, {zSign * half + 0.25f, 0, -zSign * half}};
            break;
        case PlayerDirection::Left:
            arrival = {-1, 0.2f, {0, 0.05f, -0.2f}, {0, 0, 90}, {half, 0, xSign * half - 0.25f}};
            break;
        case PlayerDirection::Right:
            arrival = {1, -0.2f, {0, 0.05f, 0.2f}, {0, 0, -90}, {-half, 0, xSign * half + 0.25f}};
            break;
        case PlayerDirection::Stop:
            break;
    }
    return arrival;
}

// A relative move along one local axis (0 x, 2 z), so that tweens of the other axes of the same
// node (the sinking and surfacing in y) run beside it untouched.
TweenPtr MoveLocalAxis(Node* node, int axis, float by, double duration) {
    TweenPtr tween = axis == 0 ? DoLocalMoveX(node, by, duration) : DoLocalMoveZ(node, by, duration);
    return tween->SetRelative()->SetEase(Ease::Linear);
}

// A turn by `euler` on top of the rotation the node has when the turn starts, about the world's
// axes or its own.
TweenPtr TurnBy(Node* node, const Vec3& euler, double duration, bool worldAxes) {
    auto start = std::make_shared<Quat>(QuatIdentity());
    auto get = [node, start, worldAxes] {
        *start = worldAxes ? node->rotation() : node->localRotation();
        return 0.0f;
    };
    auto set = [node, start, euler, worldAxes](const float& progress) {
        const Quat by = QuatFromEuler(euler * progress);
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
        const auto* cell = child->GetComponent<FloorController>();
        if (cell && (rows ? cell->x : cell->y) == index) return child.get();
    }
    return nullptr;
}

// One arrival of a trunk on a floating one, as its steps need it.
struct WaterArrival {
    Node* arriving;  // the arriving trunk's pivot (or half)
    Node* pivot;     // the floating trunk's pivot
    SequencePtr sequence;
    Arrival numbers;
    bool alongRows;  // the push runs along the rows
    int axisAlong;   // the local axis of the push: 2 (z) along the rows, else 0 (x)
    int axisAside;   // the other one
    int beyond;      // one cell along the push from the target, on the push's axis
    bool isBig;
};

// The part of the arriving trunk that comes to lie beside the floating one, and the ripples it
// shows once settled; gathered for the record.
Node* SettlingPart(MoveRecorder& recorder, const WaterArrival& arrival, std::vector<Node*>& effects) {
    Node* arriving = arrival.arriving;
    if (arriving->childCount() >= 2 && arrival.isBig) {
        for (const auto& half : arriving->children()) {
            recorder.AddNode(half.get());
            Gather(effects, half->FindChild("Effects"));
        }
        return arriving;
    }
    if (arriving->childCount() >= 2) {
        Node* landing = ChildOnLine(arriving, arrival.alongRows, arrival.beyond);
        if (landing) {
            recorder.AddNode(landing);
            Gather(effects, landing->FindChild("Effects"));
        }
        return landing;
    }
    Gather(effects, arriving->FindChild("shugan1") ? arriving->Find("shugan1/Effects")
                                                   : arriving->FindChild("Effects"));
    return arriving;
}

// The arriving part settles beside the floating trunk, then becomes part of it and its ripples show.
void SettleBeside(const WaterArrival& arrival, Node* landing, std::vector<Node*> effects) {
    arrival.sequence->Insert(0.7, MoveLocalAxis(landing, arrival.axisAside, arrival.numbers.aside, 0.2));
    const Vec3 effectEuler = arrival.alongRows ? Vec3(0, 90, 0) : Vec3(0.0f);
    const Vec3 offset = arrival.numbers.effectOffset;
    Node* pivot = arrival.pivot;
    DoScale(arrival.arriving, arrival.arriving->localScale(), 0.2)
        ->SetDelay(1.0)
        ->SetEase(Ease::Linear)
        ->SetId(1)
        ->OnComplete([landing, pivot, effects = std::move(effects), effectEuler, offset] {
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

// The floating trunk makes room: lying the same way it moves aside; lying across it turns a
// quarter under water (one half of a big one) and comes up beside the arriving trunk. Returns
// the node that moves, for the record.
Node* MakeRoom(const WaterArrival& arrival, FloorType floatingType, int targetX, int targetY,
               float logWidth) {
    Node* pivot = arrival.pivot;
    const Arrival& a = arrival.numbers;
    const SequencePtr& seq = arrival.sequence;
    const FloorType lyingAlong =
        arrival.alongRows ? FloorType::VerticalWaterTrunk : FloorType::HorizontalWaterTrunk;
    if (floatingType == lyingAlong) {
        Node* mover = pivot;
        if (pivot->childCount() >= 2 && !arrival.isBig)
            if (Node* half = ChildOnLine(pivot, arrival.alongRows, arrival.beyond)) mover = half;
        seq->Insert(0.3, MoveLocalAxis(mover, arrival.axisAside, -a.aside, 0.2));
        return mover;
    }
    if (pivot->childCount() >= 2) {
        Node* half = ChildOnLine(pivot, !arrival.alongRows, arrival.alongRows ? targetY : targetX);
        if (!half) return pivot;
        const Vec3 turn = arrival.alongRows ? Vec3(90.0f * a.along, 0, 0) : a.turn;
        seq->Insert(0.3, DoMoveY(half, -0.5f, 0.3)->SetEase(Ease::Linear));
        seq->Insert(0.4, TurnBy(half, turn, 0.2, false));
        seq->Insert(0.4, (arrival.alongRows ? DoMoveX(half, -a.aside, 0.2) : DoMoveZ(half, -a.aside, 0.2))
                             ->SetRelative()
                             ->SetEase(Ease::Linear));
        seq->Insert(0.6, DoMoveY(half, logWidth, 0.2)->SetEase(Ease::Linear));
        return half;
    }
    seq->Insert(0.3, DoLocalMoveY(pivot, -1.0f, 0.3)->SetEase(Ease::Linear));
    seq->Insert(0.4, TurnBy(pivot, a.turn, 0.2, arrival.alongRows));
    seq->Insert(0.4, MoveLocalAxis(pivot, 0, a.turnOffset.x, 0.2));
    seq->Insert(0.4, MoveLocalAxis(pivot, 2, a.turnOffset.z, 0.2));
    seq->Insert(0.6, DoLocalMoveY(pivot, -0.25f, 0.2)->SetEase(Ease::Linear));
    return pivot;
}

}  // namespace

void PlayerManager::MoveHorizontalWaterTrunk(MoveContext& context) {
    StepOntoWaterTrunk(*this, context, FloorType::HorizontalWaterTrunk);
}

void PlayerManager::MoveVerticalWaterTrunk(MoveContext& context) {
    StepOntoWaterTrunk(*this, context, FloorType::VerticalWaterTrunk);
}

void PlayerManager::SetWaterTrunkRotateAnim(MoveContext& context, Node* nowTrunkInfo, FloorInfo& targetInfo,
                                            RollTrunkType type, bool moveAnim, bool isBig) {
    MoveRecorder& recorder = context.Record();
    Node* pivot = targetInfo.DefaultTarget ? targetInfo.DefaultTarget->FindChild("CentralAxis") : nullptr;
    if (type != RollTrunkType::X && type != RollTrunkType::Y) {
        recorder.AddNode(pivot);
        return;
    }
    if (!pivot || !nowTrunkInfo) return;
    const bool alongRows = type == RollTrunkType::X;
    const Arrival numbers = ArrivalFor(context.direction, pivot->localEulerAngles(), trunkHeight);
    // The arrival carries the lift's id, so that the next trunk move or an undo brings it to its
    // end (join included) before it records or restores anything.
    SequencePtr seq = NewSequence();
    seq->SetId(1);
    const WaterArrival arrival{
        nowTrunkInfo,
        pivot,
        seq,
        numbers,
        alongRows,
        alongRows ? 2 : 0,
        alongRows ? 0 : 2,
        (alongRows ? context.targetX : context.targetY) + static_cast<int>(numbers.along),
        isBig};

    if (moveAnim) seq->Insert(0.0, MoveLocalAxis(nowTrunkInfo, arrival.axisAlong, numbers.along, 0.7));

    std::vector<Node*> effects;
    Node* landing = SettlingPart(recorder, arrival, effects);
    for (Node* fx : effects) raftEffects.push_back(fx);
    if (landing) SettleBeside(arrival, landing, effects);

    recorder.AddNode(MakeRoom(arrival, targetInfo.DefaultType, context.targetX, context.targetY, trunkWidth));
}

}  // namespace dw
