// The garden fixture as a new game meets it: a walk on Meadow from the start cell that shows every
// rule of the island through the keys, the same walk undone move by move, and a restart that
// rebuilds the map from the save files. The walk is the scripts in fixtures/walkthrough.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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

const std::string kScripts = DRIFTWOOD_FIXTURES "/walkthrough/";
const std::vector<std::string> kRoute = {"1_pond.txt", "2_pair.txt", "3_lane.txt"};
const std::string kMeadow = DRIFTWOOD_FIXTURES "/garden/Meadow.json";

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
        } else if (line == "dump") {
            labels.push_back(label);
        }
    }
    return labels;
}

// Every small tree Meadow starts with, by the hierarchy path of its root node.
std::vector<std::pair<std::pair<int, int>, std::string>> MeadowTrees() {
    LevelData level;
    std::string error;
    EXPECT_TRUE(FromJson(ReadFile(kMeadow), level, &error)) << error;
    std::vector<std::pair<std::pair<int, int>, std::string>> trees;
    for (size_t i = 0; i < level.allFloor.size(); ++i)
        for (size_t j = 0; j < level.allFloor[i].nowRow.size(); ++j) {
            const CreateFloorInfo& c = level.allFloor[i].nowRow[j];
            if (c.defaultFloorType != F::SmallTree) continue;
            trees.push_back({{static_cast<int>(i), static_cast<int>(j)},
                             "AllLevel/Meadow/Floor_" + std::to_string(c.floorStyle) + "_" +
                                 std::to_string(j) + "/DefaultSmallTree_" + std::to_string(i) + "_" +
                                 std::to_string(j)});
        }
    return trees;
}

bool Near(const std::vector<float>& a, const std::vector<float>& b, bool angles) {
    if (a.size() != 3 || b.size() != 3) return false;
    for (int k = 0; k < 3; ++k) {
        float d = std::fabs(a[k] - b[k]);
        if (angles) d = std::fmod(d, 360.0f), d = std::fmin(d, 360.0f - d);
        if (d > 1e-3f) return false;
    }
    return true;
}

// Where the walk picks up the coins lying in row 3: they stay in the bag, so an undo brings back
// everything but them.
constexpr int kCoinRow = 3, kCoinCol = 7;

MapDump WithCoinsTaken(MapDump dump) {
    for (auto* grid : {&dump.rows, &dump.defaults}) {
        if (grid->size() <= kCoinRow || (*grid)[kCoinRow].size() <= kCoinCol) continue;
        int& cell = (*grid)[kCoinRow][kCoinCol];
        if (cell == static_cast<int>(F::Article)) cell = static_cast<int>(F::Normal);
    }
    return dump;
}

class WalkthroughTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/driftwood-walkthrough-XXXXXX";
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

const char* Name(F type) {
    static const char* const kNames[] = {"Water",
                                         "Normal",
                                         "Obstacle",
                                         "SmallTree",
                                         "HorizontalSmallTrunk",
                                         "VerticalSmallTrunk",
                                         "StandTrunk",
                                         "BigTree",
                                         "HorizontalBigTrunk",
                                         "VerticalBigTrunk",
                                         "Stump",
                                         "Raft",
                                         "HorizontalWaterTrunk",
                                         "VerticalWaterTrunk",
                                         "HorizontalStumpTrunk",
                                         "VerticalStumpTrunk",
                                         "StandStumpTrunk",
                                         "DreamFragment",
                                         "Article",
                                         "UnusedBox",
                                         "UsedBox",
                                         "Transmit"};
    const int t = static_cast<int>(type);
    return t >= 0 && t < static_cast<int>(std::size(kNames)) ? kNames[t] : "?";
}

std::string Describe(const Cell& c) {
    return "(" + std::to_string(c.row) + ", " + std::to_string(c.col) + ") " + Name(c.type) + ", default " +
           Name(c.defaultType);
}

