// The preference store: small ints and strings by key, kept in the data folder as one JSON
// file ("prefs.json"). It is read on first use; every change is written through at once.
#pragma once

#include <string>
#include <string_view>

namespace dw {

class PlayerPrefs {
  public:
    // A key holds either an int or a string; asking for the other kind gives the default.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Forgets the in-memory copy; the next call reads the file again. A change of data folder
    // is noticed without it.
    static void Reload();

    // The file of the current data folder.
    static std::string FilePath();
};

}  // namespace dw
