// Breadth-first search over the game's own rules: from the live state it tries every move,
// settles it, hashes the result and keeps the states not seen before, until a goal is reached
// or the budget is spent. States are reached through the deltas of board_state.h.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "board_state.h"

namespace dw {

struct Goal {
    std::string itemsMap;  // every item of this map taken and its boxes opened (first), then:
    int itemsBelow = 0;    // when above 0: fewer than this many items left is enough
    std::string map;       // the player on this map
    int row = -1, col = -1;
};

// One move: a direction, then the taps it stopped at (a box's panel, or the teleport overview's
// switch button), each with the seconds it took to settle.
struct Move {
    int direction = 0;  // PlayerDirection value
    double seconds = 0;
    std::vector<std::pair<std::string, double>> taps;
};

struct SearchResult {
    bool found = false;
    bool exhausted = false;  // every reachable state was explored: no solution exists
    std::vector<Move> moves;
    size_t explored = 0;        // states kept
    long played = 0;            // moves played
    long farChanges = 0;        // with SetThorough: cells changed off the player's maps
    bool drawsFollowed = true;  // see BoardState::drawsFollowed
};

// The moves as runner lines: each key, tap and box answer followed by a wait long enough for it
// to settle in the frame loop.
std::string SolutionScript(const std::vector<Move>& moves);

class Search {
  public:
    // Searches from the live state; on success the live state is the goal state found,
    // otherwise it is the start state again.
    SearchResult Solve(const Goal& goal, long maxStates, double maxSeconds);
    // See BoardState::SetThorough; the count lands in SearchResult::farChanges.
    void SetThorough(bool on) { board_.SetThorough(on); }

    static bool Reached(const Goal& goal);
    static int ItemsLeft(const std::string& map);

  private:
    struct State {
        int parent = -1;
        int depth = 0;
        int move = -1;  // index into moves_
        BoardState::Delta delta;
    };

    // Plays the move's direction and every tap it stops at; the teleport button `tap` when
    // given. Returns the move as played.
    Move Play(int direction, const std::string& tap);
    // Keeps the live state as a child of `parent` when it is new; then takes the board back.
    void Consider(int parent, Move&& move, const Goal& goal);
    void Expand(int index, const Goal& goal);
    void TravelTo(int index);
    std::vector<Move> PathTo(int index) const;

    BoardState board_;
    std::vector<State> states_;
    std::vector<Move> moves_;
    std::unordered_map<uint64_t, int> seen_;
    int at_ = 0;
    int found_ = -1;
    long played_ = 0;
};

}  // namespace dw
