// The garden fixture between its islands, played by keys from a new game: over Meadow's east log
// bridge into Pines, a raft built in Pines' inlet and ridden north to Totem, Totem's teleport pad
// back to Meadow's, a reset of Meadow undone with Z, and a restart that rebuilds every island as
// the player left it. The route is the scripts in fixtures/islands. Played on from there: back into
// Meadow along the log, a big tree in Pines felled, rolled and slid, a reset of Totem that keeps the
// raft from Pines, and Z until no move is left.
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
// Played after the route: back along the log, a big tree in Pines, a reset of Totem.
const std::vector<std::string> kMore = {"5_back.txt", "6_big_tree.txt", "7_totem_reset.txt"};
const std::string kMeadowPadButton = "AllLevel/Meadow/Floor_1_4/Transmit/Canvas/SwitchBtn";

std::string Scripts(const std::vector<std::string>& names) {
    std::string script;
    for (const std::string& name : names) script += ReadFile(kScripts + name) + "\n";
    return script;
}

std::string Route() {
    return Scripts(kRoute);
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

    // One run of the game on the garden fixture; the data folder lives on between runs.
    RunResult Play(const std::string& script) { return PlayGarden(work, data, script); }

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

size_t IndexIn(const std::vector<Shows>& table, const char* label) {
    for (size_t k = 0; k < table.size(); ++k)
        if (std::string(table[k].label) == label) return k;
    ADD_FAILURE() << "no dump named " << label;
    return 0;
}

size_t IndexOf(const char* label) {
    return IndexIn(kRouteShows, label);
}

// Every dump of a run against its row of the table, matched by the script's labels.
void ExpectShows(const std::string& script, const RunResult& run, const std::vector<Shows>& table) {
    const std::vector<std::string> labels = DumpLabels(script);
    ASSERT_EQ(labels.size(), table.size()) << "the scripts and this table must name the same dumps";
    ASSERT_EQ(run.dumps.size(), table.size());
    for (size_t k = 0; k < table.size(); ++k) {
        const Shows& want = table[k];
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
}

TEST_F(IslandsWalkthroughTest, BridgeRaftTeleportAndResetFromANewGame) {
    const std::string route = Route();
    const RunResult run = Play(route);
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_NO_FATAL_FAILURE(ExpectShows(route, run, kRouteShows));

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

// After the route, in the dumps of the scripts kMore and of the undo lines the test adds.
const std::vector<Shows> kMoreShows = {
    // 5_back.txt: from Meadow's stump along the log into Pines, and back the same way.
    {"back on Pines",
     "Pines",
     true,
     "Pines",
     5,
     2,
     "",
     49,
     {{5, 1, F::HorizontalWaterTrunk, F::HorizontalWaterTrunk}, {5, 2, F::Normal, F::Normal}}},
    {"on the log in Pines", "Pines", true, "Pines", 5, 1, "isHorizontalWaterTrunk", 50, {}},
    // Into the water past the log's end is Meadow's stump, and the player stands on it.
    {"back on Meadow",
     "Meadow",
     true,
     "Meadow",
     5,
     10,
     "isStump",
     51,
     {{5, 10, F::Stump, F::SmallTree}, {5, 11, F::HorizontalWaterTrunk, F::HorizontalWaterTrunk}}},
    {"Pines behind the log",
     "Pines",
     true,
     "Meadow",
     5,
     10,
     "isStump",
     51,
     {{5, 1, F::HorizontalWaterTrunk, F::HorizontalWaterTrunk}}},
    // 6_big_tree.txt: a big trunk on ground lies over two cells and keeps them as defaults.
    {"big tree felled south",
     "Pines",
     true,
     "Pines",
     7,
     5,
     "",
     59,
     {{6, 5, F::Stump, F::BigTree},
      {5, 5, F::VerticalBigTrunk, F::Normal},
      {4, 5, F::VerticalBigTrunk, F::Normal},
      {3, 5, F::Obstacle, F::Obstacle}}},
    {"big trunk rolled east",
     "Pines",
     true,
     "Pines",
     5,
     4,
     "",
     63,
     {{5, 5, F::Normal, F::Normal},
      {4, 5, F::Normal, F::Normal},
      {5, 6, F::VerticalBigTrunk, F::Normal},
      {4, 6, F::VerticalBigTrunk, F::Normal},
      {5, 7, F::Obstacle, F::Obstacle}}},
    {"big trunk slid south",
     "Pines",
     true,
     "Pines",
     5,
     6,
     "",
     69,
     {{5, 6, F::Normal, F::Normal},
      {4, 6, F::VerticalBigTrunk, F::Normal},
      {3, 6, F::VerticalBigTrunk, F::Normal},
      {2, 6, F::Stump, F::Stump}}},
    {"Pines coin taken", "Pines", true, "Pines", 7, 8, "", 73, {{7, 8, F::Normal, F::Normal}}},
    // 7_totem_reset.txt
    {"Meadow again", "Meadow", true, "Meadow", 5, 10, "isStump", 83, {{5, 10, F::Stump, F::SmallTree}}},
    {"beside Totem's pad",
     "Totem",
     true,
     "Totem",
     7,
     5,
     "",
     91,
     {{7, 4, F::Transmit, F::Transmit}, {1, 7, F::Raft, F::Water}}},
    // The raft came from Pines: a reset of Totem leaves it where it rests.
    {"Totem reset",
     "Totem",
     true,
     "Totem",
     2,
     7,
     "",
     92,
     {{1, 7, F::Raft, F::Water}, {2, 7, F::Normal, F::Normal}}},
    // Z as many times as there are moves: back to the start; a visited map stays unlocked.
    {"all undone", "Meadow", true, "Meadow", 5, 6, "", 0, {}},
    {"Pines all undone", "Pines", true, "Meadow", 5, 6, "", 0, {{7, 8, F::Normal, F::Normal}}},
    {"Totem all undone", "Totem", true, "Meadow", 5, 6, "", 0, {{1, 7, F::Water, F::Water}}},
    {"one more Z", "Meadow", true, "Meadow", 5, 6, "", 0, {}},
};

// Z once per recorded move, then the three maps.
std::string UndoEverything(int moves) {
    std::string script;
    for (int k = 0; k < moves; ++k) script += "key Z\nwait 0.6\n";
    script += "# shows: all undone\ndump\n# shows: Pines all undone\ndump Pines\n";
    script += "# shows: Totem all undone\ndump Totem\n";
    return script + "key Z\nwait 0.6\n# shows: one more Z\ndump\n";
}

TEST_F(IslandsWalkthroughTest, BackAlongTheLogABigTreeATotemResetAndEveryMoveUndone) {
    const int moves = kMoreShows[IndexIn(kMoreShows, "Totem reset")].undo;
    const std::string route = Route(), more = Scripts(kMore) + UndoEverything(moves);
    const RunResult run = Play(route + more);
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.dumps.size(), kRouteShows.size() + kMoreShows.size());
    RunResult after = run;
    after.dumps.erase(after.dumps.begin(), after.dumps.begin() + kRouteShows.size());
    ASSERT_NO_FATAL_FAILURE(ExpectShows(more, after, kMoreShows));
    auto at = [&after](const char* label) -> const MapDump& {
        return after.dumps[IndexIn(kMoreShows, label)];
    };

    // The reset brings Totem back as authored but for the raft; the route's first dumps are each
    // map as authored.
    const MapDump& totemThen = run.dumps[IndexOf("Totem before a visit")];
    MapDump totemReset = at("Totem reset");
    ASSERT_EQ(totemReset.rows.size(), totemThen.rows.size());
    totemReset.rows[1][7] = static_cast<int>(F::Water);
    EXPECT_EQ(totemReset.rows, totemThen.rows);
    EXPECT_EQ(totemReset.defaults, totemThen.defaults);

    // Undoing every move returns every map to its first dump; the coin taken stays taken.
    const std::vector<std::pair<const char*, const char*>> maps = {
        {"start", "all undone"},
        {"Pines before a visit", "Pines all undone"},
        {"Totem before a visit", "Totem all undone"}};
    for (const auto& [then, now] : maps) {
        SCOPED_TRACE(now);
        MapDump first = run.dumps[IndexOf(then)];
        if (first.map == "Pines") first.rows[7][8] = first.defaults[7][8] = static_cast<int>(F::Normal);
        EXPECT_EQ(at(now).rows, first.rows);
        EXPECT_EQ(at(now).defaults, first.defaults);
    }
    EXPECT_EQ(at("one more Z").rows, at("all undone").rows) << "with no moves left Z does nothing";
}

// The raft ridden to Totem, then a restart: the raft is rebuilt where it was left, linked to its
// trunks, and pushed back into Pines' inlet by the log felled beside it; Z brings it back.
const std::vector<Shows> kRaftAgainShows = {
    {"on the raft after the restart", "Totem", true, "Totem", 1, 7, "isRaft", 0, {{1, 7, F::Raft, F::Water}}},
    {"Totem's shore tree beside the raft",
     "Totem",
     true,
     "Totem",
     2,
     9,
     "",
     6,
     {{2, 7, F::HorizontalSmallTrunk, F::Normal}, {2, 8, F::Stump, F::SmallTree}, {1, 7, F::Raft, F::Water}}},
    {"back on the raft", "Totem", true, "Totem", 1, 7, "isRaft", 9, {{1, 7, F::Raft, F::Water}}},
    {"raft back in the inlet",
     "Pines",
     true,
     "Pines",
     9,
     7,
     "isRaft",
     11,
     {{9, 7, F::Raft, F::Water}, {8, 7, F::Obstacle, F::Obstacle}}},
    {"Totem behind the raft", "Totem", true, "Pines", 9, 7, "isRaft", 11, {{1, 7, F::Water, F::Water}}},
    {"raft push undone",
     "Totem",
     true,
     "Totem",
     1,
     7,
     "isRaft",
     10,
     {{1, 7, F::Raft, F::Water}, {2, 7, F::Normal, F::Normal}}},
    {"log roll undone",
     "Totem",
     true,
     "Totem",
     1,
     7,
     "isRaft",
     9,
     {{2, 7, F::HorizontalSmallTrunk, F::Normal}}},
};

TEST_F(IslandsWalkthroughTest, ARaftRiddenBeforeARestartIsPushedAgainAfterItAndUndone) {
    const RunResult first = Play(Scripts({"1_bridge.txt", "2_raft.txt"}) + "wait 1\n");
    ASSERT_EQ(first.status, 0) << first.errors;
    ASSERT_EQ(first.dumps.back().player.map, "Totem");

    const std::string again = Scripts({"8_raft_again.txt"});
    const RunResult second = Play(again);
    ASSERT_EQ(second.status, 0) << second.errors;
    ASSERT_NO_FATAL_FAILURE(ExpectShows(again, second, kRaftAgainShows));
    // The push, then the roll undone: Totem is as the player boarded the raft again.
    EXPECT_EQ(second.dumps.back().rows, second.dumps[IndexIn(kRaftAgainShows, "back on the raft")].rows);
}

}  // namespace
}  // namespace dw
