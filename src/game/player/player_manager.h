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
#include "game/board/board_player.h"
#include "game/board/floor_info.h"
#include "game/common/singleton.h"
#include "game/player/move_recorder.h"
#include "game/undo/undo_subject.h"

namespace dw {

class Animator;
class Button;
class MapController;
struct RollTrunkData;
struct RollTrunkFloorData;
struct MoveContext;

// The axis a push runs along: X for Top and Down, Y for Left and Right.
enum class RollTrunkType : int { X = 0, Y = 1 };
// Which of a tree's nodes a saved pose belongs to.
enum class TreeObjectType : int { CentralAxis = 0, Trunk = 1, TrunkEffect = 2 };

enum class PlayerDirection : int { Stop = 0, Top = 1, Down = 2, Left = 3, Right = 4 };
enum class PlayerMoveAnim : int { Left = 0, Right = 1 };

class PlayerManager : public Singleton<PlayerManager>, public UndoSubject, public BoardPlayer {
  public:
    PlayerDirection playerDirection = PlayerDirection::Stop;  // the way the player faces
    PlayerMoveAnim playerMoveAnim = PlayerMoveAnim::Left;
    Animator* anim = nullptr;
    TweenPtr move;
    int saveTimers = 0;  // saves waiting on a player-node timer (SaveLevelAnim)
    float time = 0.0f;   // after a step, a new step within this countdown starts half-way through
    std::shared_ptr<Sequence> nowTrunkAnim;
    int nowX = 4;
    int nowY = 6;
    MapController* nowMap = nullptr;
    bool isStump = false;
    bool isSitDown = false;
    bool isHorizontalWaterTrunk = false;
    bool isVerticalWaterTrunk = false;
    bool isTrunk = false;
    bool isRaft = false;
    float trunkWidth = 0.2261988f;   // thickness of a log model
    float trunkHeight = 0.9157193f;  // length of a log model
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
    // The ripples of floating logs shown so far: every record keeps whether each shows.
    std::vector<Node*> raftEffects;

    // The player's facing, animations and timers (player_input.cpp). Turns the player to face
    // `playerDirection`.
    void PlayerRotate();
    void SwitchAnimation(const std::string& animName, float animTime);
    // Waits on the player's own node: a scale tween to its unchanged scale (player_input.cpp).
    TweenPtr PlayerTimer(float seconds, std::function<void()> done);

    // Move resolution and cell bookkeeping (move_resolution.cpp).
    void RoleMove(PlayerDirection direction);
    // The context of a move in `direction` from the player's cell, with a fresh recorder; the
    // player turns that way.
    MoveContext BeginMove(PlayerDirection direction);
    // What the move in progress (or the last one) has gathered and not yet recorded.
    const MoveRecorder& Recorder() const { return recorder_; }
    void MoveNormal(MoveContext& context);
    // The live cell `distance` cells beyond the move's target. A look past the grid's edge gets
    // a blocker that belongs to no grid, so rules refuse the push and write nothing.
    FloorInfo& GetTargetFloorType(const MoveContext& context, int distance);
    void SetTargetFloorInfo(const MoveContext& context, FloorType type, Node* target, int distance);
    void SetFloorInfoCommand(MoveContext& context, Node* target, const FloorInfo& curFloorInfo,
                             const FloorInfo& newFloorInfo);
    void ExecutePlayerCommand(const MoveContext& context, Node* target);
    void PlayerMove(const MoveContext& context, const std::string& animName, float moveY, bool isSaveInfo);
    // Gathers the current map's tree pivots, log pieces and their effect nodes for saving.
    void InitInfo();
    void SeatOnCell(MapController* map, int x, int y) override;
    // Whether a distance-d look from the move's target stays inside the grid.
    bool TargetInGrid(const MoveContext& context, int distance) const;

