// In-memory copies of the int preference flags, each loaded by one operation and written
// through to the preference store by another.
#pragma once

namespace dw {

class LocalData {
  public:
    static inline int gameInit = 0;         // 1 once the mystery man's first speech has been heard
    static inline int gameEnd = 0;          // 1 once the ending has played
    static inline int isGotoPlot = 0;       // 0 nothing yet, 1 stories complete, 2 sent to the plot
    static inline int nowUseSkin = 0;       // index of the skin in use
    static inline int gameCount = 0;        // first entries into locked maps since the last advert
    static inline int gameRevokeCount = 0;  // undos since the last undo advert
    // 1 from the man's first speech until the novice guide has walked a new player through
    // the first moves on the islands, so that a game quitted before then guides again.
    static inline int noviceIslands = 0;

    static void GetGameIsInit();
    static void SetGameIsInit();
    static void GetGameIsEnd();
    static void SetGameIsEnd();
    static void GetIsGotoPlot();
    static void SetIsGotoPlot(int target);
    static void GetNowUseSkin();
    static void SetNowUseSkin(int target);
    // Loads both counters.
    static void GetGameCount();
    static void SetGameCount(int target);
    static void SetGameRevokeCount(int target);
    static void GetNoviceIslands();
    static void SetNoviceIslands(int target);
};

}  // namespace dw
