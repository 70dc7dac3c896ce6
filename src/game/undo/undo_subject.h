// The player's side of an undo. Records and the stack restore the player through this narrow
// interface, so the undo code knows nothing of the rules that made the moves.
#pragma once

namespace dw {

class MapController;

// What the player stands on, as the five standing flags say.
struct StandingFlags {
    bool stump = false;
    bool trunk = false;
    bool raft = false;
    bool horizontalWaterTrunk = false;
    bool verticalWaterTrunk = false;
};

class UndoSubject {
  public:
    virtual ~UndoSubject() = default;

    // The subject of the scene's undos: the player controller registers itself while it lives.
    static UndoSubject* Current() { return current_; }
    static void SetCurrent(UndoSubject* subject) { current_ = subject; }

    // Before a record is undone: the undo sound, every running tween brought to its end, the
    // model standing idle.
    virtual void BeginUndo() = 0;
    // After it: the current map's tree nodes gathered again and its state saved.
    virtual void EndUndo() = 0;
    virtual MapController* CurrentMap() const = 0;
    virtual void SetCurrentMap(MapController* map) = 0;
    // Puts the player back on a cell of the current map, standing as the move found the player
    // there, or as that cell calls for when the record does not say.
    virtual void RestorePlayerCell(int x, int y, const StandingFlags* standing) = 0;

  private:
    static inline UndoSubject* current_ = nullptr;
};

}  // namespace dw
