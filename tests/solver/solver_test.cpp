// The solver on the fixture tests/fixtures/solver: Spit, where a tree felled into the water is
// the bridge to a key and a rock-walled pocket cannot be reached, and Islet across Spit's east
// edge with three coins; and on tests/fixtures/vault, a field of two keys and two boxes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/game_commands.h"
#include "board_state.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/save_writer.h"
#include "engine/world.h"
#include "game/board/game_manager.h"
#include "game/board/map_controller.h"
#include "game/persistence/local_data.h"
#include "game/player/player_manager.h"
#include "game/screens/menu_manager.h"
#include "headless_play.h"
#include "search.h"

namespace dw {
namespace {

class SolverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/driftwood-solver-test-XXXXXX";
        data_ = mkdtemp(pattern);
        Log::SetSink([](std::string_view, std::string_view) {});
        DataFolder::Set(data_);
        LocalData::GetGameCount();
        ASSERT_TRUE(headless::StartMainScene(std::string(DRIFTWOOD_FIXTURES) + fixture_, data_));
    }
    void TearDown() override {
        World::Get().Clear();
        SaveWriter::SetEnabled(true);
        Log::SetSink(nullptr);
        DataFolder::Set("");
        std::filesystem::remove_all(data_);
    }

    // Both maps and the player, as the runner's dump prints them.
    static std::string Dump() { return DumpMap("Spit").value_or("") + DumpMap("Islet").value_or(""); }
    // The same without the undo count: a state reached by a delta has no move records.
    static std::string DumpWithoutUndo() {
        return std::regex_replace(Dump(), std::regex(R"(, "undo": \d+)"), "");
    }
    // Every node of the maps and the player in tree order: name, local pose to the bit, active
    // flag, parent.
    static std::string Poses() {
        std::string out;
        auto visit = [&out](auto&& self, const Node* n) -> void {
            const Vec3 p = n->localPosition(), s = n->localScale();
            const Quat q = n->localRotation();
            char line[256];
            std::snprintf(line, sizeof line, "%s %a %a %a %a %a %a %a %a %a %a %d %s\n", n->name().c_str(),
                          p.x, p.y, p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z, n->activeSelf(),
                          n->parent() ? n->parent()->name().c_str() : "-");
            out += line;
            for (auto& c : n->children()) self(self, c.get());
        };
        visit(visit, GameManager::Instance()->levelParent);
        visit(visit, PlayerManager::Instance()->node());
        return out;
    }
    // The moves played as runner lines, frame by frame, from a new game.
    bool ReplayFromNewGame(const std::vector<Move>& moves) {
        const std::string lines = SolutionScript(moves);
        TearDown();
        SetUp();
        const std::string script = data_ + "/solution.txt";
        std::ofstream(script) << lines;
        return headless::PlayScript(script);
    }
    static void Step(PlayerDirection d) {
        PlayerManager::Instance()->RoleMove(d);
        headless::Settle();
    }

    std::string data_;
    std::string fixture_ = "/solver";
};

using D = PlayerDirection;

TEST_F(SolverTest, FindsShortestSolutionsThatTheFrameLoopReplays) {
    struct Case {
        Goal goal;
        size_t length;
    };
    // Lower bounds by hand: the key is 6 steps away and the bridge costs one push that does not
    // move the player; Islet's coins lie 11 steps east and 1 south of the start.
    const std::vector<Case> cases = {
        {{"Spit", 0, "", -1, -1}, 7},
        {{"Islet", 0, "", -1, -1}, 12},
        {{"", 0, "Islet", -1, -1}, 11},
        {{"", 0, "Spit", 2, 5}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goal.itemsMap + c.goal.map);
        TearDown();
        SetUp();
        Search search;
        const SearchResult r = search.Solve(c.goal, 100000, 60);
        ASSERT_TRUE(r.found);
        EXPECT_EQ(r.moves.size(), c.length);
        EXPECT_TRUE(Search::Reached(c.goal)) << "the live state is the goal state found";

        ASSERT_TRUE(ReplayFromNewGame(r.moves));
        EXPECT_TRUE(Search::Reached(c.goal));
    }
}

