// The script commands that look into the game: dump, tap and screenshot.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/script_runner.h"

namespace dw {

// One line of JSON with a map's cells and the player's state; null when there is no such map
// (an empty name means the player's map).
std::optional<std::string> DumpMap(const std::string& mapName);

// Adds dump, tap and screenshot. `screenshot` takes a file name and returns an error, or
// nothing when the picture was written; headless runs pass an empty function.
void AddGameCommands(ScriptRunner& runner,
                     std::function<std::optional<std::string>(const std::string&)> screenshot);

}  // namespace dw
