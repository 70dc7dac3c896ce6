// The novice guide's panel on top of the display: the mask and one step per first move.
#pragma once

#include "engine/node.h"

namespace dw {

class MenuManager;

// Builds the guide under the display's root, hidden; the home scene's first speech starts it.
Node* BuildNoviceGuide(Node* displayRoot, MenuManager* menu);

}  // namespace dw
