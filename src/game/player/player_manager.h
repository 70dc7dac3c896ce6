// The player controller: where the player is and what it stands on, the move in progress, and
// what a move gathers for its undo record. The rules of each kind of move live in their own
// source files.
#pragma once

#include <vector>

#include "engine/template.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "game/board/floor_info.h"
#include "game/common/singleton.h"

namespace dw {

class Animator;
class Button;
class MapController;

enum class PlayerDirection : int { Stop = 0, Top = 1, Down = 2, Left = 3, Right = 4 };
enum class PlayerMoveAnim : int { Left = 0, Right = 1 };

class PlayerManager : public Singleton<PlayerManager> {
  public:
    PlayerDirection playerDirection = PlayerDirection::Stop;
    PlayerMoveAnim playerMoveAnim = PlayerMoveAnim::Left;
    Animator* anim = nullptr;
    TweenPtr move;
    float time = 0.0f;  // after a step, a new step within this countdown starts half-way through
    std::shared_ptr<Sequence> nowTrunkAnim;
    int nowX = 4;
    int nowY = 6;
    int tempX = 0;
    int tempY = 0;
    MapController* nowMap = nullptr;
    bool isStump = false;
    bool isSitDown = false;
    bool isHorizontalWaterTrunk = false;
    bool isVerticalWaterTrunk = false;
    bool isTrunk = false;
    bool isRaft = false;
    float trunkWidth = 0.2261988f;   // thickness of a log model
    float trunkHeight = 0.9157193f;  // length of a log model
    Vec3 rotate{0.0f};
    Vec3 moveTrunk{0.0f};
    Button* topBtn = nullptr;
    Button* downBtn = nullptr;
    Button* leftBtn = nullptr;
    Button* rightBtn = nullptr;
    Button* resetBtn = nullptr;
    Button* revokeBtn = nullptr;
    const Template* pushTree = nullptr;
    const Template* pushTreeTotem = nullptr;
    const Template* fallWater = nullptr;
    const Template* fallFloor = nullptr;
    std::vector<Node*> targets;
    std::vector<Node*> raftEffects;
    std::vector<FloorInfo> curFloorInfos;
    std::vector<FloorInfo> newFloorInfos;
    std::vector<Node*> trunkData;
    std::vector<Node*> centralAxisData;
    std::vector<Node*> raftEffectData;
    std::vector<FloorInfo*> trunkFloorInfo;
    std::vector<FloorInfo*> centralAxisFloorInfo;
    std::vector<FloorInfo*> raftEffectFloorInfo;

    int NowX() const { return nowX; }
    int NowY() const { return nowY; }
    bool IsStump() const { return isStump; }
    bool IsTrunk() const { return isTrunk; }
    bool IsRaft() const { return isRaft; }
    bool IsHorizontalWaterTrunk() const { return isHorizontalWaterTrunk; }
    bool IsVerticalWaterTrunk() const { return isVerticalWaterTrunk; }
    bool IsSitDown() const { return isSitDown; }
    Animator* Anim() const { return anim; }
    void SetAnim(Animator* a) { anim = a; }

    // Gathers the current map's tree pivots, log pieces and their effect nodes for saving.
    void InitInfo();

    // Where a teleport pad's switch button sends the player (the map-change rules).
    void TransmitTargetLevel(Node* target);
};

}  // namespace dw
