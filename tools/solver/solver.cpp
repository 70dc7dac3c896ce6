// Finds a shortest move list for a goal on the game's own rules, headless: from a saved state it
// tries every move, lets the move's tweens and timers run out at once, hashes the board and
// explores breadth-first. States are reached again by swapping in what each move changed
// (board_state.h), not by undoing and replaying, and nothing is saved while it searches.
//
//   solver --levels DIR [--data DIR] [--script FILE] GOAL [--max-states N] [--max-seconds S]
//          [--greedy] [--thorough] [--out FILE]
//   GOAL: --cell MAP ROW COL | --map MAP | --items MAP [--then-cell MAP ROW COL | --then-map MAP]
//
// --data plays on the save in DIR (read only: the solver writes nothing there); without it a
// new game. --script plays runner lines (key, wait, tap) first, to reach the state to solve
// from. The budget: --max-states (default 1,000,000; each state kept takes about 0.7 KB) and
// --max-seconds (default 120). --greedy takes the items one at a time, each by a shortest
// search, then heads for the goal. --thorough compares every map's cells after each move, not
// only the player's maps before and after it, and reports cells changed elsewhere (a check for
// new rules). Prints the solution as runner lines (or writes it to --out) and one summary line
// with the states explored per second; exit 0 when found, 1 when not ("no solution: every
// reachable state explored" when none exists, "no solution within the budget" otherwise), 2 on
// a bad command line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/world.h"
#include "headless_play.h"
#include "search.h"

namespace {

using namespace dw;
namespace fs = std::filesystem;

int Usage() {
    std::cerr << "usage: solver --levels DIR [--data DIR] [--script FILE] (--cell MAP ROW COL | --map MAP | "
                 "--items MAP [--then-cell MAP ROW COL | --then-map MAP]) [--max-states N] [--max-seconds S] "
                 "[--greedy] [--thorough] [--out FILE]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string levels, data, script, out;
    Goal goal;
    long maxStates = 1000000;
    bool greedy = false, thorough = false;
    double maxSeconds = 120;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto need = [&](int n) { return i + n < argc; };
        if (a == "--levels" && need(1))
            levels = argv[++i];
        else if (a == "--data" && need(1))
            data = argv[++i];
        else if (a == "--script" && need(1))
            script = argv[++i];
        else if (a == "--out" && need(1))
            out = argv[++i];
        else if (a == "--max-states" && need(1))
            maxStates = std::atol(argv[++i]);
        else if (a == "--max-seconds" && need(1))
            maxSeconds = std::atof(argv[++i]);
        else if (a == "--items" && need(1))
            goal.itemsMap = argv[++i];
        else if (a == "--greedy")
            greedy = true;
        else if (a == "--thorough")
            thorough = true;
        else if ((a == "--map" || a == "--then-map") && need(1))
            goal.map = argv[++i];
        else if ((a == "--cell" || a == "--then-cell") && need(3)) {
            goal.map = argv[++i];
            goal.row = std::atoi(argv[++i]);
            goal.col = std::atoi(argv[++i]);
        } else
            return Usage();
    }
    if (levels.empty() || (goal.map.empty() && goal.itemsMap.empty())) return Usage();
    if (!fs::is_regular_file(fs::path(levels) / "levels.json")) {
        std::cerr << "no level list at " << (fs::path(levels) / "levels.json").string() << "\n";
        return 2;
    }
    const bool ownData = data.empty();
    if (ownData) {
        char pattern[] = "/tmp/driftwood-solver-XXXXXX";
        if (!mkdtemp(pattern)) return 2;
        data = pattern;
    }
    Log::SetSink([](std::string_view level, std::string_view message) {
        if (level == "error") std::cerr << "game error: " << message << "\n";
    });
    int status = 2;
    if (!headless::StartMainScene(levels, data)) {
        std::cerr << "the main scene did not load\n";
    } else if (!script.empty() && !headless::PlayScript(script)) {
        std::cerr << "cannot read " << script << "\n";
    } else {
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        auto elapsed = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        std::vector<Move> solution;
        size_t explored = 0;
        long played = 0, farChanges = 0;
        bool drawsFollowed = true;
        SearchResult r;
        // Greedy: one breadth-first search per item, nearest first, then one for the rest of the
        // goal. Each stage is shortest; the whole is not, but far fewer states are needed.
        for (;;) {
            Goal g = goal;
            const int left = goal.itemsMap.empty() ? 0 : Search::ItemsLeft(goal.itemsMap);
            const bool itemStage = greedy && left > 0;
            if (itemStage) {
                g.itemsBelow = left;
                g.map.clear();
                g.row = -1;
            }
            Search search;
            search.SetThorough(thorough);
            r = search.Solve(g, maxStates, maxSeconds - elapsed());
            explored += r.explored;
            played += r.played;
            farChanges += r.farChanges;
            drawsFollowed = drawsFollowed && r.drawsFollowed;
            solution.insert(solution.end(), r.moves.begin(), r.moves.end());
            if (!r.found || !itemStage) break;
        }
        const double seconds = elapsed();
        const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        if (!out.empty())
            std::ofstream(out) << SolutionScript(solution);
        else
            std::cout << SolutionScript(solution);
        const char* verdict = r.found       ? "solved"
                              : r.exhausted ? "no solution: every reachable state explored"
                                            : "no solution within the budget";
        // The CPU time tells the search's own speed on a machine busy with other work.
        std::fprintf(stderr,
                     "%s: %zu states explored, %ld moves played, %.2f s, %.0f states/s, %s, %.2f s CPU\n",
                     verdict, explored, played, seconds, seconds > 0 ? explored / seconds : 0.0,
                     r.found ? (std::to_string(solution.size()) + " moves").c_str() : "-", cpu);
        if (farChanges > 0)
            std::fprintf(
                stderr,
                "warning: %ld cells changed on maps the player was on neither before nor after the move\n",
                farChanges);
        if (!drawsFollowed)
            std::fprintf(
                stderr,
                "warning: the random numbers were not followed: box rewards may differ from a replay's\n");
        status = r.found ? 0 : 1;
    }
    World::Get().Clear();
    if (ownData) fs::remove_all(data);
    return status;
}
