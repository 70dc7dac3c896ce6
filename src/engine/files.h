// The persistent data folder and the few file operations the game needs. Everything the game
// writes goes under DataFolder::Path().
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dw {

class DataFolder {
  public:
    // Uses dir as the data folder (the --data flag); an empty string restores the default,
    // $XDG_DATA_HOME/driftwood or else $HOME/.local/share/driftwood.
    static void Set(std::string dir);
    // The folder, without a trailing separator. Created on first use after each Set.
    static std::string Path();
};

class Files {
  public:
    static bool Exists(const std::string& path);
    // Creates the folder and its missing parents; true when it exists afterwards.
    static bool CreateDirectories(const std::string& path);
    // The whole file, or nothing when it cannot be read.
    static std::optional<std::string> ReadAll(const std::string& path);
    // Replaces path with bytes so that the old file stays whole until the new one is complete:
    // writes path + ".tmp" in the same folder, then renames it over path. On failure the
    // temporary file is removed, the reason is logged and false is returned. There is no fsync:
    // a save after every move must not stall a frame, and the rename alone is what keeps a
    // crash from leaving a half-written file.
    static bool WriteAtomic(const std::string& path, std::string_view bytes);
    // Renames from to to, replacing to if it exists.
    static bool Rename(const std::string& from, const std::string& to);
    // Removes a file; true when it is gone afterwards (also when it never existed).
    static bool Remove(const std::string& path);
};

}  // namespace dw
