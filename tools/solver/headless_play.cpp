/*
 * Plays the main scene with no frame loop of its own around it: StartMainScene sets up the globals
 * and loads the scene, and callers then start a move and let Settle step the clock, timers and
 * tweens to rest. TapAndSettle and AnswerBoxPanel build on Settle, while PlayScript runs whole
 * world frames, so component updates happen there as well. The functions keep no state of their
 * own and read the scene through its singletons, so StartMainScene has to succeed before the
 * others are of use.
 */
#include "headless_play.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <unordered_map>

#include "engine/files.h"
#include "engine/frame_clock.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/save_writer.h"
#include "engine/scene_manager.h"
#include "engine/timers.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "game/board/game_manager.h"
#include "game/collection/bag_manager.h"
#include "game/player/player_manager.h"
#include "game/scenes/main_scene.h"
#include "game/screens/menu_manager.h"

namespace dw::headless {

namespace {

// Null counts as inactive, so the result of a failed lookup can be passed straight in.
bool IsActive(const Node* n) {
    return n && n->activeInHierarchy();
}

// Steps the clock first, then timers and tweens by the same amount. World::Frame is not called,
// which is what keeps component updates out of Settle.
void Advance(double dt) {
    Time::BeginFrame(dt);
    Timers::Update(dt);
    TweenManager::Update(dt);
}

}  // namespace

bool StartMainScene(const std::string& levels, const std::string& data) {
    SaveWriter::SetEnabled(false);
    DataFolder::Set(data);
    Random::InitState(kRandomSeed);
    Time::SetFixedStep(true);
    Resources::SetRoot(DRIFTWOOD_ASSETS);
    // The level folder, like the seed and data folder above, has to be in place before LoadScene.
    MainSceneSettings::levelsFolder = levels;
    RegisterMainScene();
    SceneManager::LoadScene("Main");
    World::Get().Frame(Time::kFixedFrame);
    World::Get().Frame(Time::kFixedFrame);
    PlayerManager* pm = PlayerManager::Instance();
    GameManager* gm = GameManager::Instance();
    if (!gm || !pm || !pm->nowMap || !gm->levelParent) return false;
    // The numbers drawn in play (box rewards) count from the seed, not from the tiles the build
    // drew: the solver follows them by that count and puts them back by drawing it again.
    Random::InitState(kRandomSeed);
    // Dust and splashes only show; spawned nodes would only have to be cleared again.
    pm->pushTree = pm->pushTreeTotem = pm->fallFloor = pm->fallWater = nullptr;
    return true;
}

double Settle() {
    constexpr double kFrame = Time::kFixedFrame;
    // No move of the rules runs this long; a clock still busy then is left as it is.
    constexpr double kLongest = 120.0;
    double waited = 0;
    while (waited < kLongest) {
        // The nearer of the two next events; when neither clock has one the result is not finite
        // and the loop ends.
        const double next = std::min(TweenManager::TimeToNextEvent(), Timers::TimeToNextCall());
        if (!std::isfinite(next)) break;
        // The frames before the one in which something happens change only values; that frame
        // itself runs as the frame loop runs it.
        const double frames = std::max(1.0, std::ceil(next / kFrame - 1e-6));
        // An event 2.5 frames away gives 3 frames: two pass in one step and the third runs alone.
        // The small subtraction keeps an event at 3 frames, give or take rounding error, from
        // becoming 4, and the minimum of 1 makes an event already due still move the clock.
        if (frames > 1) Advance((frames - 1) * kFrame);
        Advance(kFrame);
        waited += frames * kFrame;
    }
    // The limit is tested before a step, so the last step can carry this past it.
    return waited;
}

void PauseDecoration() {
    // A tween's target may be the node or one of its components, so both are asked. The walk
    // ignores active flags, which pauses tweens on hidden children too.
    std::function<void(Node*)> visit = [&visit](Node* n) {
        auto pause = [](const void* target) {
            for (const TweenPtr& t : TweenManager::TweensOfTarget(target))
                if (t->loops() < 0) t->Pause();
        };
        pause(n);
        for (auto& c : n->components()) pause(c.get());
        for (auto& c : n->children()) visit(c.get());
    };
    World::Get().ForEachRoot(visit);
}

bool PlayScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    static const std::unordered_map<std::string, Key> keys = {{"W", Key::W}, {"A", Key::A}, {"S", Key::S},
                                                              {"D", Key::D}, {"Z", Key::Z}, {"R", Key::R}};
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string verb, arg;
        words >> verb >> arg;
        if (verb == "key") {
            auto it = keys.find(arg);
            if (it == keys.end()) continue;
            // The key is down for exactly one frame; an unknown key is skipped above without
            // running a frame.
            Input::PressKey(it->second);
            World::Get().Frame(Time::kFixedFrame);
            Input::ReleaseKey(it->second);
        } else if (verb == "wait") {
            // Seconds become frames at 60 a second, rounded to the nearest: "1.2" gives 72. An
            // argument that is no number gives 0 frames.
            const int frames = static_cast<int>(std::atof(arg.c_str()) * 60 + 0.5);
            for (int k = 0; k < frames; ++k) World::Get().Frame(Time::kFixedFrame);
        } else if (verb == "tap") {
            // A path that finds no node still uses up its frame.
            if (Node* n = World::Get().FindByPath(arg)) EventSystem::TapNode(n);
            World::Get().Frame(Time::kFixedFrame);
        }
    }
    return true;
}

