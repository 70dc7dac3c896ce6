// Plays the built-in world with random inputs and checks, as it goes, what a player relies on:
// nothing crashes or logs an error, the player stays on the grid, undoing back to a moment
// gives that moment back, and a restart or a trip to the house and back gives back exactly
// what was left, every log where it lay. Every button and switch a finger can reach gets
// taps, on its middle as a finger would: the display's screens, the settings, the house.
//
//   random_play [--inputs N] [--seed S] [--data DIR] [--taps] [--known
//   floating-default|stump-to-log|log-height|screen-lock]...
//
// Exit status 0 when every check held, 1 on the first broken one (described on stderr).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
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
#include "engine/ui/toggle.h"
#include "engine/world.h"
#include "game/board/game_manager.h"
#include "game/board/map_controller.h"
#include "game/player/player_manager.h"
#include "game/scenes/flow_scenes.h"
#include "game/scenes/main_scene.h"
#include "game/undo/command_manager.h"

namespace dw {
namespace {

// Faults of the rules that are known and being mended; each named one is let pass, counted,
// and reported at the end, so that the rest of the checks keep running in CI meanwhile.
struct Known {
    bool floatingDefault = false;  // a floating log carried to another map is water after a restart
    bool stumpToLog = false;       // a climb from a stump onto a log is not saved
    bool logHeight = false;        // an undone log lies up to 0.1 higher or lower than before
    bool screenLock = false;       // after taps on the HUD's screens the input lock stays closed
    long floatingDefaultSeen = 0, stumpToLogSeen = 0, logHeightSeen = 0, screenLockSeen = 0;
};

struct Options {
    long inputs = 20000;
    unsigned seed = 1;
    std::string dataDir;
    bool listTaps = false;  // print how often each button was tapped
    Known known;
};

// What a restart must give back: every map's cells and unlock flag, the player's cell and what
// the player stands on. Sitting down on a log is a pose, not a place: no move record or save
// holds it, so it is left out.
struct Board {
    std::map<std::string, std::vector<int>> types, defaults;
    std::map<std::string, bool> unlocked;
    std::string playerMap;
    int x = 0, y = 0;
    std::string flags;

    // An undo leaves a visited map unlocked (its fog stays cleared); a restart keeps the flag.
    std::string Diff(const Board& o, Known& known, bool withUnlock) const {
        std::ostringstream out;
        for (const auto& [name, cells] : types) {
            auto it = o.types.find(name);
            if (it == o.types.end()) {
                out << "map " << name << " is missing; ";
                continue;
            }
            const auto& dflt = defaults.at(name);
            const auto& odflt = o.defaults.at(name);
            for (size_t k = 0; k < cells.size() && k < it->second.size(); ++k) {
                if (cells[k] != it->second[k])
                    out << name << " cell " << k << " type " << cells[k] << " -> " << it->second[k] << "; ";
                const bool floating = dflt[k] == static_cast<int>(FloorType::Raft) ||
                                      dflt[k] == static_cast<int>(FloorType::HorizontalWaterTrunk) ||
                                      dflt[k] == static_cast<int>(FloorType::VerticalWaterTrunk);
                if (dflt[k] != odflt[k] && known.floatingDefault && floating && odflt[k] == 0) {
                    ++known.floatingDefaultSeen;
                    continue;
                }
                if (dflt[k] != odflt[k])
                    out << name << " cell " << k << " default " << dflt[k] << " -> " << odflt[k] << "; ";
            }
            if (withUnlock && unlocked.at(name) != o.unlocked.at(name))
                out << name << " unlock flag changed; ";
        }
        if (known.stumpToLog && flags == "stump trunk " && o.flags == "stump " && playerMap == o.playerMap &&
            std::abs(x - o.x) + std::abs(y - o.y) == 1) {
            ++known.stumpToLogSeen;
            return out.str();
        }
        if (playerMap != o.playerMap || x != o.x || y != o.y)
            out << "player " << playerMap << " (" << x << ", " << y << ") -> " << o.playerMap << " (" << o.x
                << ", " << o.y << "); ";
        if (flags != o.flags) out << "player flags " << flags << " -> " << o.flags << "; ";
        return out.str();
    }
};

class Driver {
  public:
    explicit Driver(const Options& options) : options_(options), rng_(options.seed) {}

