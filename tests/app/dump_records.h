// The runner's "dump" and "print" lines as records, and one headless run of the real binary,
// for the tests that play the game through its script lines.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/json_record.h"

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

struct RunResult {
    int status = -1;
    std::vector<MapDump> dumps;
    std::vector<NodeDump> prints;
    std::string errors;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One run of the game headless on a levels folder (empty: the built-in world): the script and
// the output files go in `work`, saves in `data`, which lives on between runs as a player's data
// folder does.
inline RunResult PlayLevels(const std::string& work, const std::string& data, const std::string& script,
                            const std::string& levels) {
    const std::string scriptPath = work + "/script.txt";
    std::ofstream(scriptPath) << script;
    const std::string out = work + "/out.txt", err = work + "/err.txt";
    const std::string command = std::string("'") + DRIFTWOOD_BINARY + "' --headless --scene Main --seed 7 " +
                                (levels.empty() ? std::string() : "--levels '" + levels + "' ") + "--data '" +
                                data + "' --script '" + scriptPath + "' >'" + out + "' 2>'" + err + "'";
    RunResult run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream o(out);
    for (std::string line; std::getline(o, line);) {
        std::string error;
        if (line.rfind("{\"map\"", 0) == 0) {
            MapDump dump;
            EXPECT_TRUE(FromJson(line, dump, &error)) << error << "\n" << line;
            run.dumps.push_back(std::move(dump));
        } else if (line.rfind("{\"path\"", 0) == 0) {
            NodeDump node;
            EXPECT_TRUE(FromJson(line, node, &error)) << error << "\n" << line;
            run.prints.push_back(std::move(node));
        } else {
            ADD_FAILURE() << "unexpected output: " << line;
        }
    }
    run.errors = ReadFile(err);
    return run;
}

// The four-map garden that shows every rule on a short walk, kept as a fixture.
inline RunResult PlayGarden(const std::string& work, const std::string& data, const std::string& script) {
    return PlayLevels(work, data, script, DRIFTWOOD_FIXTURES "/garden");
}

}  // namespace dw