double TapAndSettle(const std::string& path) {
    Node* n = World::Get().FindByPath(path);
    if (!n) return -1;
    EventSystem::TapNode(n);
    return Settle();
}

// Both signs are needed: the panel shows in the tree and the player's input is locked.
bool BoxPanelOpen() {
    const MenuManager* menu = MenuManager::Instance();
    const GameManager* gm = GameManager::Instance();
    return menu && menu->boxTip && IsActive(menu->boxTip->node()) && gm && !gm->playerIsMove;
}

int Keys() {
    MenuManager* menu = MenuManager::Instance();
    const ArticleInfo* keys = menu ? BagManager::FindEntry(menu->bagData, ArticleType::Key) : nullptr;
    return keys ? keys->held : 0;
}

// Each tap is settled before the next node is looked up, because the accept button is only worth
// tapping once opening has run its course. The recorded path is the one tapped, so a script can
// repeat it.
std::vector<std::pair<std::string, double>> AnswerBoxPanel() {
    std::vector<std::pair<std::string, double>> taps;
    if (!BoxPanelOpen()) return taps;
    MenuManager* menu = MenuManager::Instance();
    auto tap = [&taps](Node* n) {
        const std::string path = n->HierarchyPath();
        taps.push_back({path, TapAndSettle(path)});
    };
    Node* open = menu->boxUnused ? menu->boxUnused->Find("Open") : nullptr;
    auto* openButton = open ? open->GetComponent<Button>() : nullptr;
    // The box opens only if its button is both shown and interactable; in every other case the
    // panel's own node is tapped instead.
    if (IsActive(menu->boxUnused) && openButton && openButton->IsInteractable()) {
        tap(open);
        if (menu->getBoxItem)
            if (Node* accept = menu->getBoxItem->node()->Find("Content/Accept"); IsActive(accept))
                tap(accept);
    } else {
        tap(menu->boxTip->node());
    }
    return taps;
}

std::vector<Node*> SwitchButtons() {
    std::vector<Node*> found;
    const GameManager* gm = GameManager::Instance();
    if (!gm || !gm->isDragScreen) return found;
    std::function<void(Node*)> visit = [&](Node* n) {
        // An inactive node cuts off its whole branch. Buttons come out in tree order, parents
        // before children.
        if (!n->activeInHierarchy()) return;
        if (n->name() == "SwitchBtn")
            if (auto* b = n->GetComponent<Button>(); b && b->enabled() && b->IsInteractable())
                found.push_back(n);
        for (auto& c : n->children()) visit(c.get());
    };
    visit(gm->levelParent);
    return found;
}

}  // namespace dw::headless
