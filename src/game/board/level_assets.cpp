/*
 * Turns a folder of JSON files into the list of maps and the start of a new game. LoadLevelList
 * reads the list first, then each named map in order, and keeps a map only when its name is plain,
 * its text reads and AcceptLevel agrees. A fault in the list file itself gives nothing at all,
 * while a fault in one map costs only that map.
 */
#include "game/board/level_assets.h"

#include <cctype>

#include "engine/files.h"
#include "engine/json_record.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "game/board/level_checks.h"

namespace dw {

namespace {

struct LevelListFile {
    std::vector<std::string> levels;
    PlayerData player;

    template <class V>
    void Fields(V& v) {
        v("levels", levels);
        v("player", player);
    }
};

// Map names become file names; only plain stems are taken from a list file.
bool PlainName(const std::string& name) {
    // From 1 to 64 characters; a name such as '../a' fails at its first dot, so it cannot lead out
    // of the folder.
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

}  // namespace

std::optional<LevelList> LoadLevelList(const std::string& dir) {
    const std::string listPath = dir + "/levels.json";
    // The list names a few maps; anything much bigger is not a list.
    constexpr std::size_t kMaxListBytes = 1u << 20;
    std::string why;
    auto text = Files::ReadAll(listPath, kMaxListBytes, nullptr, &why);
    if (!text) {
        Log::Error("No level list at " + listPath + " (" + why + ")");
        return std::nullopt;
    }
    LevelListFile file;
    std::string error;
    if (!FromJson(*text, file, &error)) {
        Log::Error("Level list " + listPath + " does not read: " + error);
        return std::nullopt;
    }
    LevelList list;
    list.start = file.player;
    constexpr std::size_t kMaxMaps = 256;
    // Too long a list is refused whole, not cut down to its first 256 names.
    if (file.levels.size() > kMaxMaps) {
        Log::Error("Level list " + listPath + " names " + std::to_string(file.levels.size()) +
                   " maps, more than the " + std::to_string(kMaxMaps) + " a world may have");
        return std::nullopt;
    }
    for (const std::string& name : file.levels) {
        if (!PlainName(name)) {
            Log::Error("Level list " + listPath + " names a map '" + name +
                       "' that is not a plain name; skipped");
            continue;
        }
        const std::string path = dir + "/" + name + ".json";
        auto levelText = Files::ReadAll(path, Files::kMaxReadBytes, nullptr, &why);
        LevelAsset asset;
        asset.name = name;
        // The text is read into the LevelData part only, so name stays the one from the list.
        if (!levelText || !FromJson(*levelText, static_cast<LevelData&>(asset), &error)) {
            Log::Error("Map " + path +
                       (levelText ? " does not read: " + error : " cannot be read (" + why + ")") +
                       "; skipped");
            continue;
        }
        if (!AcceptLevel(asset, name, &why)) {
            Log::Error("Map " + path + " cannot be built: " + why + "; skipped");
            continue;
        }
        // Skipped maps leave no gap: if the second of three fails, the third gets index 1.
        list.levels.push_back(std::move(asset));
    }
    return list;
}

std::string BuiltInLevelsFolder() {
    return Resources::Root() + "/levels";
}

}  // namespace dw
