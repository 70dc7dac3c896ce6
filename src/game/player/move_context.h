// One move as a value: where it starts, which way it goes, the cell it enters or pushes, how a
// pushed tree turns and a pushed log slides, and the recorder that gathers its undo record.
// `RoleMove` builds it and every rule receives it as a parameter; a completion that runs after
// later moves have begun captures it by value (`Later`) and works in it.
#pragma once

#include "game/player/directions.h"
#include "game/player/move_recorder.h"
#include "game/player/player_manager.h"

namespace dw {

struct MoveContext {
    MapController* map = nullptr;
    PlayerDirection direction = PlayerDirection::Stop;
    int playerX = 0, playerY = 0;      // the player's cell when the move began
    int targetX = 0, targetY = 0;      // the cell the move enters or pushes
    Vec3 rotate{0.0f};                 // the turn of a pushed tree's pivot (the facing of the fall)
    Vec3 moveTrunk{0.0f};              // the slide of a pushed log
    MoveRecorder* recorder = nullptr;  // null in a completion: records are made while the move runs

    GridStep Step() const { return StepOf(direction); }
    bool Rows() const { return AlongRows(direction); }
    MoveRecorder& Record() const { return *recorder; }

    // A copy for a completion that runs later: it may read the move and write cells, never record.
    MoveContext Later() const {
        MoveContext later = *this;
        later.recorder = nullptr;
        return later;
    }
};

// Marks a chain of pushes open while it runs: a tree knocking a standing trunk over, whose legs
// all gather into the move's one record.
class ChainScope {
  public:
    explicit ChainScope(MoveRecorder& recorder) : recorder_(recorder) { ++recorder_.chainDepth; }
    ~ChainScope() { --recorder_.chainDepth; }
    ChainScope(const ChainScope&) = delete;
    ChainScope& operator=(const ChainScope&) = delete;

  private:
    MoveRecorder& recorder_;
};

}  // namespace dw