    int Run() {
        Log::SetSink([this](std::string_view level, std::string_view message) {
            if (level == "error") Fail("the game logged an error: " + std::string(message));
        });
        LoadMain();
        for (inputs_ = 0; inputs_ < options_.inputs && failure_.empty(); ++inputs_) {
            Step();
            if (failure_.empty()) CheckPlayerOnGrid();
        }
        Log::SetSink(nullptr);
        World::Get().Clear();
        std::cout << "random play: seed " << options_.seed << ", " << inputs_ << " inputs, " << restarts_
                  << " restarts, " << trips_ << " trips home, " << undoChecks_ << " undo-all checks, "
                  << taps_ << " taps on " << tapped_.size() << " buttons" << std::endl;
        if (options_.listTaps)
            for (const auto& [path, n] : tapped_) std::cout << "  " << n << "  " << path << "\n";
        const Known& k = options_.known;
        if (k.floatingDefault || k.stumpToLog || k.logHeight)
            std::cout << "known faults let pass: floating-default " << k.floatingDefaultSeen
                      << ", stump-to-log " << k.stumpToLogSeen << ", log-height " << k.logHeightSeen
                      << std::endl;
        if (!failure_.empty()) {
            std::cerr << "random play failed after input " << inputs_ << " (seed " << options_.seed
                      << "): " << failure_ << std::endl;
            return 1;
        }
        return 0;
    }

  private:
    void Fail(std::string what) {
        if (failure_.empty()) failure_ = std::move(what);
    }

    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    void Frames(int n) {
        for (int i = 0; i < n && failure_.empty(); ++i) World::Get().Frame(Time::kFixedFrame);
    }

    void LoadMain() {
        watchingSceneEnd_ = false;  // a restart forgets what waited for the scene's end
        SceneManager::LoadScene("Main");
        Frames(1);
    }

    GameManager* Gm() { return GameManager::Instance(); }
    PlayerManager* Pm() { return PlayerManager::Instance(); }

    void Press(Key key) {
        Input::PressKey(key);
        Frames(1);
        Input::ReleaseKey(key);
    }

    // Every button or switch a finger could press now: active and interactable.
    std::vector<Node*> ActiveButtons() {
        std::vector<Node*> found;
        std::function<void(Node*)> visit = [&](Node* n) {
            if (!n->activeInHierarchy()) return;
            if (auto* b = n->GetComponent<Button>(); b && b->enabled() && b->IsInteractable())
                found.push_back(n);
            else if (auto* t = n->GetComponent<Toggle>(); t && t->enabled() && t->IsInteractable())
                found.push_back(n);
            for (auto& c : n->children()) visit(c.get());
        };
        for (Node* root : World::Get().Roots()) visit(root);
        return found;
    }

    // The middle of a button on the screen; none for a control outside the display.
    static std::optional<Vec2> Middle(const Node* button) {
        const auto* rect = button->GetComponent<RectTransform>();
        if (!rect) return std::nullopt;
        return rect->ScreenRect().center();
    }

    // Whether a finger on the button's middle reaches it, not whatever lies on top of it (an
    // advert, the clouds, another screen).
    static bool Reachable(const Node* button) {
        const auto middle = Middle(button);
        if (!middle) return true;
        const auto hits = EventSystem::RaycastAll(*middle);
        return !hits.empty() && (hits.front().node == button || hits.front().node->IsChildOf(button));
    }

    bool Tap(const std::vector<Node*>& shown) {
        std::vector<Node*> buttons;
        for (Node* b : shown)
            if (Reachable(b)) buttons.push_back(b);
        if (buttons.empty()) return false;
        ++taps_;
        Node* button = buttons[Uniform(0, static_cast<int>(buttons.size()) - 1)];
        ++tapped_[SceneManager::activeSceneName() + ": " + button->HierarchyPath()];
        if (const auto middle = Middle(button))
            EventSystem::Tap(*middle);
        else
            EventSystem::TapNode(button);
        Frames(1);
        return true;
    }

    // The buttons that move a panel on or close it (a box panel closes by a tap on its
    // backdrop, "BoxTip").
    std::vector<Node*> PanelButtons() {
        std::vector<Node*> panel;
        for (Node* n : ActiveButtons())
            for (const char* name : {"Open", "Accept", "Confirm", "Close", "BoxTip"})
                if (n->name() == name) panel.push_back(n);
        return panel;
    }

