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

namespace dw {

namespace {

bool SameCell(const FloorInfo& a, const FloorInfo& b) {
    return a.Type == b.Type && a.DefaultType == b.DefaultType && a.Target == b.Target &&
           a.DefaultTarget == b.DefaultTarget && a.NowMapStatus == b.NowMapStatus;
}

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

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

}  // namespace

bool PlayerSide::operator==(const PlayerSide& o) const {
    return nowMap == o.nowMap && nowX == o.nowX && nowY == o.nowY && isStump == o.isStump &&
           isSitDown == o.isSitDown && isHorizontalWaterTrunk == o.isHorizontalWaterTrunk &&
           isVerticalWaterTrunk == o.isVerticalWaterTrunk && isTrunk == o.isTrunk && isRaft == o.isRaft &&
           playerDirection == o.playerDirection && playerMoveAnim == o.playerMoveAnim && time == o.time &&
           playerIsMove == o.playerIsMove && isDragScreen == o.isDragScreen &&
           playerData.nowLevel == o.playerData.nowLevel && playerData.nowX == o.playerData.nowX &&
           playerData.nowY == o.playerData.nowY && cameraSize == o.cameraSize;
}

uint64_t BoardState::Fingerprint(const BagData& bag, const SkinData& skins) {
    uint64_t h = 0;
    for (const ArticleInfo& a : bag.bagContents) h = Mix(Mix(h, static_cast<uint64_t>(a.id)), a.held);
    for (const BagFragmentInfo* f :
         {&bag.horseFragmentContent, &bag.helpFragmentContent, &bag.breadFragmentContent}) {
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
    s.levelStatus.clear();
    for (size_t k = 0; k < maps_.size(); ++k) {
        const LevelAsset* level = maps_[k]->nowLevelData;
        s.unlocked[k] = level && level->levelIsUnlock;
        if (!level) continue;
        for (const RowFloors& row : level->allFloor)
            for (const CreateFloorInfo& c : row.nowRow) s.levelStatus.push_back(c.nowMapStatus);
    }
    s.gameCount = LocalData::gameCount;
}

void BoardState::WriteSide(const PlayerSide& s) {
    PlayerManager* pm = PlayerManager::Instance();
    GameManager* gm = GameManager::Instance();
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
    size_t status = 0;
    for (size_t k = 0; k < maps_.size(); ++k) {
        LevelAsset* level = maps_[k]->nowLevelData;
        if (!level) continue;
        level->levelIsUnlock = s.unlocked[k];
        for (RowFloors& row : level->allFloor)
            for (CreateFloorInfo& c : row.nowRow) c.nowMapStatus = s.levelStatus[status++];
    }
    LocalData::gameCount = s.gameCount;
}

FloorInfo& BoardState::LiveCell(int index) {
    const auto k = static_cast<size_t>(std::upper_bound(mapStart_.begin(), mapStart_.end(), index) -
                                       mapStart_.begin() - 1);
    return maps_[k]->map[static_cast<size_t>(index - mapStart_[k])];
}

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
    for (Node* n : nodes_) {
        baseNodes_.push_back(ReadNode(*n));
        baseChildren_.push_back(ChildrenOf(*n));
    }
    maps_.clear();
    mapStart_.clear();
    baseCells_.clear();
    for (auto& child : gm->levelParent->children())
        if (auto* mc = child->GetComponent<MapController>()) {
            maps_.push_back(mc);
            mapStart_.push_back(static_cast<int>(baseCells_.size()));
            baseCells_.insert(baseCells_.end(), mc->map.begin(), mc->map.end());
        }
    ReadSide(baseSide_);
    ReadLevels(baseLevels_);
    if (MenuManager* menu = MenuManager::Instance()) {
        baseCollection_.bag = menu->bagData;
        baseCollection_.skins = menu->skinData;
        baseCollection_.fingerprint = Fingerprint(menu->bagData, menu->skinData);
    }
    undoDepth_ = CommandManager::Instance() ? CommandManager::Instance()->commandStack.size() : 0;
}

BoardState::Delta BoardState::TakeChanges() {
    Delta d;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const NodeState now = ReadNode(*nodes_[i]);
        if (now == baseNodes_[i]) continue;
        NodeChange change{static_cast<int>(i), now, std::nullopt};
        const NodeState& was = baseNodes_[i];
        if (now.childCount != was.childCount || now.firstChild != was.firstChild ||
            now.lastChild != was.lastChild)
            change.children = ChildrenOf(*nodes_[i]);
        d.nodes.push_back(std::move(change));
    }
    for (size_t m = 0; m < maps_.size(); ++m) {
        const std::vector<FloorInfo>& live = maps_[m]->map;
        const size_t start = static_cast<size_t>(mapStart_[m]);
        for (size_t c = 0; c < live.size(); ++c)
            if (!SameCell(live[c], baseCells_[start + c]))
                d.cells.push_back({static_cast<int>(start + c), live[c]});
    }
    ReadSide(scratchSide_);
    if (!(scratchSide_ == baseSide_)) d.side = scratchSide_;
    ReadLevels(scratchLevels_);
    if (!(scratchLevels_ == baseLevels_)) d.levels = scratchLevels_;
    if (MenuManager* menu = MenuManager::Instance()) {
        const uint64_t fingerprint = Fingerprint(menu->bagData, menu->skinData);
        if (fingerprint != baseCollection_.fingerprint)
            d.collection = Collection{menu->bagData, menu->skinData, fingerprint};
    }

