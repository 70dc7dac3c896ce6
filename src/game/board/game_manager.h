// The game manager: builds the maps, owns the input lock, saves the player's position, and its
// node is the camera rig that follows the player's map and zooms out for the teleport overview.
#pragma once

#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/template.h"
#include "game/board/level_assets.h"
#include "game/board/map_prefabs.h"
#include "game/common/singleton.h"
#include "game/persistence/player_data.h"

namespace dw {

class ForOrWar;
class MapController;

class GameManager : public Singleton<GameManager> {
  public:
    bool playerIsMove = true;  // input is accepted
    float touchSpeed = 50.0f;
    bool isDragScreen = false;  // the overview's free camera is on
    std::vector<Node*> allTransmits;
    ForOrWar* forOrWar = nullptr;
    Camera* mainCamera = nullptr;
    const Template* mapPrefab = nullptr;
    MapPrefabs defaultMap;
    MapPrefabs totemMap;
    MapPrefabs nowMapPrefabs;
    const Template* obstaclePrefab = nullptr;
    const Template* transmitPrefab = nullptr;
    const Template* fragmentPrefab = nullptr;
    const Template* boxPrefab = nullptr;
    const Template* keyPrefab = nullptr;
    const Template* coinPrefab = nullptr;
    Node* levelParent = nullptr;  // "AllLevel": holds only map nodes
    std::vector<LevelAsset> levelData;
    PlayerData playerData;
    Node* player = nullptr;

    bool PlayerIsMove() const { return playerIsMove; }
    void SetPlayerIsMove(bool value) { playerIsMove = value; }

    void Start() override;
    void Update() override;

    // Building (level_builder.cpp).
    void CreateFloor();
    void InitPlayerData();

    // Saves the player's cell; an empty level keeps the saved map name.
    void SetPlayerNowInfo(int nowX, int nowY, const std::string& level);

    // The teleport overview.
    void OnCameraDrag();
    void TransmitNewMap(const Vec3& position);

    // Panning in the overview.
    void MovePhone();
    void Move();
    void CheckAimPosition();

    // Debug keys: F1 clears every map's saved play, F2 writes the bag, skin and player files.
    void ClearAllData();
    void ResetData();

    // The map node of that name under the all-levels node, or null.
    MapController* FindMap(const std::string& name) const;

    // The rig's bounds in the overview.
    static constexpr float kMinX = -89.0f, kMaxX = 32.0f, kMinZ = -130.0f, kMaxZ = 70.0f;
    static constexpr float kPlaySize = 4.0f, kOverviewSize = 15.0f;

  private:
    Node* CreateCell(const LevelAsset& level, const CreateFloorInfo& c, Node* mapNode, int i, int j);
    void RestoreFelledTrees();
    void ReparentMovedPivots();
    // Cells whose type needs a tree that was not built become plain cells, so that no rule
    // meets a log or tree without its node; default cells off the grid are moved onto it.
    void RepairCellsWithoutTheirTree();
    // The first map that has a grid (the first map when none has).
    MapController* FirstBuiltMap() const;
};

// Whether the pointer (mouse or first touch) is over a widget of the heads-up display.
bool IsPointerOverUI();

}  // namespace dw