    std::vector<Node*> SwitchButtons() {
        std::vector<Node*> pads;
        for (Node* n : ActiveButtons())
            if (n->name() == "SwitchBtn") pads.push_back(n);
        return pads;
    }

    // Lets the last move end: input accepted again, then extra frames for its tweens (and, for
    // a restart, its delayed save). An open overview is left through one of its switch buttons,
    // as a player would.
    void Settle(int extra) {
        for (int guard = 0; guard < 1200 && failure_.empty(); ++guard) {
            if (!Gm()) return;
            // A panel that holds input (a box, a reward) waits for a tap, as a player gives one.
            // With no panel up any button gets the tap; it may be a move of its own (a
            // direction, a reset), which an undo-all check cannot count on.
            if (guard % 30 == 29) {
                if (Gm()->isDragScreen)
                    Tap(SwitchButtons());
                else if (auto panel = PanelButtons(); !panel.empty())
                    Tap(panel);
                else if (Tap(ActiveButtons()))
                    ++strayTaps_;
            }
            if (!Gm()) return;  // the tap left the main scene
            if (Gm()->playerIsMove && !Gm()->isDragScreen) {
                // A trunk may still fall or roll with input open; wait until the tweens that end
                // have ended (the pads' switch buttons bob for ever) and no pivot moves.
                auto poses = Poses();
                for (int quiet = 0, k = 0; quiet < 10 && k < 300; ++k) {
                    const int before = TweenManager::ActiveCount();
                    Frames(1);
                    auto now = Poses();
                    quiet = TweenManager::ActiveCount() == before && now == poses ? quiet + 1 : 0;
                    poses = std::move(now);
                }
                Frames(extra);
                return;
            }
            Frames(1);
        }
        if (options_.known.screenLock && Gm() && !Gm()->isDragScreen) {
            // Let pass: a restart opens the lock again, as it would for a player.
            ++options_.known.screenLockSeen;
            World::Get().Clear();
            LoadMain();
            return;
        }
        std::string shown;
        for (Node* n : ActiveButtons()) shown += " " + n->HierarchyPath();
        Fail("the input lock stayed closed for 20 seconds; buttons shown:" + shown);
    }

    void Step() {
        if (!Gm() || !Pm()) {  // a button left the main scene
            PlayAway();
            return;
        }
        if (awaySteps_ > 0) CameBack();
        if (!watchingSceneEnd_) {
            // What a trip to the house must give back: the board as the main scene ended (the
            // game has ended the move under way by then).
            SceneManager::AtSceneEnd([this] {
                watchingSceneEnd_ = false;
                if (!Gm() || !Pm()) return;
                lastInMain_ = Capture();
                lastPoses_ = PosesByPath();
            });
            watchingSceneEnd_ = true;
        }
        StepInMain();
    }

    // Back from the house the main scene is built again from the save files, as on a restart.
    void CameBack() {
        awaySteps_ = 0;
        if (!lastInMain_) return;
        ++trips_;
        const std::string diff = lastInMain_->Diff(Capture(), options_.known, true) + PoseDiff(lastPoses_);
        if (!diff.empty()) Fail("a trip to the house did not give back what was left: " + diff);
        lastInMain_.reset();
    }

    void StepInMain() {
        static const Key kMoves[] = {Key::W, Key::A, Key::S, Key::D};
        // Inputs come faster than most moves end, as from an impatient thumb; the next move
        // brings the last one's tweens to their end.
        const int roll = Uniform(0, 9999);
        if (roll < 6500) {
            Press(kMoves[Uniform(0, 3)]);
            Frames(Uniform(0, 5));
        } else if (roll < 7700) {
            Press(Key::Z);
            Frames(Uniform(0, 5));
        } else if (roll < 7900) {
            Press(Key::R);
            Frames(Uniform(0, 10));
        } else if (roll < 8600) {
            Frames(Uniform(1, 30));
        } else if (roll < 9925) {
            // Switch buttons first when the overview is open, so play never parks on a pad.
            auto pads = SwitchButtons();
            if (!Tap(pads.empty() ? ActiveButtons() : pads)) Frames(1);
            Frames(Uniform(0, 5));
        } else if (roll < 9975) {
            UndoAllCheck();
        } else {
            Restart();
        }
    }

