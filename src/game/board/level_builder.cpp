// Building every map of the level list into nodes and grids when the main scene starts.
#include <string>

#include "engine/animator.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "engine/ui/button.h"
#include "engine/world.h"
#include "game/board/board_player.h"
#include "game/board/cell_components.h"
#include "game/board/game_manager.h"
#include "game/board/level_checks.h"
#include "game/board/map_controller.h"
#include "game/fog/for_or_war.h"
#include "game/persistence/config.h"
#include "game/screens/audio_manager.h"

namespace dw {

namespace {

// The style number picks the template by name, so style 3 asks for Floor_3; null when the prefab
// set has none of that name.
const Template* FindCellTemplate(const MapPrefabs& prefabs, int style) {
    const std::string name = "Floor_" + std::to_string(style);
    const Template* found = nullptr;
    for (const Template* t : prefabs.floorPrefabs)
        if (t && t->name() == name) found = t;  // the last match wins
    return found;
}

// A missing prefab gives null, so callers test the result before using it. With worldEulerZero the
// piece stands square to the world whatever turn its cell has; without it the piece turns with the
// cell.
Node* Place(const Template* prefab, Node* cell, const Vec3& localPosition, bool worldEulerZero) {
    if (!prefab) return nullptr;
    Node* n = prefab->Instantiate(cell);
    n->SetLocalPosition(localPosition);
    if (worldEulerZero)
        n->SetEulerAngles(Vec3(0.0f));
    else
        n->SetLocalEulerAngles(Vec3(0.0f));
    return n;
}

// Saved poses are in world coordinates, so a node must be posed after its parent, or the parent's
// move would carry it off again. A pose without isUpdate leaves the node as built.
void ApplyPose(Node* node, const ObjectData& pose) {
    if (!node || !pose.isUpdate) return;
    node->SetPosition(pose.position);
    node->SetEulerAngles(pose.rotation);
}

void ApplyEffectPose(Node* piece, const ObjectData& pose) {
    if (!piece || !pose.isUpdate) return;
    Node* effects = piece->FindChild("Effects");
    if (!effects) return;
    effects->SetActive(pose.isShow);
    effects->SetEulerAngles(pose.rotation);
    effects->SetPosition(pose.position);
}

// Types whose cell must point at a tree's root: the standing tree, its logs and rafts.
bool NeedsTreeNode(FloorType t) {
    // StandStumpTrunk and Raft are named one by one because their traits set neither tree nor log.
    return IsTreeType(t) || IsLogType(t) || t == FloorType::StandStumpTrunk || t == FloorType::Raft;
}

// A tree's root keeps its foliage even when its pivot has been moved onto a raft.
bool IsTreeRoot(const Node* n) {
    return n && (n->FindChild("CentralAxis") || n->FindChild("shuye"));
}

// What a cell that lost its tree becomes: open water under a floating log or raft; else its
// default when that needs no node of its own beyond what the builder placed for it, else
// plain ground (or water without a tile).
FloorType WithoutTree(const FloorInfo& cell, bool hasTile) {
    if (IsFloatingType(cell.Type)) return FloorType::Water;
    // RepairCellsWithoutTheirTree has already mended DefaultType here, so a lost SmallTree on a
    // tile arrives as Normal and stays Normal. A default that is an item or a box is replaced by
    // Normal or Water.
    switch (cell.DefaultType) {
        case FloorType::Normal:
        case FloorType::Obstacle:
        case FloorType::Stump:
        case FloorType::Transmit:
            return cell.DefaultType;
        default:
            return hasTile ? FloorType::Normal : FloorType::Water;
    }
}

std::string CellName(const std::string& map, int i, int j) {
    return "Map '" + map + "' row " + std::to_string(i) + " column " + std::to_string(j);
}

}  // namespace

void GameManager::Start() {
    if (auto* audio = AudioManager::Instance()) audio->SetBackground("Main");
    // Must come before CreateFloor, whose last step, InitPlayerData, seats the player by the saved
    // map name and cell.
    Config::LoadPlayerData(playerData);
    CreateFloor();
}

// Builds one cell from two types: the default type decides the fixed parts (obstacle, tree, pad),
// the current type what lies there now (item or box). It reads nowMapPrefabs, which the caller
// must set for the map first, and gives null when the style has no template.
Node* GameManager::CreateCell(const LevelAsset& level, const CreateFloorInfo& c, Node* mapNode, int i,
                              int j) {
    const Template* cellTemplate = FindCellTemplate(nowMapPrefabs, c.floorStyle);
    if (!cellTemplate) {
        Log::Error("Map '" + level.name + "' row " + std::to_string(i) + " column " + std::to_string(j) +
                   ": no cell template for style " + std::to_string(c.floorStyle));
        return nullptr;
    }
    Node* cell = cellTemplate->Instantiate(mapNode);
    cell->SetName(cellTemplate->name() + "_" + std::to_string(j));
    if (auto* renderer = cell->GetComponent<MeshRenderer>();
        renderer && !nowMapPrefabs.floorMaterials.empty()) {
        const int r = Random::Range(0, static_cast<int>(nowMapPrefabs.floorMaterials.size()));
        renderer->material = nowMapPrefabs.floorMaterials[r];
    }
    cell->SetLocalEulerAngles(c.floorRotate);
    // x holds the row and y the column. The later passes find a node's record through this
    // address, so they pass over a cell without a FloorController.
    if (auto* f = cell->GetComponent<FloorController>()) {
        f->x = i;
        f->y = j;
        f->type = c.floorType;
        f->defaultType = c.defaultFloorType;
    }

    // Tree roots carry their cell in their name, so that saved hierarchy paths of two felled
    // trees in one column never read the same.
    const std::string cellTag = "_" + std::to_string(i) + "_" + std::to_string(j);
    // Chosen by the default type, so a felled tree is built standing and whole, and
    // RestoreFelledTrees lays its parts out afterwards. The later passes take the tree as child 0
    // of the cell, so nothing may be placed under the cell ahead of it.
    switch (c.defaultFloorType) {
        case FloorType::Obstacle:
            if (c.isShowChild) Place(obstaclePrefab, cell, {0, 0.5f, 0}, false);
            break;
        case FloorType::SmallTree:
        case FloorType::BigTree: {
            const Template* tree = c.defaultFloorType == FloorType::SmallTree ? nowMapPrefabs.smallTreePrefab
                                                                              : nowMapPrefabs.bigTreePrefab;
            if (Node* t = Place(tree, cell, Vec3(0.0f), true)) t->SetName(tree->name() + cellTag);
            break;
        }
        case FloorType::Transmit:
            if (Node* pad = Place(transmitPrefab, cell, {0, 0.125f, 0}, true)) {
                // Pads on a locked map stay out of allTransmits, so the overview does not switch
                // their canvases on.
                if (level.levelIsUnlock) allTransmits.push_back(pad);
                Node* switchBtn = pad->Find("Canvas/SwitchBtn");
                if (auto* button = switchBtn ? switchBtn->GetComponent<Button>() : nullptr)
                    button->onClick.AddListener([cell] {
                        if (auto* player = BoardPlayer::Current()) player->TransmitTargetLevel(cell);
                    });
            }
            break;
        default:
            break;
    }

    switch (c.floorType) {
        case FloorType::DreamFragment:
            if (Node* n = Place(fragmentPrefab, cell, {0, 0.5f, 0}, true))
                if (auto* d = n->GetComponent<DreamFragmentController>()) {
                    d->fragmentId = c.fragmentInfo.id;
                    d->fragmentType = c.fragmentInfo.type;
                }
            break;
        case FloorType::UnusedBox:
            if (Node* n = Place(boxPrefab, cell, {0, 0.32f, 0}, true))
                if (auto* a = n->GetComponent<ArticleController>()) {
                    a->id = c.articleInfo.id;
                    a->quantity = c.articleInfo.quantity;
                }
            break;
        case FloorType::UsedBox:
            if (Node* n = Place(boxPrefab, cell, {0, 0.32f, 0}, true)) {
                // The animator is switched off so that it cannot write over the fixed 43 degree
                // tilt given to the last child.
                if (auto* animator = n->GetComponent<Animator>()) animator->SetEnabled(false);
                if (n->childCount() > 0) n->GetChild(n->childCount() - 1)->SetLocalEulerAngles({43, 0, 0});
            }
            break;
        case FloorType::Article: {
            const Template* prefab = c.articleInfo.id == ArticleType::Key ? keyPrefab : coinPrefab;
            if (Node* n = Place(prefab, cell, {0, 0.5f, 0}, true))
                if (auto* a = n->GetComponent<ArticleController>()) {
                    a->id = c.articleInfo.id;
                    a->quantity = c.articleInfo.quantity;
                }
            break;
        }
        default:
            break;
    }

    // Columns run along x and rows along z: row 2, column 5 sits at (5, 0.5, 2). The children
    // placed above move with the cell.
    cell->SetLocalPosition({static_cast<float>(j), 0.5f, static_cast<float>(i)});
    return cell;
}

// Builds all maps first and then runs four passes whose order matters. RestoreFelledTrees needs
// every map, because a log may come from a tree on another one; ReparentMovedPivots hangs pivots
// that are already posed; RepairCellsWithoutTheirTree judges the targets that the restore has
// filled in; InitPlayerData relies on the repaired default cells.
void GameManager::CreateFloor() {
    if (!levelParent || !mapPrefab) {
        Log::Error("The main scene has no all-levels node or map template; nothing to build");
        return;
    }
    for (LevelAsset& level : levelData) {
        // Saved play is read into the level record itself, so all that follows, the AcceptLevel
        // check too, works on the saved state.
        Config::LoadLevelData(level, level.name);
        nowMapPrefabs = level.mapType != MapType::Default ? totemMap : defaultMap;
        // A map that cannot be built still gets its (empty) node: map k must stay child k.
        std::string why;
        const bool buildable = AcceptLevel(level, level.name, &why);
        if (!buildable) Log::Error("Map '" + level.name + "' cannot be built: " + why);
        const int rows = buildable ? static_cast<int>(level.allFloor.size()) : 0;
        const int cols = rows > 0 ? static_cast<int>(level.allFloor[0].nowRow.size()) : 0;

        Node* mapNode = mapPrefab->Instantiate(levelParent);
        mapNode->SetName(level.name);
        if (buildable) mapNode->SetLocalPosition(level.defaultPosition);
        auto* mc = mapNode->GetComponent<MapController>();
        if (!mc) mc = mapNode->AddComponent<MapController>();
        mc->x = rows;
        mc->y = cols;
        mc->playerDefaultX = level.defaultNowX;
        mc->playerDefaultY = level.defaultNowY;
        // A pointer into levelData: adding or removing maps after this could leave it dangling.
        mc->nowLevelData = &level;

        for (int i = 0; i < rows; ++i) {
            auto& row = level.allFloor[i].nowRow;
            for (int j = 0; j < cols && j < static_cast<int>(row.size()); ++j) {
                const CreateFloorInfo& c = row[j];
                if (c.floorStyle == 0) continue;
                // Older saves kept the floating tile on water a raft or log had left.
                if (c.floorStyle == kFloatingStyle && c.floorType == FloorType::Water) continue;
                Node* cell = CreateCell(level, c, mapNode, i, j);
                if (!cell) continue;
                if (i == rows / 2 && j == cols / 2) {
                    // This is a world position, so the map node must stand at its defaultPosition
                    // before its cells are built.
                    Vec3 center = cell->position();
                    center.y = 0.0f;
                    mc->centerPoint = center;
                    if (level.levelIsUnlock && forOrWar) {
                        // Half the middle cell's row and column, rounded down, plus one: on a 5 by
                        // 7 map the middle is row 2, column 3, which gives 2 / 2 + 1 = 2 and 3 / 2
                        // + 1 = 2.
                        forOrWar->beEliminatedShapeSize = {i / 2 + 1, j / 2 + 1};
                        forOrWar->InitializeTheShape();
                        forOrWar->EliminateFog(cell);
                    }
                }
            }
        }
        // Init runs when x, y and the cell nodes are in place; the saved NowMapStatus values are
        // written after it, so they are the ones that stay.
        mc->Init();
        for (int i = 0; i < rows; ++i) {
            auto& row = level.allFloor[i].nowRow;
            for (int j = 0; j < cols && j < static_cast<int>(row.size()); ++j)
                mc->At(i, j).NowMapStatus = row[j].nowMapStatus;
        }
    }
    RestoreFelledTrees();
    ReparentMovedPivots();
    RepairCellsWithoutTheirTree();
    InitPlayerData();
}

// Each cell is mended in two steps, default first, because the current type may fall back on
// DefaultType and its target is compared with DefaultTarget. Changes go to the grid only, so the
// level record keeps what was loaded.
void GameManager::RepairCellsWithoutTheirTree() {
    for (int k = 0; k < levelParent->childCount() && k < static_cast<int>(levelData.size()); ++k) {
        auto* mc = levelParent->GetChild(k)->GetComponent<MapController>();
        if (!mc) continue;
        LevelAsset& level = levelData[k];
        for (int i = 0; i < mc->x; ++i)
            for (int j = 0; j < mc->y; ++j) {
                FloorInfo& cell = mc->At(i, j);
                const bool hasTile = level.allFloor[i].nowRow[j].floorStyle != 0;
                if (NeedsTreeNode(cell.DefaultType) && !IsTreeRoot(cell.DefaultTarget)) {
                    Log::Warning(CellName(level.name, i, j) + ": its default tree has no node; it is plain " +
                                 (hasTile ? "ground" : "water") + " now");
                    cell.DefaultType = hasTile ? FloorType::Normal : FloorType::Water;
                    cell.DefaultTarget = nullptr;
                }
                if (NeedsTreeNode(cell.Type) && !IsTreeRoot(cell.Target)) {
                    const FloorType repaired = WithoutTree(cell, hasTile);
                    Log::Warning(CellName(level.name, i, j) + ": type " +
                                 std::to_string(static_cast<int>(cell.Type)) +
                                 " needs a tree that is not there; read as type " +
                                 std::to_string(static_cast<int>(repaired)));
                    cell.Type = repaired;
                    // A target shared with the default stays, because the cell may just have
                    // fallen back to its default type.
                    if (cell.Target != cell.DefaultTarget) cell.Target = nullptr;
                }
            }
        // A default cell off the grid would put the player nowhere on a reset.
        if (mc->x > 0 && !mc->InGrid(mc->playerDefaultX, mc->playerDefaultY)) {
            Log::Warning("Map '" + level.name + "': the default cell (" + std::to_string(mc->playerDefaultX) +
                         ", " + std::to_string(mc->playerDefaultY) +
                         ") is not on the grid; the middle cell is used");
            // The middle is worked out as in CreateFloor: 5 rows and 7 columns give row 2, column
            // 3. A map with no rows has no middle and is left alone.
            mc->playerDefaultX = mc->x / 2;
            mc->playerDefaultY = mc->y / 2;
        }
    }
}

// Brings back two kinds of change: logs lying on cells away from their tree get that tree as
// Target, and trees that no longer stand get their parts posed as saved.
void GameManager::RestoreFelledTrees() {
    for (int k = 0; k < levelParent->childCount() && k < static_cast<int>(levelData.size()); ++k) {
        Node* mapNode = levelParent->GetChild(k);
        auto* mc = mapNode->GetComponent<MapController>();
        LevelAsset& level = levelData[k];
        for (auto& cellPtr : mapNode->children()) {
            Node* cellNode = cellPtr.get();
            auto* f = cellNode->GetComponent<FloorController>();
            if (!f || !mc || !mc->InGrid(f->x, f->y)) continue;
            const CreateFloorInfo& c = level.allFloor[f->x].nowRow[f->y];
            if (c.isOtherTrunk) {
                auto* owner = levelParent->FindChild(c.trunkInfoLevel);
                auto* ownerMap = owner ? owner->GetComponent<MapController>() : nullptr;
                if (ownerMap && ownerMap->InGrid(c.trunkInfoX, c.trunkInfoY)) {
                    FloorInfo& cell = mc->At(f->x, f->y);
                    // The tree's root is taken from the owner cell's Target. Without a matching
                    // owner the cell keeps the Target it had, and RepairCellsWithoutTheirTree
                    // decides what becomes of it.
                    cell.Target = ownerMap->At(c.trunkInfoX, c.trunkInfoY).Target;
                    cell.NowMapStatus = c.nowMapStatus;
                    // A log at rest in open water made the water its default in play; the file
                    // keeps the authored default (so that F1 can clear it), so it is made again.
                    const bool floating = cell.Type == FloorType::HorizontalWaterTrunk ||
                                          cell.Type == FloorType::VerticalWaterTrunk;
                    if (floating && cell.DefaultType == FloorType::Water) {
                        cell.DefaultType = cell.Type;
                        cell.DefaultTarget = cell.Target;
                    }
                } else {
                    Log::Warning("Map '" + level.name + "': the log on row " + std::to_string(f->x) +
                                 " column " + std::to_string(f->y) +
                                 " names a tree cell that does not exist");
                }
            }
            // A cell that is not a tree by default, or still has its default type, has nothing to
            // lay out: a SmallTree now read as Normal goes on, a SmallTree still SmallTree stops
            // here.
            if (!IsTreeType(f->defaultType) || f->defaultType == f->type) continue;
            Node* tree = cellNode->GetChild(0);
            if (!tree) continue;
            if (Node* foliage = tree->FindChild("shuye")) foliage->SetActive(false);
            Node* axis = tree->FindChild("CentralAxis");
            if (!axis) continue;
            // The order runs from parent to child: pivot, its two pieces, then the effects under
            // each piece. Posing a parent later would shift what is already placed.
            ApplyPose(axis, c.centralAxisParent);
            ApplyPose(axis->GetChild(0), c.trunk1Parent);
            ApplyPose(axis->GetChild(1), c.trunk2Parent);
            ApplyEffectPose(axis->GetChild(0), c.trunk1EffectParent);
            ApplyEffectPose(axis->GetChild(1), c.trunk2EffectParent);
        }
    }
}

// Hangs the pivot of a felled tree under the node it had moved to, such as a raft. It is a pass of
// its own, after RestoreFelledTrees, because that one finds the pivot as a child of its tree root
// and would miss a moved one.
void GameManager::ReparentMovedPivots() {
    World& world = World::Get();
    for (int k = 0; k < levelParent->childCount() && k < static_cast<int>(levelData.size()); ++k) {
        Node* mapNode = levelParent->GetChild(k);
        auto* mc = mapNode->GetComponent<MapController>();
        const LevelAsset& level = levelData[k];
        for (auto& cellPtr : mapNode->children()) {
            auto* f = cellPtr->GetComponent<FloorController>();
            if (!f || !mc || !mc->InGrid(f->x, f->y)) continue;
            if (!IsTreeType(f->defaultType) || f->defaultType == f->type) continue;
            const ObjectData& pose = level.allFloor[f->x].nowRow[f->y].centralAxisParent;
            // The parent field only tells that there is a parent to restore; the node itself is
            // found by the path in nowScenePos.
            if (!pose.isUpdate || pose.parent.empty()) continue;
            Node* tree = cellPtr->GetChild(0);
            Node* axis = tree ? tree->FindChild("CentralAxis") : nullptr;
            Node* newParent = world.FindByPath(pose.nowScenePos);
            if (!axis || !newParent) {
                Log::Warning("Map '" + level.name + "': saved pivot parent '" + pose.nowScenePos +
                             "' is not in the scene");
                continue;
            }
            if (axis->parent() != newParent) axis->SetParent(newParent, true);
        }
    }
}

void GameManager::InitPlayerData() {
    if (!levelParent || levelParent->childCount() == 0) {
        Log::Error("There are no maps to put the player on");
        return;
    }
    MapController* map = FindMap(playerData.nowLevel);
    int x = playerData.nowX, y = playerData.nowY;
    // A player file from another level list, or a damaged one, must not leave the player
    // nowhere: the saved map's default cell, else the first map's.
    if (!map || !map->InGrid(x, y)) {
        // A built map with a bad cell is kept and only the cell replaced; an unknown map, or one
        // with no rows, gives way to the first built one.
        if (!map || map->x == 0) map = FirstBuiltMap();
        Log::Warning("The saved player position (" + playerData.nowLevel + ", " + std::to_string(x) + ", " +
                     std::to_string(y) + ") is not on a map; starting on " + map->mapName() +
                     "'s default cell");
        x = map->playerDefaultX;
        y = map->playerDefaultY;
    }
    node()->SetLocalPosition(map->centerPoint);
    if (auto* player = BoardPlayer::Current()) player->SeatOnCell(map, x, y);
}

MapController* GameManager::FirstBuiltMap() const {
    for (auto& child : levelParent->children())
        if (auto* mc = child->GetComponent<MapController>(); mc && mc->x > 0) return mc;
    // Child 0 must exist, which InitPlayerData checks before it calls. CreateFloor gives every map
    // node a MapController, even one with no rows, so there is still a map to return.
    return levelParent->GetChild(0)->GetComponent<MapController>();
}

MapController* GameManager::FindMap(const std::string& name) const {
    if (!levelParent) return nullptr;
    Node* n = levelParent->FindChild(name);
    return n ? n->GetComponent<MapController>() : nullptr;
}

}  // namespace dw
