// Where the player is: the map and the cell. Its authored values are the start of a new game.
#pragma once

#include <string>

namespace dw {

struct PlayerData {
    std::string nowLevel;  // map name
    int nowX = 0;          // row
    int nowY = 0;          // column

    template <class V>
    void Fields(V& v) {
        v("nowLevel", nowLevel);
        v("nowX", nowX);
        v("nowY", nowY);
    }
};

}  // namespace dw