    // Back to the base.
    std::vector<NodeChange> back;
    back.reserve(d.nodes.size());
    for (const NodeChange& c : d.nodes) {
        NodeChange b{c.node, baseNodes_[static_cast<size_t>(c.node)], std::nullopt};
        if (c.children) b.children = baseChildren_[static_cast<size_t>(c.node)];
        back.push_back(std::move(b));
    }
    WriteNodes(back);
    for (const CellChange& c : d.cells) LiveCell(c.cell) = baseCells_[static_cast<size_t>(c.cell)];
    if (d.levels) WriteLevels(baseLevels_);
    if (d.side) WriteSide(baseSide_);
    if (d.collection)
        if (MenuManager* menu = MenuManager::Instance()) {
            menu->bagData = baseCollection_.bag;
            menu->skinData = baseCollection_.skins;
        }
    if (auto* commands = CommandManager::Instance(); commands && commands->commandStack.size() > undoDepth_)
        commands->commandStack.resize(undoDepth_);
    return d;
}

void BoardState::Swap(Delta& d) {
    for (NodeChange& c : d.nodes) {
        const auto i = static_cast<size_t>(c.node);
        std::swap(c.state, baseNodes_[i]);
        if (c.children) std::swap(*c.children, baseChildren_[i]);
    }
    std::vector<NodeChange> now;
    now.reserve(d.nodes.size());
    for (const NodeChange& c : d.nodes) {
        const auto i = static_cast<size_t>(c.node);
        NodeChange n{c.node, baseNodes_[i], std::nullopt};
        if (c.children) n.children = baseChildren_[i];
        now.push_back(std::move(n));
    }
    WriteNodes(now);
    for (CellChange& c : d.cells) {
        std::swap(c.value, baseCells_[static_cast<size_t>(c.cell)]);
        LiveCell(c.cell) = baseCells_[static_cast<size_t>(c.cell)];
    }
    if (d.levels) {
        std::swap(*d.levels, baseLevels_);
        WriteLevels(baseLevels_);
    }
    if (d.side) {
        std::swap(*d.side, baseSide_);
        WriteSide(baseSide_);
    }
    if (d.collection) {
        std::swap(*d.collection, baseCollection_);
        if (MenuManager* menu = MenuManager::Instance()) {
            menu->bagData = baseCollection_.bag;
            menu->skinData = baseCollection_.skins;
        }
    }
}

void BoardState::WriteNodes(const std::vector<NodeChange>& changes) {
    // The tree first: every changed child list in its order, then the poses on it.
    for (const NodeChange& c : changes) {
        if (!c.children) continue;
        Node* parent = nodes_[static_cast<size_t>(c.node)];
        for (size_t k = 0; k < c.children->size(); ++k) {
            Node* child = (*c.children)[k];
            if (child->parent() != parent) child->SetParent(parent, false);
            if (child->siblingIndex() != static_cast<int>(k)) child->SetSiblingIndex(static_cast<int>(k));
        }
    }
    for (const NodeChange& c : changes) {
        Node* n = nodes_[static_cast<size_t>(c.node)];
        if (c.state.parent != n->parent()) n->SetParent(c.state.parent, false);
        n->SetLocalPosition(c.state.position);
        n->SetLocalRotation(c.state.rotation);
        n->SetLocalScale(c.state.scale);
        if (n->activeSelf() != c.state.active) n->SetActive(c.state.active);
    }
}

}  // namespace dw