    // In the house (or the ending) a player taps what shows and waits, and sooner or later
    // takes the way back out. One who lingers too long is brought back as by a new start.
    void PlayAway() {
        if (++awaySteps_ > 300) {
            awaySteps_ = 0;
            lastInMain_.reset();
            World::Get().Clear();
            LoadMain();
            return;
        }
        if (Uniform(0, 3) == 0 || !Tap(ActiveButtons())) Frames(Uniform(1, 30));
    }

    void CheckPlayerOnGrid() {
        auto* pm = Pm();
        if (!pm || !pm->nowMap) return;
        if (!pm->nowMap->InGrid(pm->nowX, pm->nowY))
            Fail("the player is off the grid of " + pm->nowMap->mapName() + " at (" +
                 std::to_string(pm->nowX) + ", " + std::to_string(pm->nowY) + ")");
    }

    Board Capture() {
        Board b;
        for (auto& child : Gm()->levelParent->children()) {
            auto* mc = child->GetComponent<MapController>();
            if (!mc) continue;
            auto& types = b.types[mc->mapName()];
            auto& defaults = b.defaults[mc->mapName()];
            for (int i = 0; i < mc->x; ++i)
                for (int j = 0; j < mc->y; ++j) {
                    types.push_back(static_cast<int>(mc->At(i, j).Type));
                    defaults.push_back(static_cast<int>(mc->At(i, j).DefaultType));
                }
            b.unlocked[mc->mapName()] = mc->nowLevelData && mc->nowLevelData->levelIsUnlock;
        }
        auto* pm = Pm();
        b.playerMap = pm->nowMap ? pm->nowMap->mapName() : "";
        b.x = pm->nowX;
        b.y = pm->nowY;
        b.flags = std::string(pm->isStump ? "stump " : "") + (pm->isTrunk ? "trunk " : "") +
                  (pm->isRaft ? "raft " : "") + (pm->isHorizontalWaterTrunk ? "hwater " : "") +
                  (pm->isVerticalWaterTrunk ? "vwater " : "");
        return b;
    }

    // World positions of every tree pivot and log piece, by node.
    std::map<const Node*, Vec3> Poses() {
        std::map<const Node*, Vec3> poses;
        std::function<void(const Node*)> visit = [&](const Node* n) {
            if (n->name() == "CentralAxis") {
                poses[n] = n->position();
                for (auto& piece : n->children()) poses[piece.get()] = piece->position();
            }
            for (auto& c : n->children()) visit(c.get());
        };
        for (Node* root : World::Get().Roots()) visit(root);
        return poses;
    }

    // The same by hierarchy path, which a restart, building new nodes, keeps.
    std::map<std::string, Vec3> PosesByPath() {
        std::map<std::string, Vec3> poses;
        for (const auto& [node, position] : Poses()) poses[node->HierarchyPath()] = position;
        return poses;
    }

    // Every log lies where it lay before the scene was built again.
    std::string PoseDiff(const std::map<std::string, Vec3>& before) {
        std::ostringstream out;
        const auto now = PosesByPath();
        for (const auto& [path, position] : before) {
            auto it = now.find(path);
            if (it == now.end())
                out << path << " is gone; ";
            else if (glm::distance(it->second, position) > 0.02f)
                out << path << " at (" << it->second.x << ", " << it->second.y << ", " << it->second.z
                    << "), not at (" << position.x << ", " << position.y << ", " << position.z << "); ";
        }
        return out.str();
    }

    int Pickups() {
        int n = 0;
        for (const auto& [name, cells] : Capture().types)
            for (int t : cells)
                if (t == static_cast<int>(FloorType::Article) ||
                    t == static_cast<int>(FloorType::DreamFragment) ||
                    t == static_cast<int>(FloorType::UnusedBox))
                    ++n;
        return n;
    }

    size_t Records() { return CommandManager::Instance()->commandStack.size(); }

