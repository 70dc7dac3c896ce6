// What a map file may hold before the builder turns it into nodes. Authored lists and save
// files both pass through here, so a hostile or damaged file can neither exhaust memory nor
// feed out-of-range numbers into the rules.
#pragma once

#include <string>

#include "game/board/level_data.h"

namespace dw {

// The largest grid side a map may have. Real maps are about 14 cells a side; every frame and
// every save costs in proportion to the cells, so a map at the limit still plays and saves in
// time, and its save stays well inside the file size limit.
constexpr int kMaxGridSide = 64;
// How far from the world's origin a map may be placed, in world units.
constexpr float kMaxMapOffset = 10000.0f;

// Whether a map can be built at all: a grid of 1 to kMaxGridSide rows and columns and a
// position within kMaxMapOffset. why says what is wrong.
bool LevelShapeIsBuildable(const LevelData& level, std::string* why);

// Makes a buildable map consistent, one log line per kind of repair: rows of another length
// than row 0 are cut or filled with water, floor types, item kinds and counts outside their
// ranges take a safe value. Returns the number of values changed.
int RepairLevelValues(LevelData& level, const std::string& name);

// A shape check followed by the repairs: false (with why) when the map cannot be built.
bool AcceptLevel(LevelData& level, const std::string& name, std::string* why);

}  // namespace dw