    // Pushing trees (push_trees.cpp).
    void PushSmallTree(MoveContext& context, FloorInfo& floorInfo, int targetFloorType);
    void PushBigTree(MoveContext& context);
    void SetBigTreeChildFloorInfo(const MoveContext& context, Node* target);

    // Trunks and big trunks (trunks.cpp, big_trunks.cpp): the bump of a held log, a big log's slide.
    void HorizontalObstacle(const MoveContext& context, Node* target, float delay);
    void MoveBigTrunk(const MoveContext& context, Node* target, bool isWater);

    // Rolling trunks (rolling.cpp).
    void RollTrunk(MoveContext& context, FloorInfo& floorInfo, float delay);

    // Rafts (rafts.cpp).
    void PushRaft(MoveContext& context);

    // Raft riding, lifting and raft rolls (lifting.cpp).
    void SetLiftTarget(MoveContext& context, Node* target, int distance, bool setCentralAxis);
    void SetLiftRaft(MoveContext& context, Node* target, FloorInfo& targetFloorInfo, bool setCentralAxis);

    // Water trunks (water_trunks.cpp): a log arriving on a floating one.
    void SetWaterTrunkRotateAnim(MoveContext& context, Node* nowTrunkInfo, FloorInfo& targetInfo,
                                 RollTrunkType type, bool moveAnim, bool isBig);

    // Level transfer (level_transfer.cpp): a teleport pad's button, and the save every rule schedules.
    void TransmitTargetLevel(Node* target) override;
    void SaveLevelAnim(float delay);

    // Level reset (level_reset.cpp).
    void ResetCurrentMapAnim();
    void ResetCurrentMap();
    // The pivot of a tree of the current map, also when it has left its tree to join another
    // trunk's pivot on a raft.
    Node* TreeAxis(Node* tree) const;

    // Fog of war (fog_clearing.cpp): unlocks the current map and clears its centre.
    void ClearForOrWar();

    // Scene-state saving (scene_saving.cpp).
    void SaveNowSceneAllTreeData();

    // Trunk animation toolkit and move records (trunk_toolkit.cpp).
    void KillTrunkAnim();
    void MoveObject(const MoveContext& context, Node* target);
    void FallFloor(Node* target, float delay);
    void FallWater(Node* target, float delay);
    void VerticalObstacle(const MoveContext& context, Node* target, float delay);
    // Finishes what the move has gathered into one record; a change of map records the map too.
    void ExecuteTreeCommand(MoveContext& context, bool isSwitchLevel);
    void ExecuteTreeCommand(const MoveContext& context, Node* target, const FloorInfo& curFloorInfo,
                            const FloorInfo& newFloorInfo);

    // Item pickup, board side (items.cpp).
    void GetItems(FloorInfo& cell);

  private:
    // Start-up and keys (player_input.cpp).
    void Start() override;
    void Update() override;
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;
    // Plays a state of the model's animator on layer 0 without turning the player.
    void PlayAnimatorState(const std::string& state, float normalizedTime = 0.0f);
    void KillPlayerAnim();

