// Puts the fixed interface texts of the current language onto the display's labels.
#pragma once

#include <functional>
#include <vector>

#include "engine/node.h"

namespace dw {

class Text;

class LanguageController : public ComponentOf<LanguageController> {
  public:
    // One label per fixed text, named like the text it shows; a label the display lacks
    // stays null and is skipped.
    Text* bag = nullptr;
    Text* story = nullptr;
    Text* skin = nullptr;
    Text* settings = nullptr;
    Text* music = nullptr;
    Text* sound = nullptr;
    Text* rightHand = nullptr;
    Text* language = nullptr;
    Text* synthesis = nullptr;
    Text* open = nullptr;
    Text* boxTitle = nullptr;
    Text* make = nullptr;
    Text* accept = nullptr;
    Text* boxUsedTip = nullptr;
    Text* confirm = nullptr;
    Text* noviceMove = nullptr;
    Text* noviceRevoke = nullptr;
    Text* noviceReset = nullptr;
    Text* noviceFragment = nullptr;

    // Screens with words of their own beyond the fixed texts (story and skin names, the bag's
    // rows) refresh them here too.
    std::vector<std::function<void()>> others;

    // Finds the labels under the display's root by their paths.
    void Bind(Node* displayRoot);
    // Shows the current language's texts on every label.
    void Init();

    void Start() override { Init(); }
};

}  // namespace dw
