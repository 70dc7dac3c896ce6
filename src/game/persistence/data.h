// Where the save files live, and the preference keys.
#pragma once

#include <string>
#include <string_view>

namespace dw {

class Data {
  public:
    // The folders are functions of DataFolder::Path(), so a --data folder chosen after startup
    // (or a test's temporary folder) is always the one used.
    static std::string bagDataPath();     // <data>/bag_SaveData
    static std::string playerDataPath();  // <data>/player_SaveData
    static std::string levelDataPath();   // <data>/level_SaveData
    static std::string skinDataPath();    // <data>/skin_SaveData
    static constexpr std::string_view bagDataTxtName = "/bagData.text";
    static std::string bagDataTotalPath();  // bagDataPath() + bagDataTxtName

    // Preference keys.
    static constexpr std::string_view settings = "Settings";
    static constexpr std::string_view languageData = "LanguageData";
    static constexpr std::string_view gameInit = "GameInit";
    static constexpr std::string_view gameEnd = "GameEnd";
    static constexpr std::string_view gotoPlot = "GotoPlot";
    static constexpr std::string_view nowUseSkin = "NowUseSkin";
    static constexpr std::string_view gameCount = "GameCount";
    static constexpr std::string_view gameRevokeCount = "GameRevokeCount";
    static constexpr std::string_view noviceIslands = "NoviceIslands";
};

}  // namespace dw
