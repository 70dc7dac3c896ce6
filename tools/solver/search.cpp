/*
 * Searches breadth first for a goal by playing moves in the live scene. Solve expands states in
 * the order they were added: TravelTo makes a state live, Expand plays the four directions from
 * it, and Consider keeps each new result as a delta from its parent before the board returns to
 * that parent. States and moves refer to each other by index, and at_ must name the state that is
 * live whenever TravelTo starts.
 */
#include "search.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>

#include "engine/node.h"
#include "game/board/game_manager.h"
#include "game/board/map_controller.h"
#include "game/player/player_manager.h"
#include "headless_play.h"

namespace dw {

namespace {

bool IsItem(FloorType t) {
    return t == FloorType::Article || t == FloorType::DreamFragment || t == FloorType::UnusedBox;
}

// The runner's wait after a line: at least `least`, and long enough for it to settle.
double WaitFor(double settled, double least) {
    // A move settled in 1.13 seconds gives 1.23, rounded up to 1.3; one settled in 0.4 gives 0.5,
    // so a least wait of 1.2 wins.
    return std::max(least, std::ceil((settled + 0.1) * 10.0) / 10.0);
}

}  // namespace

std::string SolutionScript(const std::vector<Move>& moves) {
    // Indexed by the move's direction, 1 to 4; slot 0 only fills the gap.
    static const char* const kKeys[] = {"", "W", "S", "A", "D"};
    std::ostringstream lines;
    for (const Move& m : moves) {
        lines << "key " << kKeys[m.direction] << "\nwait " << WaitFor(m.seconds, 1.2) << "\n";
        for (const auto& [tap, seconds] : m.taps)
            lines << "tap " << tap << "\nwait " << WaitFor(seconds, 1.5) << "\n";
    }
    return lines.str();
}

// A map that cannot be found counts as having no items.
int Search::ItemsLeft(const std::string& map) {
    const GameManager* gm = GameManager::Instance();
    const MapController* mc = gm ? gm->FindMap(map) : nullptr;
    if (!mc) return 0;
    return static_cast<int>(
        std::count_if(mc->map.begin(), mc->map.end(), [](const FloorInfo& c) { return IsItem(c.Type); }));
}

// A positive itemsBelow decides alone: with 3, two items left is enough. Otherwise every condition
// that is set must hold, and a negative row leaves the cell open.
bool Search::Reached(const Goal& g) {
    const PlayerManager* pm = PlayerManager::Instance();
    if (GameManager::Instance()->isDragScreen) return false;
    if (g.itemsBelow > 0) return ItemsLeft(g.itemsMap) < g.itemsBelow;
    if (!g.itemsMap.empty() && ItemsLeft(g.itemsMap) > 0) return false;
    if (!g.map.empty() && (!pm->nowMap || pm->nowMap->mapName() != g.map)) return false;
    if (g.row >= 0 && (pm->nowX != g.row || pm->nowY != g.col)) return false;
    return true;
}

// Expects a settled scene with the parent state live. The tap is made only if the move really
// opened the overview.
Move Search::Play(int direction, const std::string& tap) {
    Move m;
    m.direction = direction;
    PlayerManager::Instance()->RoleMove(static_cast<PlayerDirection>(direction));
    m.seconds = headless::Settle();
    ++played_;
    m.taps = headless::AnswerBoxPanel();
    if (!tap.empty() && GameManager::Instance()->isDragScreen)
        m.taps.push_back({tap, headless::TapAndSettle(tap)});
    return m;
}

void Search::Consider(int parent, Move&& move, const Goal& goal) {
    // Has to be read before TakeChanges, which puts the parent's values back into the scene.
    const bool reached = Reached(goal);
    BoardState::Delta delta = board_.TakeChanges();
    const uint64_t h = board_.HashOf(delta);
    // The value stored is the index the state is about to get. A move that changed nothing hashes
    // like its parent and is dropped here, as is any other way into a known state.
    if (!seen_.emplace(h, static_cast<int>(states_.size())).second) return;
    State s;
    s.parent = parent;
    s.depth = states_[static_cast<size_t>(parent)].depth + 1;
    s.move = static_cast<int>(moves_.size());
    s.delta = std::move(delta);
    // Every kept state holds its delta until the next search, so spare capacity would add up.
    s.delta.nodes.shrink_to_fit();
    s.delta.cells.shrink_to_fit();
    moves_.push_back(std::move(move));
    states_.push_back(std::move(s));
    if (reached && found_ < 0) found_ = static_cast<int>(states_.size()) - 1;
}

void Search::Expand(int index, const Goal& goal) {
    for (int d = 1; d <= 4 && found_ < 0; ++d) {
        Move m = Play(d, "");
        if (!GameManager::Instance()->isDragScreen) {
            Consider(index, std::move(m), goal);
            continue;
        }
        // On a pad, one move per switch button; each is played again from the start.
        std::vector<std::string> buttons;
        // Kept as paths and gathered while the overview is still open, since the next call closes
        // it by restoring the parent.
        for (Node* b : headless::SwitchButtons()) buttons.push_back(b->HierarchyPath());
        // Only the return to the parent matters here; the changes themselves are thrown away.
        board_.TakeChanges();
        for (const std::string& button : buttons) {
            if (found_ >= 0) break;
            Move t = Play(d, button);
            Consider(index, std::move(t), goal);
        }
    }
}

// Climbs to the common ancestor, then descends to the target. Deltas on the path from the root to
// the live state hold the parent's values and all others hold the child's, so one Swap crosses an
// edge either way and flips its role. Skipping or repeating one would mix two states.
void Search::TravelTo(int index) {
    std::vector<int> down;
    int a = at_, b = index;
    auto depth = [this](int k) { return states_[static_cast<size_t>(k)].depth; };
    auto up = [this](int& k) {
        State& s = states_[static_cast<size_t>(k)];
        board_.Swap(s.delta);
        k = s.parent;
    };
    while (depth(a) > depth(b)) up(a);
    while (depth(b) > depth(a)) {
        down.push_back(b);
        b = states_[static_cast<size_t>(b)].parent;
    }
    while (a != b) {
        up(a);
        down.push_back(b);
        b = states_[static_cast<size_t>(b)].parent;
    }
    // The descent was collected from the target upwards, so it is crossed in reverse, parents
    // first.
    for (auto it = down.rbegin(); it != down.rend(); ++it)
        board_.Swap(states_[static_cast<size_t>(*it)].delta);
    at_ = index;
}

// Follows parents up to the state with a negative parent, which no move led to, then turns the
// list round.
std::vector<Move> Search::PathTo(int index) const {
    std::vector<Move> path;
    for (int k = index; states_[static_cast<size_t>(k)].parent >= 0;
         k = states_[static_cast<size_t>(k)].parent)
        path.push_back(moves_[static_cast<size_t>(states_[static_cast<size_t>(k)].move)]);
    std::reverse(path.begin(), path.end());
    return path;
}

SearchResult Search::Solve(const Goal& goal, long maxStates, double maxSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // Settling comes before Track so that motion still running is not taken for part of the first
    // move.
    headless::Settle();
    headless::PauseDecoration();
    board_.Track();
    states_.clear();
    states_.emplace_back();
    moves_.clear();
    seen_.clear();
    // The start is known from the outset, so moves leading back to it are dropped.
    seen_[board_.HashOf({})] = 0;
    at_ = 0;
    found_ = Reached(goal) ? 0 : -1;
    played_ = 0;
    size_t next = 0;
    for (; found_ < 0 && next < states_.size(); ++next) {
        // Limits are tested between expansions, so one expansion can pass them; the time is looked
        // at once every 64 states.
        if (static_cast<long>(states_.size()) >= maxStates) break;
        if ((next & 63) == 0 && std::chrono::duration<double>(Clock::now() - start).count() > maxSeconds)
            break;
        TravelTo(static_cast<int>(next));
        Expand(static_cast<int>(next), goal);
    }
    SearchResult r;
    r.explored = states_.size();
    r.played = played_;
    r.farChanges = board_.farChanges();
    r.drawsFollowed = board_.drawsFollowed();
    r.found = found_ >= 0;
    // True only when no state was left to expand, not when a limit stopped the loop.
    r.exhausted = !r.found && next >= states_.size();
    if (r.found) {
        r.moves = PathTo(found_);
        // The scene is left standing in the goal state, or back at the start when none was found.
        TravelTo(found_);
    } else {
        TravelTo(0);
    }
    return r;
}

}  // namespace dw