    // Steps that only the rules' own members take.
    // Move resolution (move_resolution.cpp): the rule for what stands on the target cell.
    void Dispatch(MoveContext& context, FloorInfo& target);
    void MoveWater(MoveContext& context);
    void SetTargetDefaultFloorType(const MoveContext& context, FloorType type, Node* defaultTarget,
                                   int distance);
    // Sets the one standing flag that the player's cell calls for and clears the others.
    void SetStandingFlagsFromCell();
    // Pushing trees (push_trees.cpp).
    bool PushTree(MoveContext& context, FloorInfo& floorInfo, int targetFloorType, bool isBig);
    // Trunks, stumps and big trunks (trunks.cpp, big_trunks.cpp).
    void MoveHorizontalTrunk(MoveContext& context);
    void MoveVerticalTrunk(MoveContext& context);
    void MoveStump(MoveContext& context);
    void MoveHorizontalBigTrunk(MoveContext& context);
    void MoveVerticalBigTrunk(MoveContext& context);
    // Water trunks (water_trunks.cpp).
    void MoveHorizontalWaterTrunk(MoveContext& context);
    void MoveVerticalWaterTrunk(MoveContext& context);
    // Level transfer (level_transfer.cpp).
    void SwitchLevel(MoveContext& context);
    void MoveTransmit(MoveContext& context);
    void SetDefaultStatus(MapController* mapController, int targetX, int targetY);
    // The trunk toolkit (trunk_toolkit.cpp): the turn, slides and bumps by direction, the re-seating
    // of a pivot.
    static Vec3 GetMoveRotate(PlayerDirection direction);
    static Vec3 GetMoveTrunkPosition(PlayerDirection direction);
    static Vec3 GetPushBigTrunkPosition(PlayerDirection direction);
    static Vec3 GetMoveObstaclePosition(PlayerDirection direction);
    void SetCentralAxis(const MoveContext& context, Node* target, bool setCentralAxis);
    // Rolling trunks (rolling.cpp, lifting.cpp).
    dw::RollTrunkData GetRollTrunkData(const MoveContext& context, int floorInfoX, int floorInfoY,
                                       int xOffset, int yOffset, int maxIndex, bool isBig, int adjoinTypeX,
                                       int adjoinTypeY);
    dw::RollTrunkFloorData RollTrunkFloorData(const MoveContext& context, FloorInfo& floorInfo,
                                              const dw::RollTrunkData& rollTrunkData, int adjoinType);
    void RollTrunkFallWaterStatus(MoveContext& context, FloorInfo& floorInfo,
                                  const dw::RollTrunkData& rollTrunkData, int adjoinType, bool isBig,
                                  float delay);
    void RollTrunkCollideObstacle(MoveContext& context, FloorInfo& floorInfo,
                                  const dw::RollTrunkData& rollTrunkData, int adjoinType, bool isBig,
                                  float delay);
    void RollTrunkRaftStatus(MoveContext& context, FloorInfo& floorInfo,
                             const dw::RollTrunkData& rollTrunkData, const dw::RollTrunkData& rollTrunkData1,
                             const dw::RollTrunkData& rollTrunkData2, int adjoinType, bool isBig,
                             float delay);
    // A trip to another scene may come in the middle of a move, or before its delayed save:
    // the move ends where it would have and is saved (scene_saving.cpp).
    void SaveBeforeSceneEnds();
    void SaveDataHandle(const std::vector<Node*>& nowData, const std::vector<FloorInfo*>& nowFloorInfo,
                        TreeObjectType objectType);

    // What the current map's save writes: its tree pivots, log pieces and their effect nodes,
    // each with the cell whose record holds its pose (gathered by InitInfo).
    std::vector<Node*> trunkData;
    std::vector<Node*> centralAxisData;
    std::vector<Node*> raftEffectData;
    std::vector<FloorInfo*> trunkFloorInfo;
    std::vector<FloorInfo*> centralAxisFloorInfo;
    std::vector<FloorInfo*> raftEffectFloorInfo;

    // The player's side of an undo (player_undo.cpp).
    void BeginUndo() override;
    void EndUndo() override;
    MapController* CurrentMap() const override { return nowMap; }
    void SetCurrentMap(MapController* map) override { nowMap = map; }
    void RestorePlayerCell(int x, int y, const StandingFlags* standing) override;
    // The standing flags as they are now.
    StandingFlags Standing() const;
    // Who a record is made for: the player's node on its map and cell.
    RecordPlayer ForRecord() const;

    // After an undo of a record that does not say how the player stood: the restored cell's
    // flag is set and the flags it contradicts are cleared; on a stump or a log the other of the
    // two is kept.
    void RestoreStandingFlagsFromCell();

    MoveRecorder recorder_;  // the move in progress gathers its record here
    FloorInfo outsideCell_;  // what a look past the grid's edge sees
};

}  // namespace dw
