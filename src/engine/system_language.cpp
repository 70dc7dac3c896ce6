/*
 * Finds the interface language's name in two stages. An installed provider is asked first; if
 * there is none, or it answers with an empty string, a code is taken from the locale variables and
 * looked up in a fixed table. SetProvider replaces the one shared provider, and Name reads it
 * afresh on every call, so a change shows at once.
 */
#include "engine/system_language.h"

#include <cstdlib>
#include <utility>

namespace dw::SystemLanguage {

namespace {

Provider& TheProvider() {
    static Provider provider;
    return provider;
}

// The languages a phone is likely to report, by their two-letter codes.
struct Known {
    const char* code;
    const char* name;
};
constexpr Known kNames[] = {
    {"ar", "Arabic"},     {"de", "German"},     {"en", "English"}, {"es", "Spanish"},    {"fa", "Persian"},
    {"fr", "French"},     {"he", "Hebrew"},     {"hi", "Hindi"},   {"id", "Indonesian"}, {"it", "Italian"},
    {"ja", "Japanese"},   {"ko", "Korean"},     {"ms", "Malay"},   {"nl", "Dutch"},      {"pl", "Polish"},
    {"pt", "Portuguese"}, {"ru", "Russian"},    {"th", "Thai"},    {"tr", "Turkish"},    {"uk", "Ukrainian"},
    {"ur", "Urdu"},       {"vi", "Vietnamese"}, {"zh", "Chinese"},
};

// The first locale variable that names a language, as POSIX looks them up for messages.
std::string EnvironmentCode() {
    // The first variable that is set and not empty decides; later ones are not consulted.
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string code(value);
        code = code.substr(0, code.find(':'));  // LANGUAGE lists several
        // The C and POSIX locales name no language, so "C.UTF-8" gives "en".
        if (code == "C" || code.rfind("C.", 0) == 0 || code == "POSIX") return "en";
        return code;
    }
    return "en";
}

}  // namespace

void SetProvider(Provider provider) {
    TheProvider() = std::move(provider);
}

std::string Name() {
    if (const Provider& provider = TheProvider()) {
        std::string name = provider();
        if (!name.empty()) return name;
    }
    return NameOfCode(EnvironmentCode());
}

std::string NameOfCode(std::string_view code) {
    // "pt_BR.UTF-8" is cut at the underscore to "pt"; without a separator the whole code is kept.
    const std::string_view language = code.substr(0, code.find_first_of("-_.@"));
    if (language.empty()) return "English";
    std::string lower(language);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const Known& known : kNames)
        if (lower == known.code) return known.name;
    // The caller's spelling comes back whole: "sv_SE" stays "sv_SE", not "sv".
    return std::string(code);
}

}  // namespace dw::SystemLanguage
