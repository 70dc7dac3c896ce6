// The state a move can change and a later move, the goal or a save reads, taken from the running
// main scene: every map's cells and level flags, the poses, parents and active flags of the
// maps' nodes, the player's node and the camera rig's, the player's fields, the input lock and
// the overview, the unlocked maps and their pads, the collection and the random numbers drawn
// so far (random_draws.h), which box rewards take. The solver moves between
// states with it instead of undoing and replaying: a delta holds the values of one side of a
// move, and swapping it with the live state crosses the move either way.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "game/board/floor_info.h"
#include "game/collection/bag_data.h"
#include "game/collection/skin_data.h"
#include "game/persistence/player_data.h"
#include "game/player/player_manager.h"
#include "random_draws.h"

namespace dw {

class MapController;
class Node;

// One node as the rules leave it: its local pose, active flag and place in the tree. A change
// of children is seen by their count and ends (a node re-parented is appended).
struct NodeState {
    Vec3 position{0.0f};
    Quat rotation = QuatIdentity();
    Vec3 scale{1.0f};
    bool active = true;
    Node* parent = nullptr;
    int childCount = 0;
    Node* firstChild = nullptr;
    Node* lastChild = nullptr;
    bool operator==(const NodeState&) const = default;
};

// The player's fields and the game manager's, which nearly every move changes. A move's own
// data (its target, turn and slide) lives in the move's context, not on the player.
struct PlayerSide {
    MapController* nowMap = nullptr;
    int nowX = 0, nowY = 0;
    bool isStump = false, isSitDown = false, isHorizontalWaterTrunk = false, isVerticalWaterTrunk = false,
         isTrunk = false, isRaft = false;
    PlayerDirection playerDirection = PlayerDirection::Stop;
    PlayerMoveAnim playerMoveAnim = PlayerMoveAnim::Left;
    float time = 0.0f;
    bool playerIsMove = true, isDragScreen = false;
    PlayerData playerData;
    float cameraSize = 0.0f;
    bool operator==(const PlayerSide&) const;
};

// What first visits change: the unlocked maps and their pads.
struct LevelFlags {
    std::vector<char> unlocked;  // per map
    std::vector<Node*> allTransmits;
    int gameCount = 0;
    bool operator==(const LevelFlags&) const = default;
};

// The bag and the skins, which only pickups and boxes change.
struct Collection {
    BagData bag;
    SkinData skins;
    uint64_t fingerprint = 0;
};

class BoardState {
  public:
    struct NodeChange {
        int node;
        NodeState state;
        std::unique_ptr<std::vector<Node*>> children;  // when they changed
    };
    // A cell and its level record's nowMapStatus, which the rules set together with the cell's.
    struct CellChange {
        int cell;
        FloorInfo value;
        bool levelStatus;
    };
    // The values of one side of a move; empty when the move changed nothing.
    struct Delta {
        std::vector<NodeChange> nodes;
        std::vector<CellChange> cells;
        // Kept apart, as most moves change a few nodes and cells and little else.
        std::unique_ptr<PlayerSide> side;
        std::unique_ptr<LevelFlags> levels;
        std::unique_ptr<Collection> collection;
        uint64_t cellsHash = 0;  // of every cell on the delta's side, when cells changed
        bool drew = false;       // the move drew random numbers: `draws` is the count on this side
        uint64_t draws = 0;
        bool empty() const {
            return nodes.empty() && cells.empty() && !side && !levels && !collection && !drew;
        }
    };

    BoardState();
    BoardState(const BoardState&) = delete;
    BoardState& operator=(const BoardState&) = delete;
    ~BoardState();

    // Takes the running main scene's maps and nodes as they are now as the base, and from now
    // on notes which nodes change (Node::SetChangeLog).
    void Track();

    // What differs between the live state and the base, with the live values; the base values
    // are put back, so the live state is the base again. The undo stack is cut back to where
    // it was at the base: a move crossed with a delta leaves no record.
    Delta TakeChanges();
    // Crosses a move: the delta's values go live and become the base, and the values they
    // replace go into the delta.
    void Swap(Delta& delta);

    // The hash of the state on the delta's side (the live state it was taken from); of the base
    // with an empty delta. It covers what tells states apart: every map's cells and defaults,
    // the player's map, cell and standing flags, the overview, the unlocked maps and the keys
    // held, which are what was taken and opened.
    uint64_t HashOf(const Delta& delta) const;

    // On: every map's cells are compared after a move, and changes on maps other than the
    // player's before and after are counted, to check that rule changes keep to them.
    void SetThorough(bool on) { thorough_ = on; }
    long farChanges() const { return farChanges_; }
    // False when the random numbers drawn before the search could not be counted (the generator
    // was not seeded as the headless scene seeds it; the search then starts it afresh from the
    // seed), or a move drew more than a move can: box rewards may then differ from a replay's.
    bool drawsFollowed() const { return drawsFollowed_; }

    // The maps in the order their cells are counted.
    const std::vector<MapController*>& maps() const { return maps_; }
    int trackedNodes() const { return static_cast<int>(nodes_.size()); }

    // The bag's and skins' contents as one number: equal contents, equal numbers.
    static uint64_t Fingerprint(const BagData& bag, const SkinData& skins);

  private:
    NodeState ReadNode(const Node& n) const;
    void ReadSide(PlayerSide& side) const;
    void WriteSide(const PlayerSide& side);
    void ReadLevels(LevelFlags& levels) const;
    void WriteLevels(const LevelFlags& levels);
    FloorInfo& LiveCell(int index);
    void WriteCell(int index);
    // Puts the base states of the changed nodes live, children first, so that poses land under
    // their parents.
    void WriteBaseNodes(const std::vector<NodeChange>& changes);

    std::vector<Node*> nodes_;
    std::unordered_map<const Node*, int> index_;
    std::vector<Node*> touched_;    // the change log since the last look
    std::vector<uint64_t> seenAt_;  // per node: the look that last read it
    uint64_t looks_ = 0;
    std::vector<NodeState> baseNodes_;
    std::vector<std::vector<Node*>> baseChildren_;
    std::vector<MapController*> maps_;
    std::vector<int> mapStart_;  // index of each map's first cell
    std::vector<FloorInfo> baseCells_;
    std::vector<bool*> statusOf_;  // per cell: its level record's nowMapStatus, or null
    std::vector<char> baseStatus_;
    uint64_t baseCellsHash_ = 0;
    bool thorough_ = false;
    long farChanges_ = 0;
    PlayerSide baseSide_;
    PlayerSide scratchSide_;
    LevelFlags baseLevels_;
    LevelFlags scratchLevels_;
    Collection baseCollection_;
    RandomDraws draws_;
    uint64_t baseDraws_ = 0;
    bool drawsFollowed_ = true;
    size_t undoDepth_ = 0;
};

}  // namespace dw
