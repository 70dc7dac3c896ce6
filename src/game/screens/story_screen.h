// The story screen as the display holds it: three story tabs, each story's picture area with
// its nine puzzle pieces, the text area and the assemble button.
#pragma once

namespace dw {

class Node;
class StoryManager;

// Builds the screen under the display's root, and its manager.
StoryManager* BuildStoryScreen(Node* root);
// Shows the screen's own words in the current interface language.
void ShowStoryScreenTexts(Node* screen);

}  // namespace dw
