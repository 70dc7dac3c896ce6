// The settings screen as the display holds it: three switches and the language field with its
// list.
#pragma once

namespace dw {

class Node;
class SettingsManager;

// Builds the screen under the display's root with its manager and the display's language
// controller, and binds the display's settings button to it.
SettingsManager* BuildSettingsScreen(Node* root);

}  // namespace dw