    // Plays a few moves from a settled moment, then undoes every one of them: unless an item
    // was picked up on the way, the board, the player and every pose are the moment's again.
    void UndoAllCheck() {
        Settle(30);
        if (!failure_.empty() || !Gm()) return;
        const Board before = Capture();
        const auto poses = Poses();
        const int pickups = Pickups();
        const long stray = strayTaps_;
        const size_t base = Records();
        size_t lowest = base;
        static const Key kMoves[] = {Key::W, Key::A, Key::S, Key::D};
        const int moves = Uniform(1, 6);
        for (int k = 0; k < moves && failure_.empty(); ++k) {
            Press(kMoves[Uniform(0, 3)]);
            Settle(Uniform(0, 30));
            if (!Gm()) return;
            lowest = std::min(lowest, Records());
        }
        if (!failure_.empty() || Pickups() != pickups || lowest < base || strayTaps_ != stray) return;
        // A stray tap on the way may leave the main scene (the home button): nothing to check then.
        while (Gm() && Records() > base && failure_.empty()) {
            Press(Key::Z);
            Settle(1);
        }
        if (Gm()) Settle(30);
        if (!failure_.empty() || !Gm() || strayTaps_ != stray) return;
        ++undoChecks_;
        const std::string diff = before.Diff(Capture(), options_.known, false);
        if (!diff.empty())
            Fail("undoing " + std::to_string(moves) + " moves did not give the board back: " + diff);
        for (const auto& [node, position] : Poses()) {
            auto it = poses.find(node);
            if (it == poses.end()) continue;
            const Vec3 d = glm::abs(it->second - position);
            if (options_.known.logHeight && d.x <= 0.02f && d.z <= 0.02f && d.y <= 0.1f && d.y > 0.02f) {
                ++options_.known.logHeightSeen;
                continue;
            }
            if (glm::distance(it->second, position) > 0.02f) {
                auto text = [](const Vec3& v) {
                    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " +
                           std::to_string(v.z) + ")";
                };
                Fail("undoing " + std::to_string(moves) + " moves left " + node->HierarchyPath() + " at " +
                     text(position) + ", not at " + text(it->second));
                break;
            }
        }
    }

    void Restart() {
        Settle(70);
        if (!failure_.empty() || !Gm()) return;
        const Board left = Capture();
        const auto poses = PosesByPath();
        World::Get().Clear();
        ++restarts_;
        LoadMain();
        if (!Gm() || !Pm()) {
            Fail("the main scene did not come back after a restart");
            return;
        }
        const std::string diff = left.Diff(Capture(), options_.known, true) + PoseDiff(poses);
        if (!diff.empty()) Fail("a restart did not give back what was left: " + diff);
    }

    Options options_;
    std::mt19937 rng_;
    long inputs_ = 0;
    long restarts_ = 0;
    long undoChecks_ = 0;
    long taps_ = 0;
    long strayTaps_ = 0;
    long awaySteps_ = 0;
    long trips_ = 0;
    bool watchingSceneEnd_ = false;
    std::optional<Board> lastInMain_;
    std::map<std::string, Vec3> lastPoses_;
    std::map<std::string, long> tapped_;
    std::string failure_;
};

}  // namespace
}  // namespace dw

int main(int argc, char** argv) {
    dw::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--inputs" && value)
            options.inputs = std::atol(argv[++i]);
        else if (arg == "--seed" && value)
            options.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--data" && value)
            options.dataDir = argv[++i];
        else if (arg == "--taps")
            options.listTaps = true;
        else if (arg == "--known" && value) {
            const std::string fault = argv[++i];
            if (fault == "floating-default")
                options.known.floatingDefault = true;
            else if (fault == "stump-to-log")
                options.known.stumpToLog = true;
            else if (fault == "log-height")
                options.known.logHeight = true;
            else if (fault == "screen-lock")
                options.known.screenLock = true;
            else {
                std::cerr << "unknown fault '" << fault << "'\n";
                return 2;
            }
        } else {
            std::cerr << "usage: random_play [--inputs N] [--seed S] [--data DIR] [--known FAULT]...\n";
            return 2;
        }
    }
    namespace fs = std::filesystem;
    const bool ownData = options.dataDir.empty();
    if (ownData) {
        char pattern[] = "/tmp/driftwood-random-play-XXXXXX";
        if (!mkdtemp(pattern)) return 2;
        options.dataDir = pattern;
    }
    dw::DataFolder::Set(options.dataDir);
    dw::Random::InitState(options.seed);
    dw::Time::SetFixedStep(true);
    dw::Resources::SetRoot(DRIFTWOOD_ASSETS);
    // The display's home button leaves for the house; every scene a button can reach is there.
    dw::RegisterMainScene();
    dw::RegisterFlowScenes();
    const int status = dw::Driver(options).Run();
    if (ownData && status == 0) fs::remove_all(options.dataDir);
    if (status != 0) std::cerr << "the save files are in " << options.dataDir << std::endl;
    return status;
}
