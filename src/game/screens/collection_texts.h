// The story and skin screens' own words in the three interface languages.
#pragma once

#include <array>

namespace dw {

struct CollectionTexts {
    const char* storyTitle;
    std::array<const char*, 3> storyNames;  // by story: horse, help, bread
    const char* storyDefaultDescription;    // no fragment of the story yet
    const char* selectFragmentDescription;  // some fragments, story not assembled
    const char* synthesis;                  // the assemble button
    const char* skinTitle;
    std::array<const char*, 5> skinNames;  // by skin position
    const char* wear;                      // the choosing toggle
    const char* locked;                    // a locked skin's overlay
};

// The texts of a language (0 Chinese, 1 English, 2 Arabic); any other number gives English.
const CollectionTexts& CollectionTextsFor(int language);

}  // namespace dw
