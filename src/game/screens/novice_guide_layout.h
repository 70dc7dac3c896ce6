// The novice guide's panels: the house's, on its door, and the display's, through the first
// moves on the islands.
#pragma once

#include "engine/node.h"

namespace dw {

class MenuManager;

// Builds the display's guide under its root, hidden: the pad, undo, reset, then a fragment.
// The display's hint overlays follow its steps, and the guide goes when the last one is done.
Node* BuildNoviceGuide(Node* displayRoot, MenuManager* menu);

// Builds the house's guide under `guideRoot` (a canvas above the house's buttons), hidden,
// with one step on the door out of `homeCanvas`. The mystery man's first speech starts it;
// taking the door sends the guide on to the islands.
Node* BuildHomeGuide(Node* guideRoot, Node* homeCanvas);

// Starts the display's guide if the house's guide sent the player out; the islands call it
// as they open.
void ContinueNoviceGuide(MenuManager* menu);

}  // namespace dw
