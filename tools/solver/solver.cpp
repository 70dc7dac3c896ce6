// Finds a shortest move list for a goal on the game's own rules, headless: from a saved state it
// tries every move, lets the move's tweens and timers run out at once, hashes the board and
// explores breadth-first. A state is reached again by undoing back to the common ancestor and
// replaying the rest; undo does not give back an item taken, so the solver puts taken items back
// itself when it undoes past their pickup.
//
//   solver --levels DIR [--data DIR] [--script FILE] GOAL [--max-states N] [--max-seconds S]
//          [--greedy] [--out FILE]
//   GOAL: --cell MAP ROW COL | --map MAP | --items MAP [--then-cell MAP ROW COL | --then-map MAP]
//
// --greedy takes the items one at a time, each by a shortest search, then heads for the goal.
// --script plays runner lines (key, wait, tap) first, to reach the state to solve from. Prints
// the solution as runner lines and one summary line; exit 0 when found, 1 when not, 2 on a bad
// command line.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/files.h"
#include "engine/frame_clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scene_manager.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "game/board/game_manager.h"
#include "game/board/map_controller.h"
#include "game/collection/bag_manager.h"
#include "game/player/player_manager.h"
#include "game/scenes/main_scene.h"
#include "game/screens/menu_manager.h"
#include "game/undo/command_manager.h"
#include "game/undo/undo_subject.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Goal {
    std::string itemsMap;  // every item of this map taken and its boxes opened (first), then:
    int itemsBelow = 0;    // with --greedy: fewer than this many left is enough for a stage
    std::string map;       // the player on this map
    int row = -1, col = -1;
};

// One move: a direction, and for a step onto a teleport pad the switch button then chosen.
struct Move {
    int direction = 0;  // PlayerDirection value
    std::string tapPath;
    std::vector<std::string> boxTaps;  // the box panel's buttons, tapped after the step
    double seconds = 0;                // how long the move took to open input again
};

// Where the player stood before a teleport, which has no move record.
struct PlayerSpot {
    MapController* map = nullptr;
    int x = 0, y = 0;
    size_t records = 0;  // the undo stack's size before the move
};

struct State {
    int parent = -1;
    Move move;
    int depth = 0;
};

bool IsItem(FloorType t) {
    return t == FloorType::Article || t == FloorType::DreamFragment;
}

bool IsActive(Node* n) {
    return n && n->activeInHierarchy();
}

// What an undo does not give back: the item cells before a move.
struct ItemCell {
    FloorInfo* cell;
    FloorType type, defaultType;
    Node* target;
    Node* pickup;
    bool pickupActive;
};

class Solver {
  public:
    GameManager* Gm() { return GameManager::Instance(); }
    PlayerManager* Pm() { return PlayerManager::Instance(); }

    std::vector<MapController*> Maps() {
        std::vector<MapController*> maps;
        for (auto& child : Gm()->levelParent->children())
            if (auto* mc = child->GetComponent<MapController>()) maps.push_back(mc);
        return maps;
    }

    MapController* MapNamed(const std::string& name) {
        for (MapController* mc : Maps())
            if (mc->mapName() == name) return mc;
        return nullptr;
    }

    // Runs the clock until the move has ended: input open again and the delayed save done.
    double Settle() {
        double waited = 0;
        for (int guard = 0; guard < 400; ++guard, waited += 0.25) {
            // The overview waits for a switch button once they show.
            if (Gm()->isDragScreen && !SwitchButtons().empty()) return waited;
            if (BoxPanelOpen()) return waited;
            if (Gm()->playerIsMove && !Gm()->isDragScreen) break;
            World::Get().Frame(0.25);
        }
        // Falls, rolls and the delayed save end within a second and a half.
        for (int k = 0; k < 3; ++k) World::Get().Frame(0.5);
        ++settles_;
        return waited;
    }

    MenuManager* Menu() { return MenuManager::Instance(); }

