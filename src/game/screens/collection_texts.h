// The story and skin screens' words that the language assets do not hold, in the three
// interface languages.
#pragma once

#include <array>

namespace dw {

struct CollectionTexts {
    std::array<const char*, 3> storyNames;  // the tabs, by story: horse, help, bread
    std::array<const char*, 5> skinNames;   // by skin position
    const char* wear;                       // the choosing toggle, off
    const char* wearing;                    // the choosing toggle, on
    const char* locked;                     // a locked skin's overlay
};

// The texts of a language (0 Chinese, 1 English, 2 Arabic); any other number gives English.
const CollectionTexts& CollectionTextsFor(int language);

}  // namespace dw
