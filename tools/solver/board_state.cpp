/*
 * Records a board as a base state and expresses any other state as a delta against it, so a search
 * can jump between states without replaying moves. Track reads the base and starts logging touched
 * nodes; after moves are played, TakeChanges collects what differs and puts the live game back to
 * the base. Swap exchanges a delta with the base, which turns the delta into its own way back.
 * HashOf identifies a delta's state without making it live. Track has to run first, and a delta
 * has meaning only against the base it was taken from or last swapped with.
 */
#include "board_state.h"

#include <algorithm>
#include <unordered_set>

#include "engine/camera.h"
#include "engine/node.h"
#include "game/board/game_manager.h"
#include "game/board/map_controller.h"
#include "game/persistence/local_data.h"
#include "game/screens/menu_manager.h"
#include "game/undo/command_manager.h"
#include "headless_play.h"

namespace dw {

namespace {

// X and Y are not compared, so a cell is unchanged when its types, targets and map status match
// the base.
bool SameCell(const FloorInfo& a, const FloorInfo& b) {
    return a.Type == b.Type && a.DefaultType == b.DefaultType && a.Target == b.Target &&
           a.DefaultTarget == b.DefaultTarget && a.NowMapStatus == b.NowMapStatus;
}

// Depends on order: mixing 1 then 2 gives another value than 2 then 1, so a reordered list hashes
// differently.
uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

// Lists parents before their children. The shared seen set lets the roots overlap: a node already
// reached through an earlier root is skipped together with its subtree, and a null root adds
// nothing.
void Gather(Node* n, std::unordered_set<Node*>& seen, std::vector<Node*>& out) {
    if (!n || !seen.insert(n).second) return;
    out.push_back(n);
    for (auto& c : n->children()) Gather(c.get(), seen, out);
}

std::vector<Node*> ChildrenOf(const Node& n) {
    std::vector<Node*> list;
    list.reserve(n.children().size());
    for (auto& c : n.children()) list.push_back(c.get());
    return list;
}

// One cell's share of the cells' hash: the hashes of all cells are summed, so a change of a few
// cells changes the sum by their shares alone.
uint64_t CellKey(size_t index, const FloorInfo& c) {
    // Index 3 with Type 2 and DefaultType 1 packs to 196608 + 512 + 1 = 197121. The fields stay
    // apart while each type value is below 256. The targets and NowMapStatus do not enter the key,
    // although SameCell compares them.
    uint64_t z = index << 16 | static_cast<uint64_t>(c.Type) << 8 | static_cast<uint64_t>(c.DefaultType);
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The held count of the first Key entry; a bag without one counts as 0.
int KeysIn(const BagData& bag) {
    for (const ArticleInfo& a : bag.bagContents)
        if (a.id == ArticleType::Key) return a.held;
    return 0;
}

}  // namespace

// Decides whether a delta stores a player side at all. A field added to ReadSide and WriteSide
// belongs here too, or a change of that field alone would be neither recorded nor taken back.
bool PlayerSide::operator==(const PlayerSide& o) const {
    return nowMap == o.nowMap && nowX == o.nowX && nowY == o.nowY && isStump == o.isStump &&
           isSitDown == o.isSitDown && isHorizontalWaterTrunk == o.isHorizontalWaterTrunk &&
           isVerticalWaterTrunk == o.isVerticalWaterTrunk && isTrunk == o.isTrunk && isRaft == o.isRaft &&
           playerDirection == o.playerDirection && playerMoveAnim == o.playerMoveAnim && time == o.time &&
           playerIsMove == o.playerIsMove && isDragScreen == o.isDragScreen &&
           playerData.nowLevel == o.playerData.nowLevel && playerData.nowX == o.playerData.nowX &&
           playerData.nowY == o.playerData.nowY && cameraSize == o.cameraSize;
}

// Stands in for comparing whole bags and skin lists: a delta copies the collection only when this
// value differs from the base's. A field that is not mixed in here cannot trigger that copy by
// itself.
uint64_t BoardState::Fingerprint(const BagData& bag, const SkinData& skins) {
    uint64_t h = 0;
    for (const ArticleInfo& a : bag.bagContents) h = Mix(Mix(h, static_cast<uint64_t>(a.id)), a.held);
    for (const BagFragmentInfo* f :
         {&bag.horseFragmentContent, &bag.helpFragmentContent, &bag.breadFragmentContent}) {
        // The list's size goes in ahead of its entries, so the same ids split differently over the
        // three lists give different input.
        h = Mix(Mix(h, f->isComplete), f->list.size());
        for (const DreamFragmentInfo& d : f->list) h = Mix(h, static_cast<uint64_t>(d.id));
    }
    for (const FurnitureInfo& f : bag.furnitureContents)
        h = Mix(Mix(h, static_cast<uint64_t>(f.id)), f.isCreate);
    for (const SkinInfo& s : skins.skinInfos) h = Mix(Mix(Mix(h, s.id), s.isUnlock), s.isUse);
    return h;
}

NodeState BoardState::ReadNode(const Node& n) const {
    NodeState s;
    s.position = n.localPosition();
    s.rotation = n.localRotation();
    s.scale = n.localScale();
    s.active = n.activeSelf();
    s.parent = n.parent();
    // The count and the two end children represent the child list, which spares copying the list
    // for every touched node.
    s.childCount = n.childCount();
    s.firstChild = s.childCount ? n.children().front().get() : nullptr;
    s.lastChild = s.childCount ? n.children().back().get() : nullptr;
    return s;
}

void BoardState::ReadSide(PlayerSide& s) const {
    const PlayerManager* pm = PlayerManager::Instance();
    const GameManager* gm = GameManager::Instance();
    s.nowMap = pm->nowMap;
    s.nowX = pm->nowX;
    s.nowY = pm->nowY;
    s.isStump = pm->isStump;
    s.isSitDown = pm->isSitDown;
    s.isHorizontalWaterTrunk = pm->isHorizontalWaterTrunk;
    s.isVerticalWaterTrunk = pm->isVerticalWaterTrunk;
    s.isTrunk = pm->isTrunk;
    s.isRaft = pm->isRaft;
    s.playerDirection = pm->playerDirection;
    s.playerMoveAnim = pm->playerMoveAnim;
    s.time = pm->time;
    s.playerIsMove = gm->playerIsMove;
    s.isDragScreen = gm->isDragScreen;
    s.playerData = gm->playerData;
    s.cameraSize = gm->mainCamera ? gm->mainCamera->orthographicSize : 0.0f;
}

void BoardState::ReadLevels(LevelFlags& s) const {
    s.allTransmits = GameManager::Instance()->allTransmits;
    s.unlocked.resize(maps_.size());
    // A map without level data reads as locked, and WriteLevels passes over it.
    for (size_t k = 0; k < maps_.size(); ++k)
        s.unlocked[k] = maps_[k]->nowLevelData && maps_[k]->nowLevelData->levelIsUnlock;
    s.gameCount = LocalData::gameCount;
}

void BoardState::WriteSide(const PlayerSide& s) {
    PlayerManager* pm = PlayerManager::Instance();
    GameManager* gm = GameManager::Instance();
    // Has to be taken before nowMap is overwritten, since afterwards the two would always be
    // equal.
    const bool mapChanged = pm->nowMap != s.nowMap;
    pm->nowMap = s.nowMap;
    pm->nowX = s.nowX;
    pm->nowY = s.nowY;
    pm->isStump = s.isStump;
    pm->isSitDown = s.isSitDown;
    pm->isHorizontalWaterTrunk = s.isHorizontalWaterTrunk;
    pm->isVerticalWaterTrunk = s.isVerticalWaterTrunk;
    pm->isTrunk = s.isTrunk;
    pm->isRaft = s.isRaft;
    pm->playerDirection = s.playerDirection;
    pm->playerMoveAnim = s.playerMoveAnim;
    pm->time = s.time;
    gm->playerIsMove = s.playerIsMove;
    gm->isDragScreen = s.isDragScreen;
    gm->playerData = s.playerData;
    if (gm->mainCamera) gm->mainCamera->orthographicSize = s.cameraSize;
    // The tree nodes a save of the current map writes are those of the map the player is on.
    if (mapChanged) pm->InitInfo();
}

void BoardState::WriteLevels(const LevelFlags& s) {
    GameManager::Instance()->allTransmits = s.allTransmits;
    for (size_t k = 0; k < maps_.size(); ++k)
        if (maps_[k]->nowLevelData) maps_[k]->nowLevelData->levelIsUnlock = s.unlocked[k];
    LocalData::gameCount = s.gameCount;
}

FloorInfo& BoardState::LiveCell(int index) {
    // Finds the last map whose start is not beyond the index. With starts 0, 100 and 250, index
    // 120 stops at 250, one step back is map 1, and the cell is 120 - 100 = 20. A map with no
    // cells shares its start with the next one and is passed over.
    const auto k = static_cast<size_t>(std::upper_bound(mapStart_.begin(), mapStart_.end(), index) -
                                       mapStart_.begin() - 1);
    return maps_[k]->map[static_cast<size_t>(index - mapStart_[k])];
}

// Copies the base into the live cell and its level record, so callers that want a new value put it
// into the base first. A cell without a level record has a null status pointer.
void BoardState::WriteCell(int index) {
    const auto i = static_cast<size_t>(index);
    LiveCell(index) = baseCells_[i];
    if (statusOf_[i]) *statusOf_[i] = baseStatus_[i];
}

// A move draws a few numbers at the most (a box's rewards), a script played before the search a
// few for each box it opened.
constexpr uint64_t kMostDrawsPerMove = 4096;
constexpr uint64_t kMostDrawsAtStart = 1u << 16;

BoardState::BoardState() : draws_(headless::kRandomSeed) {}

BoardState::~BoardState() {
    // The log is a member of this object, so the nodes must not keep pointing at it. If another
    // BoardState has since installed its own log, that one is left in place.
    if (Node::changeLog() == &touched_) Node::SetChangeLog(nullptr);
}

// Makes the present state the base and drops whatever was tracked before. It keeps raw pointers to
// nodes, maps and level records, so these have to outlive the tracking; nodes created later have
// no index and are ignored.
void BoardState::Track() {
    GameManager* gm = GameManager::Instance();
    PlayerManager* pm = PlayerManager::Instance();
    nodes_.clear();
    std::unordered_set<Node*> seen;
    Gather(gm->levelParent, seen, nodes_);
    Gather(pm->node(), seen, nodes_);
    Gather(gm->node(), seen, nodes_);
    baseNodes_.clear();
    baseChildren_.clear();
    index_.clear();
    for (Node* n : nodes_) {
        index_[n] = static_cast<int>(baseNodes_.size());
        baseNodes_.push_back(ReadNode(*n));
        baseChildren_.push_back(ChildrenOf(*n));
    }
    // TakeChanges raises looks_ before comparing, so 0 means not yet seen.
    seenAt_.assign(nodes_.size(), 0);
    touched_.clear();
    Node::SetChangeLog(&touched_);
    maps_.clear();
    mapStart_.clear();
    baseCells_.clear();
    statusOf_.clear();
    baseStatus_.clear();
    for (auto& child : gm->levelParent->children())
        if (auto* mc = child->GetComponent<MapController>()) {
            maps_.push_back(mc);
            // Cells of all maps lie in one array: maps of 100 and 150 cells start at 0 and 100,
            // and cell 5 of the second is index 105.
            mapStart_.push_back(static_cast<int>(baseCells_.size()));
            baseCells_.insert(baseCells_.end(), mc->map.begin(), mc->map.end());
            for (const FloorInfo& c : mc->map) {
                // Keeps the address of the record's own flag, so that WriteCell can restore it
                // without another lookup.
                CreateFloorInfo* record = mc->LevelCell(c.X, c.Y);
                statusOf_.push_back(record ? &record->nowMapStatus : nullptr);
                baseStatus_.push_back(record && record->nowMapStatus);
            }
        }
    baseCellsHash_ = 0;
    for (size_t i = 0; i < baseCells_.size(); ++i) baseCellsHash_ += CellKey(i, baseCells_[i]);
    ReadSide(baseSide_);
    ReadLevels(baseLevels_);
    if (MenuManager* menu = MenuManager::Instance()) {
        baseCollection_.bag = menu->bagData;
        baseCollection_.skins = menu->skinData;
        baseCollection_.fingerprint = Fingerprint(menu->bagData, menu->skinData);
    }
    undoDepth_ = CommandManager::Instance() ? CommandManager::Instance()->commandStack.size() : 0;
    drawsFollowed_ = draws_.Count(0, kMostDrawsAtStart, baseDraws_);
}

// Everything is read before anything is written back, because restoring overwrites the very values
// the delta needs. On return the live board equals the base again.
BoardState::Delta BoardState::TakeChanges() {
    Delta d;
    ++looks_;
    for (const Node* touched : touched_) {
        const auto found = index_.find(touched);
        // The logged address serves only as a key here; a node outside the tracked set is skipped.
        if (found == index_.end()) continue;
        const auto i = static_cast<size_t>(found->second);
        // A node may be logged many times in one move; the first entry settles it.
        if (seenAt_[i] == looks_) continue;
        seenAt_[i] = looks_;
        const NodeState now = ReadNode(*nodes_[i]);
        // A node that moved and came back to its base pose costs nothing in the delta.
        if (now == baseNodes_[i]) continue;
        NodeChange change{static_cast<int>(i), now, nullptr};
        const NodeState& was = baseNodes_[i];
        if (now.childCount != was.childCount || now.firstChild != was.firstChild ||
            now.lastChild != was.lastChild)
            change.children = std::make_unique<std::vector<Node*>>(ChildrenOf(*nodes_[i]));
        d.nodes.push_back(std::move(change));
    }
    const MapController* from = baseSide_.nowMap;
    const MapController* to = PlayerManager::Instance()->nowMap;
    for (size_t m = 0; m < maps_.size(); ++m) {
        // A move writes cells of the map the player starts on and of the one it ends on only.
        const bool inPlay = maps_[m] == from || maps_[m] == to;
        // In thorough mode the remaining maps are compared as well, and farChanges_ counts the
        // cells that differ there.
        if (!inPlay && !thorough_) continue;
        const std::vector<FloorInfo>& live = maps_[m]->map;
        const size_t start = static_cast<size_t>(mapStart_[m]);
        for (size_t c = 0; c < live.size(); ++c)
            if (!SameCell(live[c], baseCells_[start + c])) {
                const bool* status = statusOf_[start + c];
                d.cells.push_back({static_cast<int>(start + c), live[c], status && *status});
                // Unsigned wrap-around keeps this exact. With shares 7 and 3 the base sum is 10;
                // if the 7 becomes 4, the difference wraps to -3, and adding the base sum below
                // gives 7 = 4 + 3.
                d.cellsHash += CellKey(start + c, live[c]) - CellKey(start + c, baseCells_[start + c]);
                if (!inPlay) ++farChanges_;
            }
    }
    d.cellsHash += baseCellsHash_;
    ReadSide(scratchSide_);
    if (!(scratchSide_ == baseSide_)) d.side = std::make_unique<PlayerSide>(scratchSide_);
    ReadLevels(scratchLevels_);
    if (!(scratchLevels_ == baseLevels_)) d.levels = std::make_unique<LevelFlags>(scratchLevels_);
    if (MenuManager* menu = MenuManager::Instance()) {
        const uint64_t fingerprint = Fingerprint(menu->bagData, menu->skinData);
        if (fingerprint != baseCollection_.fingerprint)
            d.collection =
                std::make_unique<Collection>(Collection{menu->bagData, menu->skinData, fingerprint});
    }

    uint64_t drawn = baseDraws_;
    // One failed count clears the flag until the next Track, since the position in the random
    // sequence is no longer known.
    if (!draws_.Count(baseDraws_, kMostDrawsPerMove, drawn)) drawsFollowed_ = false;
    if (drawn != baseDraws_) {
        d.drew = true;
        d.draws = drawn;
    }

    touched_.clear();
    // Back to the base.
    WriteBaseNodes(d.nodes);
    for (const CellChange& c : d.cells) WriteCell(c.cell);
    if (d.levels) WriteLevels(baseLevels_);
    if (d.side) WriteSide(baseSide_);
    if (d.collection)
        if (MenuManager* menu = MenuManager::Instance()) {
            menu->bagData = baseCollection_.bag;
            menu->skinData = baseCollection_.skins;
        }
    // Moves pushed undo records that a delta does not carry. Cutting the stack to its depth at
    // Track keeps it from growing with each explored move.
    if (auto* commands = CommandManager::Instance(); commands && commands->commandStack.size() > undoDepth_)
        commands->commandStack.resize(undoDepth_);
    if (d.drew) draws_.Restore(baseDraws_);
    // Restoring the nodes logs them again; without this the next call would examine them for
    // nothing.
    touched_.clear();
    return d;
}

// Parts the delta lacks are taken from the base, so this must be called while that base is
// current. Poses, facing, time and bag entries other than keys are left out: states that differ
// only in those hash alike.
uint64_t BoardState::HashOf(const Delta& d) const {
    const PlayerSide& side = d.side ? *d.side : baseSide_;
    const LevelFlags& levels = d.levels ? *d.levels : baseLevels_;
    const BagData& bag = d.collection ? d.collection->bag : baseCollection_.bag;
    uint64_t h = d.cells.empty() ? baseCellsHash_ : d.cellsHash;
    auto mix = [&h](uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    // A current map that is not tracked gets the index maps_.size().
    const auto map = std::find(maps_.begin(), maps_.end(), side.nowMap) - maps_.begin();
    mix(static_cast<uint64_t>(map) | static_cast<uint64_t>(side.nowX) << 16 |
        static_cast<uint64_t>(side.nowY) << 32);
    mix(side.isStump | side.isTrunk << 1 | side.isRaft << 2 | side.isHorizontalWaterTrunk << 3 |
        side.isVerticalWaterTrunk << 4 | side.isDragScreen << 5);
    uint64_t unlocked = 0;
    // The modulo keeps the shift below 64 for any number of maps.
    for (size_t k = 0; k < levels.unlocked.size(); ++k)
        if (levels.unlocked[k]) unlocked |= 1ull << (k % 64);
    mix(unlocked);
    mix(static_cast<uint64_t>(KeysIn(bag)));
    return h;
}

// Expects the live board to equal the base, as TakeChanges leaves it. Afterwards the base and the
// board are the delta's state and the delta holds the former one, so a second call returns. Undo
// records are not touched.
void BoardState::Swap(Delta& d) {
    // All node entries are exchanged before any is written, because one node's child list can name
    // others from the same delta.
    for (NodeChange& c : d.nodes) {
        const auto i = static_cast<size_t>(c.node);
        std::swap(c.state, baseNodes_[i]);
        if (c.children) std::swap(*c.children, baseChildren_[i]);
    }
    WriteBaseNodes(d.nodes);
    // A delta without cells leaves the base sum as it is, which matches HashOf falling back to it.
    if (!d.cells.empty()) std::swap(d.cellsHash, baseCellsHash_);
    for (CellChange& c : d.cells) {
        const auto i = static_cast<size_t>(c.cell);
        std::swap(c.value, baseCells_[i]);
        const bool status = c.levelStatus;
        c.levelStatus = baseStatus_[i];
        baseStatus_[i] = status;
        WriteCell(c.cell);
    }
    if (d.levels) {
        std::swap(*d.levels, baseLevels_);
        WriteLevels(baseLevels_);
    }
    if (d.side) {
        std::swap(*d.side, baseSide_);
        WriteSide(baseSide_);
    }
    if (d.drew) {
        std::swap(d.draws, baseDraws_);
        draws_.Restore(baseDraws_);
    }
    if (d.collection) {
        std::swap(*d.collection, baseCollection_);
        if (MenuManager* menu = MenuManager::Instance()) {
            menu->bagData = baseCollection_.bag;
            menu->skinData = baseCollection_.skins;
        }
    }
    touched_.clear();
}

void BoardState::WriteBaseNodes(const std::vector<NodeChange>& changes) {
    // The tree first: every changed child list in its order, then the poses on it.
    for (const NodeChange& c : changes) {
        if (!c.children) continue;
        const auto i = static_cast<size_t>(c.node);
        Node* parent = nodes_[i];
        const std::vector<Node*>& children = baseChildren_[i];
        // Going upwards, each step leaves the places before k final. To turn A B C into C A B, k =
        // 0 moves C to the front, and the other two already stand right.
        for (size_t k = 0; k < children.size(); ++k) {
            Node* child = children[k];
            if (child->parent() != parent) child->SetParent(parent, false);
            if (child->siblingIndex() != static_cast<int>(k)) child->SetSiblingIndex(static_cast<int>(k));
        }
    }
    for (const NodeChange& c : changes) {
        const auto i = static_cast<size_t>(c.node);
        Node* n = nodes_[i];
        const NodeState& state = baseNodes_[i];
        // Catches a node whose base parent was not among the rewritten child lists, including one
        // that had no parent.
        if (state.parent != n->parent()) n->SetParent(state.parent, false);
        // The local pose is written once the parent is settled, so it is the last word whatever
        // reattaching did to it.
        n->SetLocalPosition(state.position);
        n->SetLocalRotation(state.rotation);
        n->SetLocalScale(state.scale);
        if (n->activeSelf() != state.active) n->SetActive(state.active);
    }
}

}  // namespace dw
