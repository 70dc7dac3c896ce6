// The skin screen as the display holds it: one card per skin with its icon, name, choosing
// toggle and lock.
#pragma once

namespace dw {

class Node;
class SkinManager;

// Builds the screen under the display's root, with `skinCount` rows, and its manager.
SkinManager* BuildSkinScreen(Node* root, int skinCount);
// Shows the screen's words in the current interface language.
void ShowSkinScreenTexts(Node* screen);

}  // namespace dw
