#include "game/persistence/config.h"

#include <string>

#include "engine/envelope.h"
#include "engine/envelope_json.h"
#include "engine/files.h"
#include "engine/json_record.h"
#include "engine/log.h"
#include "engine/save_writer.h"
#include "game/board/level_checks.h"
#include "game/persistence/data.h"

namespace dw {

namespace {

// The record is encoded here, on the game thread, straight into a buffer kept from save to save;
// the writer thread creates the folder and replaces the file.
template <class T>
void Save(const T& record, const std::string& file) {
    if (!SaveWriter::Enabled()) return;
    static std::size_t textBytes = 0;  // of the last save of this kind
    std::string bytes = SaveWriter::TakeBufferToOverwrite();
    EncodeSaveFile(bytes, record, textBytes);
    SaveWriter::Write(file, std::move(bytes));
    Log::Info("存档成功");
}

// A file that cannot be used is kept for inspection but out of the way, so the next save
// starts clean and the next start does not trip over it again.
void MoveAside(const std::string& file, const std::string& why) {
    SaveWriter::Flush();
    if (auto aside = Files::Quarantine(file))
        Log::Warning("save file " + file + " does not decode (" + why + "); moved to " + *aside);
    else
        Log::Error("save file " + file + " does not decode (" + why + ") and could not be moved aside");
}

// The limits a decoded record must keep before it replaces the one in memory; a record past
// them is refused whole. Records without limits of their own are always acceptable.
template <class T>
bool Acceptable(T&, const std::string&, std::string*) {
    return true;
}

bool Acceptable(LevelData& level, const std::string& file, std::string* why) {
    return AcceptLevel(level, file, why);
}

bool Acceptable(SkinData& skins, const std::string&, std::string* why) {
    constexpr std::size_t kMaxSkins = 64;
    if (skins.skinInfos.size() <= kMaxSkins) return true;
    *why = std::to_string(skins.skinInfos.size()) + " skins, more than the " + std::to_string(kMaxSkins) +
           " allowed";
    return false;
}

template <class T>
T& Load(T& record, const std::string& file) {
    // A save still on its way to the disk is what the file holds.
    SaveWriter::Flush();
    Files::RemoveStaleTemporaries(file);
    Files::ReadFailure failure;
    std::string why;
    const auto bytes = Files::ReadAll(file, Files::kMaxReadBytes, &failure, &why);
    if (!bytes) {
        if (failure == Files::ReadFailure::Missing) return record;  // a new game
        if (failure == Files::ReadFailure::Unreadable)
            Log::Error("cannot read save file " + file + ": " + why);
        else
            MoveAside(file, why);
        return record;
    }
    std::string_view text;
    if (!UnwrapEnvelope(*bytes, &text, &why)) {
        MoveAside(file, why);
        return record;
    }
    json::ReadStats stats;
    // Decoded into a copy: a file that fails any check leaves the record as it was.
    T decoded = record;
    if (!FromJsonInPlace(text, decoded, &why, &stats, json::PaddedWithin(text, *bytes))) {
        MoveAside(file, why);
        return record;
    }
    if (stats.keys > 0 && stats.knownKeys == 0) {
        MoveAside(file, "its JSON holds none of the record's fields");
        return record;
    }
    if (!Acceptable(decoded, file, &why)) {
        MoveAside(file, why);
        return record;
    }
    record = std::move(decoded);
    Log::Info("读档成功");
    return record;
}

// The map name becomes a file name inside the level folder; anything that could name a file
// elsewhere is refused.
bool IsSafeMapName(std::string_view name) {
    return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

std::string LevelFile(std::string_view levelName) {
    return Data::levelDataPath().append("/").append(levelName).append(".text");
}

std::string Printable(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20)
            out += '?';
        else
            out += c;
    }
    return out;
}

}  // namespace

void Config::SaveBagData(const BagData& bagData) {
    Save(bagData, Data::bagDataTotalPath());
}

BagData& Config::LoadBagData(BagData& bagData) {
    return Load(bagData, Data::bagDataTotalPath());
}

void Config::SavePlayerData(const PlayerData& playerData) {
    Save(playerData, Data::playerDataPath() + "/playerData.text");
}

PlayerData& Config::LoadPlayerData(PlayerData& playerData) {
    return Load(playerData, Data::playerDataPath() + "/playerData.text");
}

void Config::SaveLevelData(const LevelData& levelData, std::string_view levelName) {
    if (!IsSafeMapName(levelName)) {
        Log::Error("refusing to save map \"" + Printable(levelName) + "\": not a usable file name");
        return;
    }
    Save(levelData, LevelFile(levelName));
}

LevelData& Config::LoadLevelData(LevelData& levelData, std::string_view levelName) {
    if (!IsSafeMapName(levelName)) {
        Log::Error("refusing to load map \"" + Printable(levelName) + "\": not a usable file name");
        return levelData;
    }
    return Load(levelData, LevelFile(levelName));
}

void Config::SaveSkinData(const SkinData& skinData) {
    Save(skinData, Data::skinDataPath() + "/skinData.text");
}

SkinData& Config::LoadSkinData(SkinData& skinData) {
    return Load(skinData, Data::skinDataPath() + "/skinData.text");
}

}  // namespace dw