    bool BoxPanelOpen() {
        return Menu() && Menu()->boxTip && IsActive(Menu()->boxTip->node()) && !Gm()->playerIsMove;
    }

    int Keys() {
        if (!Menu()) return 0;
        const ArticleInfo* keys = BagManager::FindEntry(Menu()->bagData, ArticleType::Key);
        return keys ? keys->held : 0;
    }

    void TapButton(Node* n, std::vector<std::string>& taps) {
        taps.push_back(n->HierarchyPath());
        EventSystem::TapNode(n);
        for (int k = 0; k < 30; ++k) World::Get().Frame(0.1);
    }

    // A box bumped into: opened with a key when one is held, else the panel is closed.
    std::vector<std::string> AnswerBoxPanel() {
        std::vector<std::string> taps;
        if (!BoxPanelOpen()) return taps;
        Node* open = Menu()->boxUnused ? Menu()->boxUnused->Find("Open") : nullptr;
        auto* openButton = open ? open->GetComponent<Button>() : nullptr;
        if (IsActive(Menu()->boxUnused) && openButton && openButton->IsInteractable()) {
            TapButton(open, taps);
            if (Menu()->getBoxItem)
                if (Node* accept = Menu()->getBoxItem->node()->Find("Content/Accept"))
                    TapButton(accept, taps);
        } else {
            TapButton(Menu()->boxTip->node(), taps);
        }
        Settle();
        return taps;
    }

    std::vector<Node*> SwitchButtons() {
        std::vector<Node*> found;
        std::function<void(Node*)> visit = [&](Node* n) {
            if (!n->activeInHierarchy()) return;
            if (n->name() == "SwitchBtn")
                if (auto* b = n->GetComponent<Button>(); b && b->enabled() && b->IsInteractable())
                    found.push_back(n);
            for (auto& c : n->children()) visit(c.get());
        };
        visit(Gm()->levelParent);
        return found;
    }

    std::vector<ItemCell> ItemCells() {
        std::vector<ItemCell> items;
        keysStack_.push_back(Keys());
        // A first visit unlocks a map and its pads; undo does not lock it again.
        std::vector<bool> unlocked;
        for (MapController* mc : Maps())
            unlocked.push_back(mc->nowLevelData && mc->nowLevelData->levelIsUnlock);
        unlockStack_.push_back({unlocked, Gm()->allTransmits});
        for (MapController* mc : Maps())
            for (int i = 0; i < mc->x; ++i)
                for (int j = 0; j < mc->y; ++j) {
                    FloorInfo& c = mc->At(i, j);
                    if ((!IsItem(c.Type) && c.Type != FloorType::UnusedBox) || !c.Target) continue;
                    Node* pickup = c.Target->parent() ? c.Target->parent()->GetChild(0) : nullptr;
                    items.push_back(
                        {&c, c.Type, c.DefaultType, c.Target, pickup, pickup && pickup->activeSelf()});
                }
        return items;
    }

    // Applies a move; returns false when the rules took it without a record (nothing to undo).
    bool Apply(Move& m) {
        const size_t before = CommandManager::Instance()->commandStack.size();
        const uint64_t h0 = Hash();
        itemStack_.push_back(ItemCells());
        Pm()->RoleMove(static_cast<PlayerDirection>(m.direction));
        m.seconds = Settle();
        m.boxTaps = AnswerBoxPanel();
        ++applied_;
        const bool recorded =
            CommandManager::Instance()->commandStack.size() > before || Keys() != keysStack_.back();
        if (!recorded) {
            keysStack_.pop_back();
            unlockStack_.pop_back();
            if (Hash() != h0)
                std::cerr << "unrecorded change by move " << m.direction << " to " << Pm()->nowX << ","
                          << Pm()->nowY << "\n";
            itemStack_.pop_back();
            return false;
        }
        spotStack_.push_back({nullptr, 0, 0, before});
        if (!m.tapPath.empty()) Tap(m.tapPath);
        return true;
    }

