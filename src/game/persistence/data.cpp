/*
 * Builds each save path afresh from the data folder on every call.
 */
#include "game/persistence/data.h"

#include "engine/files.h"

namespace dw {

std::string Data::bagDataPath() {
    return DataFolder::Path() + "/bag_SaveData";
}
std::string Data::playerDataPath() {
    return DataFolder::Path() + "/player_SaveData";
}
std::string Data::levelDataPath() {
    return DataFolder::Path() + "/level_SaveData";
}
std::string Data::skinDataPath() {
    return DataFolder::Path() + "/skin_SaveData";
}
std::string Data::bagDataTotalPath() {
    // The file name brings its own leading slash, so none is added here.
    return bagDataPath().append(bagDataTxtName);
}

}  // namespace dw