// The cells whose type or default differ between two dumps, as they are in `now`.
std::vector<std::string> Changes(const MapDump& before, const MapDump& now) {
    std::vector<std::string> out;
    if (now.rows.size() != before.rows.size() || now.defaults.size() != now.rows.size())
        return {"another grid"};
    for (size_t i = 0; i < now.rows.size(); ++i)
        for (size_t j = 0; j < now.rows[i].size(); ++j)
            if (now.rows[i][j] != before.rows[i][j] || now.defaults[i][j] != before.defaults[i][j])
                out.push_back(Describe({static_cast<int>(i), static_cast<int>(j),
                                        static_cast<F>(now.rows[i][j]), static_cast<F>(now.defaults[i][j])}));
    return out;
}

// One dump of the walk: what the move before it changed on the board (every cell whose type or
// default differs from the dump before), where the player stands then and the moves recorded.
struct Shows {
    const char* label;
    std::vector<Cell> changed;
    int row, col;
    const char* standing;
    int undo;
};

// Rows count up from the bottom of the screen; a stump keeps its tree as the default.
const std::vector<Shows> kWalk = {
    {"start", {}, 5, 6, "", 0},
    // 1_pond.txt: the two trees south of the start, the east bridge, row 3 and the pond.
    {"tree onto ground",
     {{3, 6, F::VerticalSmallTrunk, F::Normal}, {4, 6, F::Stump, F::SmallTree}},
     5,
     6,
     "",
     1},
    {"second tree onto ground",
     {{3, 8, F::VerticalSmallTrunk, F::Normal}, {4, 8, F::Stump, F::SmallTree}},
     5,
     8,
     "",
     4},
    {"tree into water",
     {{5, 10, F::Stump, F::SmallTree}, {5, 11, F::HorizontalWaterTrunk, F::HorizontalWaterTrunk}},
     5,
     9,
     "",
     6},
    {"climb a stump", {}, 5, 10, "isStump", 7},
    {"walk along a floating trunk", {}, 5, 11, "isHorizontalWaterTrunk", 8},
    // The roller takes the coins (their cell's default turns Normal), stops at the other trunk
    // and that one rolls on to the pad: the four cells of both trunks in one move.
    {"roll with a pick-up and a chain of parallel trunks",
     {{3, 5, F::VerticalSmallTrunk, F::Normal},
      {3, 6, F::Normal, F::Normal},
      {3, 7, F::VerticalSmallTrunk, F::Normal},
      {3, 8, F::Normal, F::Normal}},
     3,
     9,
     "",
     13},
    {"lying trunk into water",
     {{2, 5, F::VerticalWaterTrunk, F::VerticalWaterTrunk}, {3, 5, F::Normal, F::Normal}},
     3,
     5,
     "",
     19},
    {"walk onto the pond's trunk", {}, 2, 5, "isVerticalWaterTrunk", 20},
    {"second roll to the pad",
     {{3, 5, F::VerticalSmallTrunk, F::Normal}, {3, 7, F::Normal, F::Normal}},
     3,
     8,
     "",
     27},
    {"lying trunk onto a floating trunk",
     {{2, 5, F::Raft, F::VerticalWaterTrunk}, {3, 5, F::Normal, F::Normal}},
     3,
     5,
     "",
     32},
    {"step onto the raft", {}, 2, 5, "isRaft", 33},
    // 2_pair.txt: the crowded pair in the north-west. The wobble costs a move and changes no cell.
    {"tree against a blocker", {}, 7, 5, "", 39},
    {"tree onto ground from below",
     {{7, 4, F::Stump, F::SmallTree}, {8, 4, F::VerticalSmallTrunk, F::Normal}},
     6,
     4,
     "",
     42},
    {"climb the stump", {}, 7, 4, "isStump", 43},
    {"step onto a trunk from a stump", {}, 8, 4, "isStump,isTrunk", 44},
    {"lying trunk onto a stump",
     {{7, 4, F::StandStumpTrunk, F::SmallTree}, {8, 4, F::Normal, F::Normal}},
     8,
     4,
     "",
     46},
    {"standing trunk on a stump pushed over",
     {{6, 4, F::VerticalSmallTrunk, F::Normal}, {7, 4, F::Stump, F::SmallTree}},
     8,
     4,
     "",
     47},
    {"tree onto a stump",
     {{7, 3, F::Stump, F::SmallTree}, {7, 4, F::HorizontalStumpTrunk, F::SmallTree}},
     7,
     2,
     "",
     51},
    // 3_lane.txt: row 6 and the lane to the north shore. The bump costs no move.
    {"roll against a rock",
     {{6, 4, F::Normal, F::Normal}, {6, 7, F::VerticalSmallTrunk, F::Normal}},
     6,
     3,
     "",
     54},
    {"lying trunk bumped against a rock", {}, 6, 6, "", 57},
    {"lying trunk stood up", {{6, 7, F::Normal, F::Normal}, {7, 7, F::StandTrunk, F::Normal}}, 6, 7, "", 60},
    {"standing trunk pushed over",
     {{7, 7, F::Normal, F::Normal}, {8, 7, F::VerticalSmallTrunk, F::Normal}},
     6,
     7,
     "",
     61},
    // Lifted over the trunk at (8, 7), which stays, onto the cell beyond it.
    {"tree onto a lying trunk",
     {{8, 6, F::Stump, F::SmallTree}, {8, 8, F::HorizontalSmallTrunk, F::Normal}},
     8,
     5,
     "",
     66},
    {"lying trunk stood up by the shore",
     {{8, 7, F::Normal, F::Normal}, {9, 7, F::StandTrunk, F::Normal}},
     8,
     7,
     "",
     70},
    // One move for the tree and the trunk it knocks over.
    {"tree knocks over a standing trunk",
     {{9, 6, F::HorizontalSmallTrunk, F::Normal},
      {9, 7, F::HorizontalSmallTrunk, F::Normal},
      {9, 8, F::Stump, F::SmallTree}},
     9,
     9,
     "",
     76},
};

