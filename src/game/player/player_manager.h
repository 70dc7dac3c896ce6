// The player controller: where the player is and what it stands on, the move in progress, and
// what a move gathers for its undo record. The rules of each kind of move live in their own
// source files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/template.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "game/board/floor_info.h"
#include "game/common/singleton.h"
#include "game/undo/undo_subject.h"

namespace dw {

class Animator;
class Button;
class MapController;
struct RollTrunkData;
struct RollTrunkFloorData;

// The axis a push runs along: X for Top and Down, Y for Left and Right.
enum class RollTrunkType : int { X = 0, Y = 1 };
// Which of a tree's nodes a saved pose belongs to.
enum class TreeObjectType : int { CentralAxis = 0, Trunk = 1, TrunkEffect = 2 };

enum class PlayerDirection : int { Stop = 0, Top = 1, Down = 2, Left = 3, Right = 4 };
enum class PlayerMoveAnim : int { Left = 0, Right = 1 };

// The state of a move's undo record while it is gathered, besides the lists below: chains of
// pushes and rolls passed on add to one record, which the last leg pushes.
struct MoveRecorder {
    int chainDepth = 0;         // falls of a chain still being resolved
    int rollDepth = 0;          // rolls of a chain still being resolved
    bool rollGathered = false;  // a roll passed on gathered cells not yet recorded
    StandingFlags standing;     // what the player stood on when the move began: undo restores it
    bool ChainOpen() const { return chainDepth > 0; }
};

class PlayerManager : public Singleton<PlayerManager>, public UndoSubject {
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
    MoveRecorder recorder;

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

    // Start-up and keys (player_input.cpp).
    void Start() override;
    void Update() override;
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;
    void PlayerRotate();
    Vec3 GetMoveRotate() const;
    void SwitchAnimation(const std::string& animName, float animTime);
    // Plays a state of the model's animator on layer 0 without turning the player.
    void PlayAnimatorState(const std::string& state, float normalizedTime = 0.0f);
    void KillPlayerAnim();
    // Waits on the player's own node: a scale tween to its unchanged scale (player_input.cpp).
    TweenPtr PlayerTimer(float seconds, std::function<void()> done);

    // Move resolution and cell bookkeeping (move_resolution.cpp).
    void RoleMove(PlayerDirection direction);
    void MoveNormal();
    void MoveWater();
    // The live cell `distance` cells beyond the target. A look past the grid's edge gets a
    // blocker that belongs to no grid, so rules refuse the push and write nothing.
    FloorInfo& GetTargetFloorType(int distance);
    void SetTargetFloorInfo(FloorType type, Node* target, int distance);
    void SetTargetDefaultFloorType(FloorType type, Node* defaultTarget, int distance);
    void SetCurrentFloorInfo(FloorType type, Node* target);
    void SetFloorInfoCommand(Node* target, const FloorInfo& curFloorInfo, const FloorInfo& newFloorInfo);
    void ExecutePlayerCommand(Node* target);
    void PlayerMove(const std::string& animName, float moveY, bool isSaveInfo);
    // Gathers the current map's tree pivots, log pieces and their effect nodes for saving.
    void InitInfo();
    // Sets the one standing flag that the player's cell calls for and clears the others.
    void SetStandingFlagsFromCell();
    // Whether a distance-d look from the target stays inside the grid.
    bool TargetInGrid(int distance) const;

    // Pushing trees (push_trees.cpp).
    void PushSmallTree(FloorInfo& floorInfo, int targetFloorType);
    bool PushTree(FloorInfo& floorInfo, int targetFloorType, bool isBig);
    void PushBigTree();
    void SetBigTreeChildFloorInfo(Node* target);

    // Trunks, stumps and obstacles (trunks.cpp).
    void MoveHorizontalTrunk();
    void MoveVerticalTrunk();
    void MoveStump();
    void HorizontalObstacle(Node* target, float delay);

    // Big trunks (big_trunks.cpp).
    void MoveHorizontalBigTrunk();
    void MoveVerticalBigTrunk();
    void MoveBigTrunk(Node* target, bool isWater);

