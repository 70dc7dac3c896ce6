// Small lookups shared by the game's subsystems.
#pragma once

#include "game/board/floor_info.h"

namespace dw {

class BaseUtils {
  public:
    // A snapshot of a cell: all seven fields copied, the nodes shared, not copied.
    static FloorInfo GetNewFloorInfo(const FloorInfo& current) { return current; }
};

}  // namespace dw
