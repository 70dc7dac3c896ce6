// The built-in world between its islands, played by keys from a new game: over Meadow's east log
// bridge into Pines, a raft built in Pines' inlet and ridden north to Totem, Totem's teleport pad
// back to Meadow's, a reset of Meadow undone with Z, and a restart that rebuilds every island as
// the player left it. The route is the scripts in fixtures/islands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dump_records.h"
#include "engine/json_record.h"
#include "game/board/level_data.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using F = FloorType;

const std::string kScripts = DRIFTWOOD_FIXTURES "/islands/";
const std::vector<std::string> kRoute = {"1_bridge.txt", "2_raft.txt", "3_teleport.txt", "4_reset.txt"};
const std::string kMeadowPadButton = "AllLevel/Meadow/Floor_1_4/Transmit/Canvas/SwitchBtn";

struct RunResult {
    int status = -1;
    std::vector<MapDump> dumps;
    std::vector<NodeDump> prints;
    std::string errors;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Route() {
    std::string script;
    for (const std::string& name : kRoute) script += ReadFile(kScripts + name) + "\n";
    return script;
}

// The name of every dump of a script: the last "# shows:" line above it.
std::vector<std::string> DumpLabels(const std::string& script) {
    std::vector<std::string> labels;
    std::istringstream in(script);
    std::string label;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# shows:", 0) == 0) {
            label = line.substr(8);
            label.erase(0, label.find_first_not_of(' '));
        } else if (line == "dump" || line.rfind("dump ", 0) == 0) {
            labels.push_back(label);
        }
    }
    return labels;
}

class IslandsWalkthroughTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/driftwood-islands-XXXXXX";
        work = mkdtemp(pattern);
        data = work + "/data";
    }
    void TearDown() override { fs::remove_all(work); }

    // One run of the game on the built-in world; the data folder lives on between runs.
    RunResult Play(const std::string& script) {
        const std::string scriptPath = work + "/script.txt";
        std::ofstream(scriptPath) << script;
        const std::string out = work + "/out.txt", err = work + "/err.txt";
        const std::string command = std::string("'") + DRIFTWOOD_BINARY +
                                    "' --headless --scene Main --seed 7 --data '" + data + "' --script '" +
                                    scriptPath + "' >'" + out + "' 2>'" + err + "'";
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

    std::string work, data;
};

struct Cell {
    int row, col;
    F type, defaultType;
};

// One dump of the route: the map dumped, whether it is unlocked, where the player is (map, cell,
// standing flags), the moves recorded, and a few cells of the dumped map.
struct Shows {
    const char* label;
    const char* map;
    bool unlocked;
    const char* playerMap;
    int row, col;
    const char* standing;
    int undo;
    std::vector<Cell> cells;
};

// Rows count up from the bottom of the screen; a stump keeps its tree as the default.
const std::vector<Shows> kRouteShows = {
    {"start",
     "Meadow",
     true,
     "Meadow",
     5,
     6,
     "",
     0,
     {{5, 10, F::SmallTree, F::SmallTree}, {5, 11, F::Water, F::Water}}},
    {"Pines before a visit", "Pines", false, "Meadow", 5, 6, "", 0, {{5, 1, F::Water, F::Water}}},
    {"Totem before a visit", "Totem", false, "Meadow", 5, 6, "", 0, {{1, 7, F::Water, F::Water}}},
    // 1_bridge.txt: the east shore tree floats in the channel; along it into Pines.
    {"bridge tree into water",
     "Meadow",
     true,
     "Meadow",
     5,
     9,
     "",
     4,
     {{5, 10, F::Stump, F::SmallTree}, {5, 11, F::HorizontalWaterTrunk, F::HorizontalWaterTrunk}}},
    // The log the player walked along is copied into Pines' grid behind the landing cell.
    {"on Pines",
     "Pines",
     true,
     "Pines",
     5,
     2,
     "",
     7,
     {{5, 1, F::HorizontalWaterTrunk, F::HorizontalWaterTrunk}, {5, 2, F::Normal, F::Normal}}},
    {"Meadow behind",
     "Meadow",
     true,
     "Pines",
     5,
     2,
     "",
     7,
     {{5, 10, F::Stump, F::SmallTree}, {5, 11, F::HorizontalWaterTrunk, F::HorizontalWaterTrunk}}},
    // 2_raft.txt: the inlet between the two trees, with the rock south of it.
    {"west tree into the inlet",
     "Pines",
     true,
     "Pines",
     9,
     5,
     "",
     15,
     {{9, 6, F::Stump, F::SmallTree},
      {9, 7, F::HorizontalWaterTrunk, F::HorizontalWaterTrunk},
      {9, 8, F::SmallTree, F::SmallTree},
      {8, 7, F::Obstacle, F::Obstacle}}},
    {"east tree onto the log",
     "Pines",
     true,
     "Pines",
     9,
     9,
     "",
     26,
     {{9, 7, F::Raft, F::HorizontalWaterTrunk}, {9, 8, F::Stump, F::SmallTree}}},
    {"on the raft", "Pines", true, "Pines", 9, 7, "isRaft", 28, {{9, 7, F::Raft, F::HorizontalWaterTrunk}}},
    // Pushed against the rock, the raft glides north until Totem's shore and rests before it.
    {"raft at Totem",
     "Totem",
     true,
     "Totem",
     1,
     7,
     "isRaft",
     29,
     {{1, 7, F::Raft, F::Water}, {2, 7, F::Normal, F::Normal}}},
    {"Pines behind the raft", "Pines", true, "Totem", 1, 7, "isRaft", 29, {{9, 7, F::Water, F::Water}}},
    // 3_teleport.txt: round Totem's big tree to its pad, then Meadow's pad's button.
    {"off the raft onto Totem", "Totem", true, "Totem", 2, 7, "", 30, {{1, 7, F::Raft, F::Water}}},
    {"on Totem's pad", "Totem", true, "Totem", 7, 4, "", 40, {{7, 4, F::Transmit, F::Transmit}}},
    {"beside Meadow's pad",
     "Meadow",
     true,
     "Meadow",
     3,
     5,
     "",
     40,
     {{3, 4, F::Transmit, F::Transmit}, {5, 10, F::Stump, F::SmallTree}}},
    // 4_reset.txt: the reset is one move; its undo brings the felled bridge back.
    {"Meadow reset",
     "Meadow",
     true,
     "Meadow",
     5,
     6,
     "",
     41,
     {{5, 10, F::SmallTree, F::SmallTree}, {5, 11, F::Water, F::Water}}},
    {"reset undone",
     "Meadow",
     true,
     "Meadow",
     3,
     5,
     "",
     40,
     {{5, 10, F::Stump, F::SmallTree}, {5, 11, F::HorizontalWaterTrunk, F::HorizontalWaterTrunk}}},
};

