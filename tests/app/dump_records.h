// The runner's "dump" and "print" lines as records, for tests that play the real binary.
#pragma once

#include <string>
#include <vector>

namespace dw {

// What the runner's "dump" prints.
struct PlayerDump {
    std::string map;
    int x = -1, y = -1;
    bool isStump = false, isTrunk = false, isRaft = false;
    bool isHorizontalWaterTrunk = false, isVerticalWaterTrunk = false, isSitDown = false;

    template <class V>
    void Fields(V& v) {
        v("map", map);
        v("x", x);
        v("y", y);
        v("isStump", isStump);
        v("isTrunk", isTrunk);
        v("isRaft", isRaft);
        v("isHorizontalWaterTrunk", isHorizontalWaterTrunk);
        v("isVerticalWaterTrunk", isVerticalWaterTrunk);
        v("isSitDown", isSitDown);
    }

    // The flags that are set, in field order: "isStump,isTrunk".
    std::string Standing() const {
        std::string out;
        auto add = [&out](bool set, const char* name) {
            if (!set) return;
            if (!out.empty()) out += ",";
            out += name;
        };
        add(isStump, "isStump");
        add(isTrunk, "isTrunk");
        add(isRaft, "isRaft");
        add(isHorizontalWaterTrunk, "isHorizontalWaterTrunk");
        add(isVerticalWaterTrunk, "isVerticalWaterTrunk");
        add(isSitDown, "isSitDown");
        return out;
    }
};

struct MapDump {
    std::string map;
    bool unlocked = false;
    std::vector<std::vector<int>> rows, defaults;  // row 0 first
    PlayerDump player;
    bool playerIsMove = false;
    int undo = -1;

    template <class V>
    void Fields(V& v) {
        v("map", map);
        v("unlocked", unlocked);
        v("rows", rows);
        v("defaults", defaults);
        v("player", player);
        v("playerIsMove", playerIsMove);
        v("undo", undo);
    }
};

// What the runner's "print" writes about one node.
struct NodeDump {
    std::string path;
    bool active = false;
    std::vector<float> position, localPosition, euler, localEuler, scale;

    template <class V>
    void Fields(V& v) {
        v("path", path);
        v("active", active);
        v("position", position);
        v("localPosition", localPosition);
        v("euler", euler);
        v("localEuler", localEuler);
        v("scale", scale);
    }
};

}  // namespace dw