    void Tap(const std::string& path) {
        spotStack_.back() = {Pm()->nowMap, Pm()->nowX, Pm()->nowY, spotStack_.back().records};
        if (Node* n = World::Get().FindByPath(path)) EventSystem::TapNode(n);
        Settle();
    }

    void Undo() {
        const PlayerSpot spot = spotStack_.back();
        spotStack_.pop_back();
        if (spot.map) {
            UndoSubject* player = Pm();
            player->SetCurrentMap(spot.map);
            player->RestorePlayerCell(spot.x, spot.y, nullptr);
        }
        auto& stack = CommandManager::Instance()->commandStack;
        while (stack.size() > spot.records && Gm()->playerIsMove) {
            CommandManager::Instance()->RevocationCommand();
            Settle();
        }
        if (Menu())
            if (ArticleInfo* keys = BagManager::FindEntry(Menu()->bagData, ArticleType::Key))
                keys->held = keysStack_.back();
        keysStack_.pop_back();
        const auto maps = Maps();
        for (size_t k = 0; k < maps.size() && k < unlockStack_.back().first.size(); ++k)
            if (maps[k]->nowLevelData) maps[k]->nowLevelData->levelIsUnlock = unlockStack_.back().first[k];
        Gm()->allTransmits = unlockStack_.back().second;
        unlockStack_.pop_back();
        for (const ItemCell& it : itemStack_.back()) {
            it.cell->Type = it.type;
            it.cell->DefaultType = it.defaultType;
            it.cell->Target = it.target;
            if (it.pickup) it.pickup->SetActive(it.pickupActive);
        }
        itemStack_.pop_back();
    }

    uint64_t Hash() {
        uint64_t h = 1469598103934665603ull;
        auto mix = [&h](uint64_t v) {
            h ^= v;
            h *= 1099511628211ull;
        };
        for (MapController* mc : Maps()) {
            for (const FloorInfo& c : mc->map) {
                mix(static_cast<uint64_t>(c.Type));
                mix(static_cast<uint64_t>(c.DefaultType));
            }
        }
        PlayerManager* pm = Pm();
        mix(reinterpret_cast<uintptr_t>(pm->nowMap));
        mix(static_cast<uint64_t>(pm->nowX));
        mix(static_cast<uint64_t>(pm->nowY));
        mix(pm->isStump | pm->isTrunk << 1 | pm->isRaft << 2 | pm->isHorizontalWaterTrunk << 3 |
            pm->isVerticalWaterTrunk << 4 | Gm()->isDragScreen << 5);
        return h;
    }

    int ItemsLeft(const std::string& map) {
        MapController* mc = MapNamed(map);
        int left = 0;
        if (mc)
            for (const FloorInfo& c : mc->map)
                if (IsItem(c.Type) || c.Type == FloorType::UnusedBox) ++left;
        return left;
    }

    bool Reached(const Goal& g) {
        if (g.itemsBelow > 0) return ItemsLeft(g.itemsMap) < g.itemsBelow && !Gm()->isDragScreen;
        if (!g.itemsMap.empty() && ItemsLeft(g.itemsMap) > 0) return false;
        if (Gm()->isDragScreen) return false;
        if (!g.map.empty() && (!Pm()->nowMap || Pm()->nowMap->mapName() != g.map)) return false;
        if (g.row >= 0 && (Pm()->nowX != g.row || Pm()->nowY != g.col)) return false;
        return true;
    }

    std::vector<Move> PathTo(int index) {
        std::vector<Move> path;
        for (int k = index; states_[k].parent >= 0; k = states_[k].parent) path.push_back(states_[k].move);
        return {path.rbegin(), path.rend()};
    }

