/*
 * Mirrors a handful of integer preferences in fields. Each getter returns nothing: it loads the
 * stored value into its field, with 0 when the key is absent, so a field reflects the store only
 * after its getter or setter has run. Each setter updates the field first and then stores that
 * same value.
 */
#include "game/persistence/local_data.h"

#include "engine/prefs.h"
#include "game/persistence/data.h"

namespace dw {

void LocalData::GetGameIsInit() {
    gameInit = PlayerPrefs::GetInt(Data::gameInit, 0);
}

// Takes no argument because the flag only goes from 0 to 1 here.
void LocalData::SetGameIsInit() {
    gameInit = 1;
    PlayerPrefs::SetInt(Data::gameInit, gameInit);
}

void LocalData::GetGameIsEnd() {
    gameEnd = PlayerPrefs::GetInt(Data::gameEnd, 0);
}

void LocalData::SetGameIsEnd() {
    gameEnd = 1;
    PlayerPrefs::SetInt(Data::gameEnd, gameEnd);
}

void LocalData::GetIsGotoPlot() {
    isGotoPlot = PlayerPrefs::GetInt(Data::gotoPlot, 0);
}

void LocalData::SetIsGotoPlot(int target) {
    isGotoPlot = target;
    PlayerPrefs::SetInt(Data::gotoPlot, isGotoPlot);
}

void LocalData::GetNowUseSkin() {
    nowUseSkin = PlayerPrefs::GetInt(Data::nowUseSkin, 0);
}

void LocalData::SetNowUseSkin(int target) {
    nowUseSkin = target;
    PlayerPrefs::SetInt(Data::nowUseSkin, nowUseSkin);
}

// Loads both counters together, though each has its own setter.
void LocalData::GetGameCount() {
    gameCount = PlayerPrefs::GetInt(Data::gameCount, 0);
    gameRevokeCount = PlayerPrefs::GetInt(Data::gameRevokeCount, 0);
}

void LocalData::SetGameCount(int target) {
    gameCount = target;
    PlayerPrefs::SetInt(Data::gameCount, gameCount);
}

void LocalData::SetGameRevokeCount(int target) {
    gameRevokeCount = target;
    PlayerPrefs::SetInt(Data::gameRevokeCount, gameRevokeCount);
}

void LocalData::GetNoviceIslands() {
    noviceIslands = PlayerPrefs::GetInt(Data::noviceIslands, 0);
}

void LocalData::SetNoviceIslands(int target) {
    noviceIslands = target;
    PlayerPrefs::SetInt(Data::noviceIslands, noviceIslands);
}

}  // namespace dw
