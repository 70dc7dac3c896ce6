/*
 * Settles the game's language and holds its texts. Waking restores a stored choice into
 * languageInfo, and GetLanguage turns that, or the device's language, into Config::language and
 * languageData. SetLanguage stores a new choice and goes through the same GetLanguage. A detected
 * language is not stored, so the device is asked again at each start until the player chooses.
 */
#include "game/screens/language_manager.h"

#include "engine/json_record.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/system_language.h"
#include "game/persistence/config.h"
#include "game/persistence/data.h"

namespace dw {

namespace {

// An enum over int can hold numbers that have no name, such as 5, so the range is checked by
// value.
bool IsLanguage(LanguageItem language) {
    const int value = static_cast<int>(language);
    return value >= 0 && value <= 2;
}

}  // namespace

std::string LanguageManager::AssetName(LanguageItem language) {
    switch (language) {
        case LanguageItem::Chinese:
            return "Language/Language_CN";
        case LanguageItem::English:
            return "Language/Language_EN";
        case LanguageItem::Arabic:
            return "Language/Language_AR";
    }
    return {};
}

LanguageManager* LanguageManager::Ensure() {
    if (Instance()) return Instance();
    // The component is read back through Instance(), so both paths return the same pointer.
    World::Get().CreateRoot("LanguageManager")->AddComponent<LanguageManager>();
    return Instance();
}

void LanguageManager::OnSingletonAwake() {
    World::Get().DontDestroyOnLoad(node());
    const std::string stored = PlayerPrefs::GetString(Data::languageData);
    if (!stored.empty()) {
        // Read into a scratch record and copied only after both checks, so a failed read cannot
        // leave languageInfo half filled.
        LanguageInfo read;
        std::string error;
        // A choice of a language the game does not have reads as no choice: the device decides, as
        // at a first start, so the texts and the settings screen agree on one language.
        if (!FromJson(stored, read, &error))
            Log::Warning("The stored language choice does not read (" + error + "); detecting the language");
        else if (!IsLanguage(read.language))
            Log::Warning("The stored language choice names no language the game has; detecting the language");
        else
            languageInfo = read;
    }
    GetLanguage();
}

void LanguageManager::GetLanguage() {
    LanguageItem language = LanguageItem::English;
    if (languageInfo.isSetLanguage) {
        language = languageInfo.language;
    } else {
        const std::string name = SystemLanguage::Name();
        Log::Info("language:" + name);
        // A substring match: a name like "ChineseSimplified" counts as Chinese, and a name with
        // neither word stays English.
        if (name.find("Chinese") != std::string::npos)
            language = LanguageItem::Chinese;
        else if (name.find("Arabic") != std::string::npos)
            language = LanguageItem::Arabic;
    }
    // A stored value outside the three languages keeps the texts already shown.
    if (!IsLanguage(language)) return;
    Config::language = static_cast<int>(language);
    // Kept equal to Config::language, or CurrentLanguageData would pass over the record loaded
    // below. isSetLanguage is left alone, so a detected language does not become a choice.
    languageInfo.language = language;
    RegisterLanguageDataLoader();
    languageData = Resources::Load<LanguageData>(AssetName(language));
    if (!languageData) Log::Warning("The texts of " + AssetName(language) + " are missing");
}

// Changes only the data; labels take the new words when LanguageController::Init runs.
void LanguageManager::SetLanguage(LanguageItem target) {
    languageInfo.language = target;
    languageInfo.isSetLanguage = true;
    PlayerPrefs::SetString(Data::languageData, ToJson(languageInfo));
    GetLanguage();
}

}  // namespace dw