    // From the state at the end of `current` to the one at the end of `target`.
    void Travel(std::vector<Move>& current, std::vector<Move> target) {
        size_t common = 0;
        while (common < current.size() && common < target.size() &&
               current[common].direction == target[common].direction &&
               current[common].tapPath == target[common].tapPath)
            ++common;
        while (current.size() > common) {
            Undo();
            current.pop_back();
        }
        for (size_t k = common; k < target.size(); ++k) {
            if (!Apply(target[k])) {
                std::cerr << "replay refused move " << target[k].direction << " at " << k << " path";
                for (auto& t : target) std::cerr << " " << t.direction << t.tapPath;
                std::cerr << " player " << Pm()->nowMap->mapName() << " " << Pm()->nowX << "," << Pm()->nowY
                          << " common " << common << " stack "
                          << CommandManager::Instance()->commandStack.size() << "\n";
                std::exit(3);
            }
            current.push_back(target[k]);
        }
    }

    int Solve(const Goal& goal, long maxStates, double maxSeconds, std::vector<Move>& solution) {
        const auto start = Clock::now();
        states_.push_back({});
        seen_[Hash()] = 0;
        if (Reached(goal)) return 0;
        std::vector<Move> current;
        for (size_t next = 0; next < states_.size(); ++next) {
            if (static_cast<long>(states_.size()) >= maxStates) break;
            if (std::chrono::duration<double>(Clock::now() - start).count() > maxSeconds) break;
            Travel(current, PathTo(static_cast<int>(next)));
            for (int d = 1; d <= 4; ++d) {
                Move step{d, "", {}};
                if (!Apply(step)) continue;  // refused: nothing changed
                std::vector<Move> moves{step};
                if (Gm()->isDragScreen) {
                    // On a pad: one move per switch button. The first is tapped now, the others
                    // after undoing back to the pad.
                    moves.clear();
                    for (Node* b : SwitchButtons()) moves.push_back({d, b->HierarchyPath(), {}});
                    if (moves.empty()) {
                        ++unrecorded_;
                        continue;
                    }
                    Tap(moves[0].tapPath);
                }
                for (size_t k = 0; k < moves.size(); ++k) {
                    if (k > 0) Apply(moves[k]);
                    const uint64_t h = Hash();
                    if (!seen_.count(h)) {
                        seen_[h] = static_cast<int>(states_.size());
                        states_.push_back({static_cast<int>(next), moves[k], states_[next].depth + 1});
                        if (Reached(goal)) {
                            solution = PathTo(static_cast<int>(states_.size()) - 1);
                            return static_cast<int>(states_.size()) - 1;
                        }
                    }
                    Undo();
                }
            }
        }
        return -1;
    }

    size_t StateCount() const { return states_.size(); }
    long applied_ = 0, settles_ = 0, unrecorded_ = 0;

  private:
    std::vector<State> states_;
    std::unordered_map<uint64_t, int> seen_;
    std::vector<std::vector<ItemCell>> itemStack_;
    std::vector<PlayerSpot> spotStack_;
    std::vector<int> keysStack_;
    std::vector<std::pair<std::vector<bool>, std::vector<Node*>>> unlockStack_;
};

const char* kKeys[] = {"", "W", "S", "A", "D"};

// Plays the runner's key, wait and tap lines.
bool PlayScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string verb, arg;
        words >> verb >> arg;
        if (verb == "key") {
            static const std::unordered_map<std::string, Key> keys = {
                {"W", Key::W}, {"A", Key::A}, {"S", Key::S}, {"D", Key::D}, {"Z", Key::Z}, {"R", Key::R}};
            auto it = keys.find(arg);
            if (it == keys.end()) continue;
            Input::PressKey(it->second);
            World::Get().Frame(Time::kFixedFrame);
            Input::ReleaseKey(it->second);
        } else if (verb == "wait") {
            const int frames = static_cast<int>(std::atof(arg.c_str()) * 60 + 0.5);
            for (int k = 0; k < frames; ++k) World::Get().Frame(Time::kFixedFrame);
        } else if (verb == "tap") {
            if (Node* n = World::Get().FindByPath(arg)) EventSystem::TapNode(n);
            World::Get().Frame(Time::kFixedFrame);
        }
    }
    return true;
}

