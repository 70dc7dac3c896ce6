/*
 * Answers which texts, writing direction and table entry belong to Config::language.
 * CurrentLanguageData prefers the record LanguageManager holds and otherwise loads and keeps one
 * itself, so callers get texts even before a manager exists. ShowText joins a text with its
 * direction for a label.
 */
#include "game/screens/language_data.h"

#include <array>
#include <memory>

#include "engine/json_record.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/ui/text.h"
#include "game/persistence/config.h"
#include "game/persistence/data.h"
#include "game/screens/language_manager.h"

namespace dw {

namespace {

// Indexed by Config::language, so the order must follow LanguageItem: 0 is Language_CN, 2 is
// Language_AR.
constexpr std::array<const char*, 3> kAssetNames = {"Language_CN", "Language_EN", "Language_AR"};
constexpr int kArabic = 2;

}  // namespace

void RegisterLanguageDataLoader() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Resources::RegisterLoader<LanguageData>([](const std::string& text) -> std::shared_ptr<LanguageData> {
        auto data = std::make_shared<LanguageData>();
        std::string error;
        if (!FromJson(text, *data, &error)) {
            Log::Error("Language asset does not read: " + error);
            return nullptr;
        }
        return data;
    });
}

// The manager's record counts only while its language equals Config::language: with Config at 2
// and the manager at 1, slot 2 is used instead. Do not keep the reference across a language
// choice, which replaces the manager's pointer.
const LanguageData& CurrentLanguageData() {
    static const LanguageData kEmpty;
    const int language = Config::language;
    if (const LanguageManager* manager = LanguageManager::Instance();
        manager && manager->languageData && static_cast<int>(manager->languageInfo.language) == language)
        return *manager->languageData;
    if (language < 0 || language >= static_cast<int>(kAssetNames.size())) return kEmpty;
    RegisterLanguageDataLoader();
    // The store caches it; the pointer is kept so the texts outlive a cache clear.
    static std::array<std::shared_ptr<LanguageData>, 3> loaded;
    auto& slot = loaded[static_cast<size_t>(language)];
    // A failed load leaves the slot null, so the next call tries again.
    if (!slot) slot = Resources::Load<LanguageData>(kAssetNames[static_cast<size_t>(language)]);
    return slot ? *slot : kEmpty;
}

bool LanguageIsRightToLeft() {
    return Config::language == kArabic;
}

const char* InLanguage(const char* const (&texts)[3]) {
    const int language = Config::language;
    // An unknown number falls back to English: 7 gives texts[1].
    return texts[language >= 0 && language <= 2 ? language : 1];
}

void ShowText(Text* label, std::string text) {
    if (!label) return;
    label->text = std::move(text);
    // Set with every text, because a language change can turn the same label around.
    label->rightToLeft = LanguageIsRightToLeft();
}

}  // namespace dw
