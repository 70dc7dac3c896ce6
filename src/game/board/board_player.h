// The player as the board sees it. The builder seats the player on the saved cell when the main
// scene starts, and a teleport pad's switch button sends the player on; the player controller
// registers itself while it lives, so the board needs nothing of the rules.
#pragma once

namespace dw {

class MapController;
class Node;

class BoardPlayer {
  public:
    virtual ~BoardPlayer() = default;

    static BoardPlayer* Current() { return current_; }
    static void SetCurrent(BoardPlayer* player) { current_ = player; }

    // Puts the player on a cell of `map`, standing on what the cell holds, and gathers the map's
    // tree nodes for saving.
    virtual void SeatOnCell(MapController* map, int x, int y) = 0;
    // Where a teleport pad's switch button sends the player.
    virtual void TransmitTargetLevel(Node* pad) = 0;

  private:
    static inline BoardPlayer* current_ = nullptr;
};

}  // namespace dw