TEST_F(WalkthroughTest, EveryRuleOnTheWalkFromTheStartAndEveryMoveUndone) {
    const std::string route = Route();
    const std::vector<std::string> labels = DumpLabels(route);
    ASSERT_EQ(labels.size(), kWalk.size()) << "the walk's scripts and this table must name the same dumps";
    const int moves = kWalk.back().undo;
    const auto trees = MeadowTrees();
    ASSERT_EQ(trees.size(), 8u);

    std::string script;
    for (const auto& [cell, path] : trees)
        script += "print " + path + "/CentralAxis\nprint " + path + "/shuye\n";
    script += route;
    for (const auto& [cell, path] : trees) script += "print " + path + "/shuye\n";
    for (int k = 0; k < moves; ++k) script += "key Z\ndump\n";
    for (const auto& [cell, path] : trees)
        script += "print " + path + "/CentralAxis\nprint " + path + "/shuye\n";

    const RunResult run = Play(script);
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.dumps.size(), kWalk.size() + moves);
    ASSERT_EQ(run.prints.size(), 5 * trees.size());

    // The walk: each move changes exactly the cells of its rule.
    const MapDump& start = run.dumps[0];
    std::map<int, const MapDump*> walked;  // by moves recorded
    for (size_t k = 0; k < kWalk.size(); ++k) {
        const Shows& want = kWalk[k];
        const MapDump& now = run.dumps[k];
        SCOPED_TRACE(want.label);
        ASSERT_EQ(labels[k], want.label);
        EXPECT_EQ(now.map, "Meadow");
        EXPECT_EQ(now.player.map, "Meadow");
        EXPECT_TRUE(now.playerIsMove) << "input is locked after the move";
        std::vector<std::string> expected;
        for (const Cell& c : want.changed) expected.push_back(Describe(c));
        EXPECT_EQ(Changes(k ? run.dumps[k - 1] : start, now), expected);
        EXPECT_EQ(std::make_pair(now.player.x, now.player.y), std::make_pair(want.row, want.col));
        EXPECT_EQ(now.player.Standing(), want.standing);
        EXPECT_EQ(now.undo, want.undo);
        walked[now.undo] = &now;
    }

    // Undone one move per Z: wherever the count meets a dump of the walk, the board and the
    // player's cell are as they were then, but for the coins, which stay taken.
    for (int k = 0; k < moves; ++k) {
        const MapDump& now = run.dumps[kWalk.size() + k];
        SCOPED_TRACE("undo " + std::to_string(k + 1));
        ASSERT_EQ(now.undo, moves - 1 - k);
        auto it = walked.find(now.undo);
        if (it == walked.end()) continue;
        const MapDump then = WithCoinsTaken(*it->second);
        EXPECT_EQ(now.rows, then.rows);
        EXPECT_EQ(now.defaults, then.defaults);
        EXPECT_EQ(std::make_pair(now.player.x, now.player.y), std::make_pair(then.player.x, then.player.y));
    }
    const MapDump& undone = run.dumps.back();
    EXPECT_EQ(undone.rows, WithCoinsTaken(start).rows);
    EXPECT_EQ(undone.defaults, WithCoinsTaken(start).defaults);
    EXPECT_NE(start.rows[kCoinRow][kCoinCol], undone.rows[kCoinRow][kCoinCol])
        << "the coins were there at the start";
    EXPECT_EQ(undone.player.Standing(), "");

    // Every tree the walk felled has lost its leaves; undone, every tree stands as at the start.
    const MapDump& last = run.dumps[kWalk.size() - 1];
    for (size_t t = 0; t < trees.size(); ++t) {
        const auto& [cell, path] = trees[t];
        SCOPED_TRACE(path);
        const NodeDump& axisBefore = run.prints[2 * t];
        const NodeDump& leavesBefore = run.prints[2 * t + 1];
        const NodeDump& leavesWalked = run.prints[2 * trees.size() + t];
        const NodeDump& axisAfter = run.prints[3 * trees.size() + 2 * t];
        const NodeDump& leavesAfter = run.prints[3 * trees.size() + 2 * t + 1];
        const bool standing = last.rows[cell.first][cell.second] == static_cast<int>(F::SmallTree);
        EXPECT_TRUE(leavesBefore.active);
        EXPECT_EQ(leavesWalked.active, standing);
        EXPECT_TRUE(leavesAfter.active);
        EXPECT_TRUE(Near(axisAfter.localPosition, axisBefore.localPosition, false));
        EXPECT_TRUE(Near(axisAfter.localEuler, axisBefore.localEuler, true));
        EXPECT_TRUE(Near(axisAfter.position, axisBefore.position, false));
    }
}

TEST_F(WalkthroughTest, ARestartBuildsTheMapAsThePlayerLeftIt) {
    const RunResult first = Play(ReadFile(kScripts + kRoute[0]));
    ASSERT_EQ(first.status, 0) << first.errors;
    ASSERT_GE(first.dumps.size(), 2u);
    const MapDump& left = first.dumps.back();
    ASSERT_NE(left.rows, first.dumps.front().rows) << "the script changes nothing";

    const RunResult second = Play("dump\n");
    ASSERT_EQ(second.status, 0) << second.errors;
    ASSERT_EQ(second.dumps.size(), 1u);
    const MapDump& rebuilt = second.dumps[0];
    EXPECT_EQ(rebuilt.rows, left.rows);
    EXPECT_EQ(rebuilt.player.map, left.player.map);
    EXPECT_EQ(std::make_pair(rebuilt.player.x, rebuilt.player.y),
              std::make_pair(left.player.x, left.player.y));
    EXPECT_EQ(rebuilt.undo, 0) << "a new run starts with no moves to undo";
}

}  // namespace
}  // namespace dw
