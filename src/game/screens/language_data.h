// The fixed interface texts of one language: an authored asset per language ("Language_CN",
// "Language_EN", "Language_AR").
#pragma once

#include <string>

namespace dw {

struct LanguageData {
    std::string bag, story, skin, settings, music, sound, rightHand, language, synthesis;
    std::string storyDefaultDescription, selectFragmentDescription, getFragment, getArticle;
    std::string boxTitle, open, make, accept, confirm, boxUsedTip;
    std::string noviceMove, noviceRevoke, noviceReset, noviceFragment, notification;
    std::string emptyBag;  // the bag screen while it holds nothing
    std::string logo;      // the logo's sprite

    template <class V>
    void Fields(V& v) {
        v("bag", bag);
        v("story", story);
        v("skin", skin);
        v("settings", settings);
        v("music", music);
        v("sound", sound);
        v("rightHand", rightHand);
        v("language", language);
        v("synthesis", synthesis);
        v("storyDefaultDescription", storyDefaultDescription);
        v("selectFragmentDescription", selectFragmentDescription);
        v("getFragment", getFragment);
        v("getArticle", getArticle);
        v("boxTitle", boxTitle);
        v("open", open);
        v("make", make);
        v("accept", accept);
        v("confirm", confirm);
        v("boxUsedTip", boxUsedTip);
        v("noviceMove", noviceMove);
        v("noviceRevoke", noviceRevoke);
        v("noviceReset", noviceReset);
        v("noviceFragment", noviceFragment);
        v("notification", notification);
        v("emptyBag", emptyBag);
        v("logo", logo);
    }
};

// Lets the resource store read `LanguageData` assets; once is enough, more is harmless.
void RegisterLanguageDataLoader();

// The texts of the current language (`Config.language`), loaded on first use of a language.
// A missing asset gives empty texts.
const LanguageData& CurrentLanguageData();

// Whether the current language is written right to left.
bool LanguageIsRightToLeft();

// A text of the current language from a table of the three (Chinese, English, Arabic).
const char* InLanguage(const char* const (&texts)[3]);

}  // namespace dw

namespace dw {
class Text;
// Puts a text of the current language on a label, right to left for Arabic. Null: nothing.
void ShowText(Text* label, std::string text);
}  // namespace dw
