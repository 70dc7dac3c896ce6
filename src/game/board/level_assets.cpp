#include "game/board/level_assets.h"

#include <cctype>

#include "engine/files.h"
#include "engine/json_record.h"
#include "engine/log.h"
#include "engine/resources.h"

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
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

}  // namespace

std::optional<LevelList> LoadLevelList(const std::string& dir) {
    const std::string listPath = dir + "/levels.json";
    auto text = Files::ReadAll(listPath);
    if (!text) {
        Log::Error("No level list at " + listPath);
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
    for (const std::string& name : file.levels) {
        if (!PlainName(name)) {
            Log::Error("Level list " + listPath + " names a map '" + name +
                       "' that is not a plain name; skipped");
            continue;
        }
        const std::string path = dir + "/" + name + ".json";
        auto levelText = Files::ReadAll(path);
        LevelAsset asset;
        asset.name = name;
        if (!levelText || !FromJson(*levelText, static_cast<LevelData&>(asset), &error)) {
            Log::Error("Map " + path + (levelText ? " does not read: " + error : " is missing") +
                       "; skipped");
            continue;
        }
        if (asset.allFloor.empty() || asset.allFloor[0].nowRow.empty()) {
            Log::Error("Map " + path + " has no cells; skipped");
            continue;
        }
        // The grid's width is row 0's; longer rows are cut and shorter ones filled with water,
        // so that every row can be indexed by every column.
        const size_t cols = asset.allFloor[0].nowRow.size();
        for (size_t i = 1; i < asset.allFloor.size(); ++i) {
            auto& row = asset.allFloor[i].nowRow;
            if (row.size() != cols)
                Log::Warning("Map " + path + ": row " + std::to_string(i) + " has " +
                             std::to_string(row.size()) + " cells, row 0 has " + std::to_string(cols));
            row.resize(cols);
        }
        list.levels.push_back(std::move(asset));
    }
    return list;
}

std::string BuiltInLevelsFolder() {
    return Resources::Root() + "/levels";
}

}  // namespace dw
