/*
 * Gives scripts commands that report on the running game and act on it. AddGameCommands registers
 * the handlers with the runner; each returns nothing on success or the error text. A dump goes to
 * the runner's output as one line without running a frame, while a tap that lands or is caught by
 * a mask is followed by one frame.
 */
#include "app/game_commands.h"

#include <ostream>

#include "app/json_text.h"
#include "app/scene_dump.h"
#include "engine/log.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "game/board/game_manager.h"
#include "game/board/map_controller.h"
#include "game/player/player_manager.h"
#include "game/undo/command_manager.h"

namespace dw {

namespace {

using json_text::Bool;
using json_text::Quote;

// Writes one inner array per x, holding its cells in order of y, with the value get picks cast to
// a number. A map with x = 2 and y = 3 comes out as two arrays of three.
template <class Get>
std::string Grid(const MapController& map, Get get) {
    std::string out = "[";
    for (int i = 0; i < map.x; ++i) {
        out += i ? ", [" : "[";
        for (int j = 0; j < map.y; ++j) {
            if (j) out += ", ";
            out += std::to_string(static_cast<int>(get(map.At(i, j))));
        }
        out += "]";
    }
    return out + "]";
}

// Zero means either an empty stack or no command manager.
int UndoCount() {
    auto* commands = CommandManager::Instance();
    return commands ? static_cast<int>(commands->commandStack.size()) : 0;
}

// Whether the topmost graphic over the middle of a control is a mask that filters taps (one
// with a cut-out) rather than the control itself.
bool CoveredByMask(const Node& control) {
    const auto* rect = control.GetComponent<RectTransform>();
    if (!rect || !control.activeInHierarchy()) return false;
    const std::vector<RaycastResult> hits = EventSystem::RaycastAll(rect->ScreenRect().center());
    // Only the topmost hit matters. When it is the control itself or something inside it, such as
    // its label, the control counts as uncovered.
    if (hits.empty() || !hits.front().node || hits.front().node->IsChildOf(&control) ||
        hits.front().node == &control)
        return false;
    // Another graphic on top without a RaycastFilter is not reported as a mask, so the tap command
    // goes on to TapNode.
    for (auto& c : hits.front().node->components())
        if (dynamic_cast<const RaycastFilter*>(c.get())) return true;
    return false;
}

}  // namespace

// A named map needs only the game manager; the empty name also needs a player manager with a
// current map. The player object names the player's own map, which can differ from the one dumped,
// and stays empty when there is no player manager.
std::optional<std::string> DumpMap(const std::string& mapName) {
    auto* gm = GameManager::Instance();
    auto* pm = PlayerManager::Instance();
    if (!gm) return std::nullopt;
    MapController* map = mapName.empty() ? (pm ? pm->nowMap : nullptr) : gm->FindMap(mapName);
    if (!map) return std::nullopt;
    std::string out = "{\"map\": " + Quote(map->mapName());
    // A map without level data is reported as locked.
    out += ", \"unlocked\": " + Bool(map->nowLevelData && map->nowLevelData->levelIsUnlock);
    out += ", \"rows\": " + Grid(*map, [](const FloorInfo& c) { return c.Type; });
    out += ", \"defaults\": " + Grid(*map, [](const FloorInfo& c) { return c.DefaultType; });
    out += ", \"player\": {";
    if (pm) {
        out += "\"map\": " + Quote(pm->nowMap ? pm->nowMap->mapName() : "");
        out += ", \"x\": " + std::to_string(pm->nowX) + ", \"y\": " + std::to_string(pm->nowY);
        out += ", \"isStump\": " + Bool(pm->isStump) + ", \"isTrunk\": " + Bool(pm->isTrunk);
        out += ", \"isRaft\": " + Bool(pm->isRaft);
        out += ", \"isHorizontalWaterTrunk\": " + Bool(pm->isHorizontalWaterTrunk);
        out += ", \"isVerticalWaterTrunk\": " + Bool(pm->isVerticalWaterTrunk);
        out += ", \"isSitDown\": " + Bool(pm->isSitDown);
    }
    out += "}, \"playerIsMove\": " + Bool(gm->playerIsMove);
    out += ", \"undo\": " + std::to_string(UndoCount()) + "}";
    return out;
}

// The dump and tap handlers keep a reference to the runner, so it must stay alive as long as they
// can be called. The screenshot function is copied into its handler.
void AddGameCommands(ScriptRunner& runner,
                     std::function<std::optional<std::string>(const std::string&)> screenshot) {
    runner.AddCommand("dump", [&runner](const std::string& args) -> std::optional<std::string> {
        auto line = DumpMap(args);
        // Outside the islands the line says which scene is up and what it shows.
        if (!line && args.empty() && !GameManager::Instance()) line = DumpScene();
        if (!line)
            return args.empty() ? std::string("there is no current map to dump")
                                : "no map named '" + args + "'";
        // The flush lets a process reading the output see the line before the script goes on.
        runner.out() << *line << std::endl;
        return std::nullopt;
    });
    runner.AddCommand("tap", [&runner](const std::string& args) -> std::optional<std::string> {
        Node* node = World::Get().FindByPath(args);
        if (!node) return "no node at '" + args + "'";
        if (CoveredByMask(*node)) {
            // As a finger on the screen: a mask over the control (the novice guide's) eats it.
            Log::Info("tap " + args + ": caught by the mask over it");
            runner.RunFrames(1);
            return std::nullopt;
        }
        if (!EventSystem::TapNode(node)) return "'" + args + "' has no active button or toggle to tap";
        // A frame passes before the next script line, so that line meets the world after it has
        // had a frame to respond to the tap.
        runner.RunFrames(1);
        return std::nullopt;
    });
    runner.AddCommand("screenshot", [screenshot](const std::string& args) -> std::optional<std::string> {
        // An empty function marks a run without a window, so the command answers with an error
        // instead of calling it.
        if (!screenshot) return std::string("screenshot needs the window; this run is headless");
        if (args.empty()) return std::string("screenshot needs a file name");
        return screenshot(args);
    });
}

}  // namespace dw