int Usage() {
    std::cerr << "usage: solver --levels DIR [--data DIR] [--script FILE] (--cell MAP ROW COL | --map MAP | "
                 "--items MAP [--then-cell MAP ROW COL | --then-map MAP]) [--max-states N] [--max-seconds S] "
                 "[--greedy] [--out FILE]\n";
    return 2;
}

}  // namespace
}  // namespace dw

int main(int argc, char** argv) {
    using namespace dw;
    std::string levels, data, script, out;
    Goal goal;
    long maxStates = 200000;
    bool greedy = false;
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
    const bool ownData = data.empty();
    if (ownData) {
        char pattern[] = "/tmp/driftwood-solver-XXXXXX";
        if (!mkdtemp(pattern)) return 2;
        data = pattern;
    }
    Log::SetSink([](std::string_view level, std::string_view message) {
        if (level == "error") std::cerr << "game error: " << message << "\n";
    });
    DataFolder::Set(data);
    Random::InitState(7);
    Time::SetFixedStep(true);
    Resources::SetRoot(DRIFTWOOD_ASSETS);
    MainSceneSettings::levelsFolder = levels;
    RegisterMainScene();
    SceneManager::LoadScene("Main");
    World::Get().Frame(Time::kFixedFrame);
    World::Get().Frame(Time::kFixedFrame);
    if (!GameManager::Instance() || !PlayerManager::Instance()) {
        std::cerr << "the main scene did not load\n";
        return 2;
    }
    if (!script.empty() && !PlayScript(script)) {
        std::cerr << "cannot read " << script << "\n";
        return 2;
    }
    std::vector<Move> solution;
    const auto start = std::chrono::steady_clock::now();
    size_t explored = 0;
    long applied = 0;
    int found = 0;
    // Greedy: one breadth-first search per item, nearest first, then one for the rest of the goal.
    // Each stage is shortest; the whole is not, but far fewer states are needed.
    for (int stage = 0; found >= 0; ++stage) {
        Solver solver;
        solver.Settle();
        Goal g = goal;
        const int left = goal.itemsMap.empty() ? 0 : solver.ItemsLeft(goal.itemsMap);
        const bool itemStage = greedy && left > 0;
        if (itemStage) {
            g.itemsBelow = left;
            g.map.clear();
            g.row = -1;
        }
        const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::vector<Move> part;
        found = solver.Solve(g, maxStates, maxSeconds - spent, part);
        explored += solver.StateCount();
        applied += solver.applied_;
        solution.insert(solution.end(), part.begin(), part.end());
        World::Get().Frame(Time::kFixedFrame);
        if (!itemStage) break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ostringstream lines;
    for (const Move& m : solution) {
        // A raft ride keeps input closed for a while; the script waits it out.
        lines << "key " << kKeys[m.direction] << "\nwait " << (m.seconds > 0.9 ? m.seconds + 1.2 : 1.2)
              << "\n";
        for (const std::string& tap : m.boxTaps) lines << "tap " << tap << "\nwait 3\n";
        if (!m.tapPath.empty()) lines << "tap " << m.tapPath << "\nwait 1.5\n";
    }
    if (!out.empty())
        std::ofstream(out) << lines.str();
    else
        std::cout << lines.str();
    std::fprintf(stderr, "%s: %zu states explored, %ld moves played, %.2f s, %.0f states/s, %s\n",
                 found >= 0 ? "solved" : "no solution within the budget", explored, applied, seconds,
                 seconds > 0 ? explored / seconds : 0.0,
                 found >= 0 ? (std::to_string(solution.size()) + " moves").c_str() : "-");
    World::Get().Clear();
    if (ownData) fs::remove_all(data);
    return found >= 0 ? 0 : 1;
}
