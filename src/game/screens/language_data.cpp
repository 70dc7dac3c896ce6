#include "game/screens/language_data.h"

#include <array>
#include <memory>

#include "engine/json_record.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "game/persistence/config.h"
#include "game/persistence/data.h"

namespace dw {

namespace {

constexpr std::array<const char*, 3> kAssetNames = {"Language_CN", "Language_EN", "Language_AR"};
constexpr int kArabic = 2;

// The choice stored by the settings screen.
struct LanguageChoice {
    int language = 1;
    bool isSetLanguage = false;

    template <class V>
    void Fields(V& v) {
        v("language", language);
        v("isSetLanguage", isSetLanguage);
    }
};

void RegisterLoader() {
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

}  // namespace

const LanguageData& CurrentLanguageData() {
    static const LanguageData kEmpty;
    const int language = Config::language;
    if (language < 0 || language >= static_cast<int>(kAssetNames.size())) return kEmpty;
    RegisterLoader();
    // The store caches it; the pointer is kept so the texts outlive a cache clear.
    static std::array<std::shared_ptr<LanguageData>, 3> loaded;
    auto& slot = loaded[static_cast<size_t>(language)];
    if (!slot) slot = Resources::Load<LanguageData>(kAssetNames[static_cast<size_t>(language)]);
    return slot ? *slot : kEmpty;
}

bool LanguageIsRightToLeft() {
    return Config::language == kArabic;
}

void ApplyChosenLanguage() {
    const std::string stored = PlayerPrefs::GetString(Data::languageData);
    if (stored.empty()) return;
    LanguageChoice choice;
    std::string error;
    if (!FromJson(stored, choice, &error)) {
        Log::Warning("The stored language choice does not read: " + error);
        return;
    }
    if (choice.isSetLanguage && choice.language >= 0 &&
        choice.language < static_cast<int>(kAssetNames.size()))
        Config::language = choice.language;
}

}  // namespace dw

#include "engine/ui/text.h"

namespace dw {

void ShowText(Text* label, std::string text) {
    if (!label) return;
    label->text = std::move(text);
    label->rightToLeft = LanguageIsRightToLeft();
}

}  // namespace dw
