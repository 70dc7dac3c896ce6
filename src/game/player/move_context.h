// One move as a value: where it starts, which way it goes and what it pushes, and what it
// gathers for its undo record. RoleMove builds the context and writes it into the player's
// fields that the rules read; a completion that runs after later moves have begun captures
// the context by value and works in it again.
#pragma once

#include "game/player/directions.h"
#include "game/player/player_manager.h"

namespace dw {

struct MoveContext {
    MapController* map = nullptr;
    PlayerDirection direction = PlayerDirection::Stop;
    int targetX = 0, targetY = 0;  // the cell the move enters or pushes
    Vec3 rotate{0.0f};             // the turn of a pushed tree's pivot
    Vec3 moveTrunk{0.0f};          // the slide of a pushed log

    // The move from the player's cell in `direction`.
    static MoveContext Start(const PlayerManager& pm, PlayerDirection direction) {
        const GridStep step = StepOf(direction);
        MoveContext move{pm.nowMap,          direction,  pm.nowX + step.row,
                         pm.nowY + step.col, Vec3(0.0f), Vec3(0.0f)};
        return move;
    }
    // The move the player's fields describe now.
    static MoveContext Of(const PlayerManager& pm) {
        return {pm.nowMap, pm.playerDirection, pm.tempX, pm.tempY, pm.rotate, pm.moveTrunk};
    }
    void ApplyTo(PlayerManager& pm) const {
        pm.nowMap = map;
        pm.playerDirection = direction;
        pm.tempX = targetX;
        pm.tempY = targetY;
        pm.rotate = rotate;
        pm.moveTrunk = moveTrunk;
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
