// The device's interface language, as the English name of the language ("Chinese", "English",
// "Arabic", ...). The platform installs how it is read; without one it comes from the locale
// variables of the environment.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace dw::SystemLanguage {

using Provider = std::function<std::string()>;

// Replaces how the name is found; an empty provider goes back to the environment.
void SetProvider(Provider provider);

// The device language's English name; "English" when nothing says otherwise.
std::string Name();

// The English name of an ISO 639 language code ("zh", "ar-EG", "pt_BR"); an unknown code is
// returned as it is, an empty one gives "English".
std::string NameOfCode(std::string_view code);

}  // namespace dw::SystemLanguage