TEST_F(SolverTest, AGoalNoMoveReachesIsReportedAsNone) {
    const Goal pocket{"", 0, "Spit", 3, 7};
    const std::string start = Dump();
    {
        Search search;
        const SearchResult r = search.Solve(pocket, 100000, 60);
        EXPECT_FALSE(r.found);
        EXPECT_TRUE(r.exhausted) << "every reachable state was explored";
        EXPECT_TRUE(r.moves.empty());
        EXPECT_GT(r.explored, 50u);
    }
    EXPECT_EQ(Dump(), start) << "the search leaves the start state live";
    Search search;
    const SearchResult r = search.Solve(pocket, 10, 60);
    EXPECT_FALSE(r.found);
    EXPECT_FALSE(r.exhausted) << "the budget ran out first";
    EXPECT_LE(r.explored, 13u);
}

TEST_F(SolverTest, ADeltaTakesTheBoardBackAndForthExactly) {
    BoardState board;
    board.Track();
    const std::string startDump = Dump(), startPoses = Poses();
    const int startKeys = headless::Keys();
    // The tree into the water, over the bridge, the key, and across to Islet's coins.
    for (D d : {D::Right, D::Right, D::Right, D::Right, D::Right, D::Down, D::Right, D::Right, D::Right,
                D::Right, D::Right, D::Right})
        Step(d);
    ASSERT_EQ(PlayerManager::Instance()->nowMap->mapName(), "Islet");
    const std::string afterDump = DumpWithoutUndo(), afterPoses = Poses();
    const int afterKeys = headless::Keys();
    ASSERT_NE(Dump(), startDump);
    EXPECT_EQ(afterKeys, startKeys + 1);

    BoardState::Delta delta = board.TakeChanges();
    EXPECT_FALSE(delta.empty());
    EXPECT_EQ(Dump(), startDump);
    EXPECT_EQ(Poses(), startPoses);
    EXPECT_EQ(headless::Keys(), startKeys);
    EXPECT_TRUE(board.TakeChanges().empty()) << "nothing differs from the base any more";

    board.Swap(delta);
    EXPECT_EQ(DumpWithoutUndo(), afterDump);
    EXPECT_EQ(Poses(), afterPoses);
    EXPECT_EQ(headless::Keys(), afterKeys);
    EXPECT_TRUE(board.TakeChanges().empty());

    // Back and forth once more; then the restored state plays on like the original.
    board.Swap(delta);
    EXPECT_EQ(Dump(), startDump);
    board.Swap(delta);
    Step(D::Left);
    Step(D::Left);
    const std::string restoredOn = DumpWithoutUndo(), restoredPoses = Poses();

    TearDown();
    SetUp();
    for (D d : {D::Right, D::Right, D::Right, D::Right, D::Right, D::Down, D::Right, D::Right, D::Right,
                D::Right, D::Right, D::Right, D::Left, D::Left})
        Step(d);
    EXPECT_EQ(DumpWithoutUndo(), restoredOn);
    EXPECT_EQ(Poses(), restoredPoses);
}

class BoxSolverTest : public SolverTest {
  protected:
    BoxSolverTest() { fixture_ = "/vault"; }
    // The bag and the skins as the player's screens show them: each entry and its count.
    static std::string Collection() {
        const MenuManager* menu = MenuManager::Instance();
        std::string out;
        for (const ArticleInfo& a : menu->bagData.bagContents)
            out += std::to_string(static_cast<int>(a.id)) + "x" + std::to_string(a.held) + " ";
        for (const SkinInfo& skin : menu->skinData.skinInfos)
            if (skin.isUnlock) out += "skin" + std::to_string(skin.id) + " ";
        return out;
    }
};

// Every box opened on the way draws its rewards from the game's random numbers. The search
// opens the boxes on many paths before it finds its shortest; the bag it ends with must still
// be the one its moves give when played from the start.
TEST_F(BoxSolverTest, TheBagASolutionEndsWithIsTheOneItsMovesGive) {
    const Goal goal{"Vault", 0, "", -1, -1};
    Search search;
    const SearchResult r = search.Solve(goal, 100000, 60);
    ASSERT_TRUE(r.found);
    EXPECT_TRUE(r.drawsFollowed);
    EXPECT_GT(r.explored, 100u) << "many states, many boxes opened";
    const std::string solved = Collection();
    ASSERT_NE(solved.find(std::to_string(static_cast<int>(ArticleType::Bed)) + "x1"), std::string::npos);

    ASSERT_TRUE(ReplayFromNewGame(r.moves));
    ASSERT_TRUE(Search::Reached(goal));
    EXPECT_EQ(Collection(), solved);
}

}  // namespace
}  // namespace dw
