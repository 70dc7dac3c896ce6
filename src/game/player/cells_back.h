// Cells that a move writes outside its own record: cells of another map (a raft gliding in, a
// step into the next map carrying what the player stands on), or cells written after the record
// was made. The newest record is wrapped so that its undo writes them back too.
#pragma once

#include <utility>
#include <vector>

#include "game/board/floor_info.h"

namespace dw {

class MapController;

// Wraps the newest move record so that its undo also writes back `cells`, as they are now.
void RecordCellsBackOnUndo(const std::vector<std::pair<MapController*, FloorInfo>>& cells);

}  // namespace dw
