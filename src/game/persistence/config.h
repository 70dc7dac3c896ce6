// Saving and loading the four kinds of save file: bag, player, one per map, skins. Each file is
// one record as JSON inside the one-string envelope. Loading overwrites the fields the file
// holds, so a missing file leaves the authored or default values in place.
#pragma once

#include <string_view>

#include "game/board/level_data.h"
#include "game/collection/bag_data.h"
#include "game/collection/skin_data.h"
#include "game/persistence/player_data.h"

namespace dw {

class Config {
  public:
    // The interface language: 0 Chinese, 1 English, 2 Arabic.
    static inline int language = 0;
    // Release advert units rather than test ones.
    static inline bool adIsRelease = true;

    static void SaveBagData(const BagData& bagData);
    static BagData& LoadBagData(BagData& bagData);
    static void SavePlayerData(const PlayerData& playerData);
    static PlayerData& LoadPlayerData(PlayerData& playerData);
    // levelName becomes a file name, so a name that could leave the level folder is refused.
    static void SaveLevelData(const LevelData& levelData, std::string_view levelName);
    static LevelData& LoadLevelData(LevelData& levelData, std::string_view levelName);
    static void SaveSkinData(const SkinData& skinData);
    static SkinData& LoadSkinData(SkinData& skinData);
};

}  // namespace dw
