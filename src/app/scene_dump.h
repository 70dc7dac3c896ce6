// The `dump` line of a scene without maps: which scene is active and what it shows.
#pragma once

#include <string>

namespace dw {

// One line of JSON: {"scene": name, "flags": {...}} and the scene's own state: the loading
// bar's value, the house's visitors and furniture, the ending room's lit pieces.
std::string DumpScene();

}  // namespace dw
