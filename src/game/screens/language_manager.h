// The interface language: decided once at start (the player's choice, else the device's) and
// again on every choice in the settings screen. Its node lives on across scene loads.
#pragma once

#include <memory>
#include <string>

#include "game/common/singleton.h"
#include "game/screens/language_data.h"

namespace dw {

// The same numbers are the values of `Config.language`.
enum class LanguageItem : int { Chinese = 0, English = 1, Arabic = 2 };

// Stored as JSON under the preference "LanguageData".
struct LanguageInfo {
    LanguageItem language = LanguageItem::English;
    bool isSetLanguage = false;  // the player chose it

    template <class V>
    void Fields(V& v) {
        v("language", language);
        v("isSetLanguage", isSetLanguage);
    }
};

class LanguageManager : public Singleton<LanguageManager> {
  public:
    LanguageInfo languageInfo;
    std::shared_ptr<const LanguageData> languageData;  // the texts of the current language

    // Decides the language, sets `Config.language` and loads its text asset.
    void GetLanguage();
    // The player's choice: stored, then applied.
    void SetLanguage(LanguageItem target);

    // The language manager of the running game, created under its own root on first use.
    static LanguageManager* Ensure();

    // The resource name of a language's text asset; empty outside the three languages.
    static std::string AssetName(LanguageItem language);

  protected:
    void OnSingletonAwake() override;
};

}  // namespace dw