size_t IndexOf(const char* label) {
    for (size_t k = 0; k < kRouteShows.size(); ++k)
        if (std::string(kRouteShows[k].label) == label) return k;
    ADD_FAILURE() << "no dump named " << label;
    return 0;
}

TEST_F(IslandsWalkthroughTest, BridgeRaftTeleportAndResetFromANewGame) {
    const std::string route = Route();
    ASSERT_EQ(DumpLabels(route).size(), kRouteShows.size())
        << "the scripts and this table must name the same dumps";
    const RunResult run = Play(route);
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.dumps.size(), kRouteShows.size());
    const std::vector<std::string> labels = DumpLabels(route);

    for (size_t k = 0; k < kRouteShows.size(); ++k) {
        const Shows& want = kRouteShows[k];
        const MapDump& now = run.dumps[k];
        SCOPED_TRACE(want.label);
        ASSERT_EQ(labels[k], want.label);
        EXPECT_EQ(now.map, want.map);
        EXPECT_EQ(now.unlocked, want.unlocked);
        EXPECT_EQ(now.player.map, want.playerMap);
        EXPECT_EQ(std::make_pair(now.player.x, now.player.y), std::make_pair(want.row, want.col));
        EXPECT_EQ(now.player.Standing(), want.standing);
        EXPECT_EQ(now.undo, want.undo);
        for (const Cell& c : want.cells) {
            SCOPED_TRACE("cell (" + std::to_string(c.row) + ", " + std::to_string(c.col) + ")");
            ASSERT_LT(static_cast<size_t>(c.row), now.rows.size());
            EXPECT_EQ(now.rows[c.row][c.col], static_cast<int>(c.type));
            EXPECT_EQ(now.defaults[c.row][c.col], static_cast<int>(c.defaultType));
        }
    }

    // On the pad the camera pulls out and every pad shows its button; input waits for the tap.
    EXPECT_FALSE(run.dumps[IndexOf("on Totem's pad")].playerIsMove);
    EXPECT_TRUE(run.dumps[IndexOf("beside Meadow's pad")].playerIsMove);
    ASSERT_EQ(run.prints.size(), 2u);
    EXPECT_EQ(run.prints[0].path, kMeadowPadButton);
    EXPECT_FALSE(run.prints[0].active) << "the button shows only in the overview";
    EXPECT_TRUE(run.prints[1].active);

    // The reset brings back the whole island as authored; its undo the whole island as left.
    const MapDump& start = run.dumps[IndexOf("start")];
    const MapDump& left = run.dumps[IndexOf("beside Meadow's pad")];
    const MapDump& reset = run.dumps[IndexOf("Meadow reset")];
    const MapDump& undone = run.dumps[IndexOf("reset undone")];
    EXPECT_EQ(reset.rows, start.rows);
    EXPECT_EQ(reset.defaults, start.defaults);
    EXPECT_EQ(undone.rows, left.rows);
    EXPECT_EQ(undone.defaults, left.defaults);
}

TEST_F(IslandsWalkthroughTest, ARestartRebuildsEveryIslandWhereThePlayerLeftOff) {
    const RunResult first = Play(Route());
    ASSERT_EQ(first.status, 0) << first.errors;
    ASSERT_EQ(first.dumps.size(), kRouteShows.size());

    const RunResult second = Play("dump\ndump Pines\ndump Totem\n");
    ASSERT_EQ(second.status, 0) << second.errors;
    ASSERT_EQ(second.dumps.size(), 3u);
    const MapDump& left = first.dumps[IndexOf("reset undone")];
    const std::vector<std::pair<const MapDump*, const MapDump*>> maps = {
        {&left, &second.dumps[0]},
        {&first.dumps[IndexOf("Pines behind the raft")], &second.dumps[1]},
        {&first.dumps[IndexOf("off the raft onto Totem")], &second.dumps[2]},
    };
    for (const auto& [then, now] : maps) {
        SCOPED_TRACE(then->map);
        EXPECT_EQ(now->map, then->map);
        EXPECT_TRUE(now->unlocked) << "a visited map stays unlocked";
        EXPECT_EQ(now->rows, then->rows);
        EXPECT_EQ(now->player.map, "Meadow");
        EXPECT_EQ(std::make_pair(now->player.x, now->player.y), std::make_pair(left.player.x, left.player.y));
        EXPECT_EQ(now->player.Standing(), "");
        EXPECT_EQ(now->undo, 0) << "a new run starts with no moves to undo";
    }
    // The raft stays where it came to rest on Totem.
    EXPECT_EQ(second.dumps[2].rows[1][7], static_cast<int>(F::Raft));
}

}  // namespace
}  // namespace dw