    // Rolling trunks (rolling.cpp).
    void RollTrunk(FloorInfo& floorInfo, float delay);
    dw::RollTrunkData GetRollTrunkData(int floorInfoX, int floorInfoY, int xOffset, int yOffset, int maxIndex,
                                       bool isBig, int adjoinTypeX, int adjoinTypeY);
    dw::RollTrunkFloorData RollTrunkFloorData(FloorInfo& floorInfo, const dw::RollTrunkData& rollTrunkData,
                                              int adjoinType);
    void RollTrunkFallWaterStatus(FloorInfo& floorInfo, const dw::RollTrunkData& rollTrunkData,
                                  int adjoinType, bool isBig, float delay);
    void RollTrunkCollideObstacle(FloorInfo& floorInfo, const dw::RollTrunkData& rollTrunkData,
                                  int adjoinType, bool isBig, float delay);

    // Rafts (rafts.cpp).
    void PushRaft();

    // Raft riding, lifting and raft rolls (lifting.cpp).
    void SetLiftTarget(Node* target, int distance, bool setCentralAxis);
    void SetLiftRaft(Node* target, FloorInfo& targetFloorInfo, bool setCentralAxis);
    void RollTrunkRaftStatus(FloorInfo& floorInfo, const dw::RollTrunkData& rollTrunkData,
                             const dw::RollTrunkData& rollTrunkData1, const dw::RollTrunkData& rollTrunkData2,
                             int adjoinType, bool isBig, float delay);

    // Water trunks (water_trunks.cpp).
    void MoveHorizontalWaterTrunk();
    void MoveVerticalWaterTrunk();
    void SetWaterTrunkRotateAnim(Node* nowTrunkInfo, FloorInfo& targetInfo, RollTrunkType type, bool moveAnim,
                                 bool isBig);

    // Level transfer (level_transfer.cpp).
    void SwitchLevel();
    void MoveTransmit();
    // Where a teleport pad's switch button sends the player.
    void TransmitTargetLevel(Node* target);
    void SaveLevelAnim(float delay);

    // Level reset (level_reset.cpp).
    void ResetCurrentMapAnim();
    void ResetCurrentMap();
    void SetDefaultStatus(MapController* mapController, int targetX, int targetY);

    // Fog of war (fog_clearing.cpp): unlocks the current map and clears its centre.
    void ClearForOrWar();

    // Scene-state saving (scene_saving.cpp).
    void SaveNowSceneAllTreeData();
    // A trip to another scene may come in the middle of a move, or before its delayed save:
    // the move ends where it would have and is saved (scene_saving.cpp).
    void SaveBeforeSceneEnds();
    void SaveDataHandle(const std::vector<Node*>& nowData, const std::vector<FloorInfo*>& nowFloorInfo,
                        TreeObjectType objectType);

    // Trunk animation toolkit and move records (trunk_toolkit.cpp).
    Vec3 GetMoveTrunkPosition() const;
    Vec3 GetPushBigTrunkPosition() const;
    Vec3 GetMoveObstaclePosition() const;
    void KillTrunkAnim();
    void MoveObject(Node* target);
    void FallFloor(Node* target, float delay);
    void FallWater(Node* target, float delay);
    void VerticalObstacle(Node* target, float delay);
    void SetCentralAxis(Node* target, bool setCentralAxis);
    void ExecuteTreeCommand(bool isSwitchLevel);
    void ExecuteTreeCommand(Node* target, const FloorInfo& curFloorInfo, const FloorInfo& newFloorInfo);

    // Item pickup, board side (items.cpp).
    void GetItems(FloorInfo& cell);

  private:
    // The player's side of an undo (player_undo.cpp).
    void BeginUndo() override;
    void EndUndo() override;
    MapController* CurrentMap() const override { return nowMap; }
    void SetCurrentMap(MapController* map) override { nowMap = map; }
    void RestorePlayerCell(int x, int y, const StandingFlags* standing) override;
    // The standing flags as they are now.
    StandingFlags Standing() const;

    // After an undo of a record that does not say how the player stood: the restored cell's
    // flag is set and the flags it contradicts are cleared; on a stump or a log the other of the
    // two is kept.
    void RestoreStandingFlagsFromCell();

    FloorInfo outsideCell_;  // what a look past the grid's edge sees
};

}  // namespace dw
