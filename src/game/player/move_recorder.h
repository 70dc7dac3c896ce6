// What one move touches, gathered for its undo record: the nodes with their poses and parents,
// the cells before and after, and the player's standing flags as the move found them. Chains of
// pushes and rolls passed on add to the same recorder, whose last leg finishes it into one record.
#pragma once

#include <memory>
#include <vector>

#include "engine/math.h"
#include "game/board/floor_info.h"
#include "game/undo/undo_subject.h"

namespace dw {

class MapController;
class Node;
class TransformCommand;

// Where the player stands when a record is made, and what the record undoes besides the cells.
struct RecordPlayer {
    MapController* map = nullptr;
    Node* node = nullptr;
    int x = 0, y = 0;
};

// Adds a node to a list gathered for a record, such as the ripples a move shows; a missing one
// (a damaged tree) is skipped, as `MoveRecorder::AddNode` skips it.
inline void Gather(std::vector<Node*>& list, Node* node) {
    if (node) list.push_back(node);
}

class MoveRecorder {
  public:
    MoveRecorder() = default;
    explicit MoveRecorder(const StandingFlags& standingAtStart) : standing(standingAtStart) {}

    int chainDepth = 0;         // falls of a chain still being resolved
    int rollDepth = 0;          // rolls of a chain still being resolved
    bool rollGathered = false;  // a roll passed on gathered cells not yet recorded
    StandingFlags standing;     // what the player stood on when the move began: undo restores it
    bool ChainOpen() const { return chainDepth > 0; }

    // A node whose pose undo restores; a missing one (a damaged tree) is skipped.
    void AddNode(Node* node) {
        if (node) targets.push_back(node);
    }
    // A node whose pose from before a change the rule has already made is what undo restores.
    void AddPose(Node* node, const Vec3& position, const Vec3& eulerAngles);
    void AddBefore(const FloorInfo& cell) { curFloorInfos.push_back(cell); }
    void AddAfter(const FloorInfo& cell) { newFloorInfos.push_back(cell); }
    void AddCells(Node* node, const FloorInfo& before, const FloorInfo& after);
    // Drops what was gathered for a push that turned out to be held.
    void Discard();
    bool Empty() const { return targets.empty() && curFloorInfos.empty() && newFloorInfos.empty(); }

    // Pushes one record of the player and everything gathered, and starts gathering afresh.
    // `raftEffects` are the ripples shown so far, whose visibility undo restores.
    void Finish(const RecordPlayer& player, const std::vector<Node*>& raftEffects, bool isSwitchLevel);
    // Pushes one record of the player and of one node and one pair of cells, leaving the
    // gathered lists as they are.
    void FinishOne(const RecordPlayer& player, Node* target, const FloorInfo& before,
                   const FloorInfo& after) const;
    // Pushes one record of the player alone.
    void FinishPlayer(const RecordPlayer& player, Node* target) const;

    const std::vector<Node*>& Targets() const { return targets; }
    const std::vector<FloorInfo>& CellsBefore() const { return curFloorInfos; }
    const std::vector<FloorInfo>& CellsAfter() const { return newFloorInfos; }

  private:
    struct Pose {
        Node* node;
        Vec3 position, eulerAngles;
    };
    std::shared_ptr<TransformCommand> NewRecord(const RecordPlayer& player) const;

    std::vector<Node*> targets;
    std::vector<FloorInfo> curFloorInfos;
    std::vector<FloorInfo> newFloorInfos;
    std::vector<Pose> poses;
};

}  // namespace dw
