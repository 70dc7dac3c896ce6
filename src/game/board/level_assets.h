// The level list: the maps in order, each a named level definition, and the start of a new game.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/board/level_data.h"
#include "game/persistence/player_data.h"

namespace dw {

// A level definition with the name of its asset, which is also the map's and its file's name.
struct LevelAsset : LevelData {
    std::string name;
};

struct LevelList {
    std::vector<LevelAsset> levels;
    PlayerData start;  // where a new game begins
};

// Reads DIR/levels.json ({"levels": [...], "player": {...}}) and DIR/<name>.json per map.
// A map that is missing or does not read is skipped with a log line; no list at all gives
// nothing.
std::optional<LevelList> LoadLevelList(const std::string& dir);

// The built-in world: the levels folder of the game's assets.
std::string BuiltInLevelsFolder();

}  // namespace dw
