// The game in a desktop window: the same scenes, flags and script lines as the headless run,
// drawn every frame, with screenshots for the script's "screenshot FILE".
#pragma once

#include <iosfwd>
#include <string>

#include "app/options.h"

namespace dw {

// Opens the window, loads `scene`, then plays `script` when given (frames follow the real
// clock unless options.fixedStep) or runs until the window is closed. Returns the exit status:
// 0, 2 for a script line that cannot run, 1 when the window cannot be opened.
int RunWindowMode(const AppOptions& options, const std::string& scene, std::istream* script);

}  // namespace dw
