// Level definitions. The same records are the saved state of a map: saving writes the live
// cells and the poses of felled trees back into them, and the map's save file holds their JSON.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "game/collection/article_types.h"

namespace dw {

class Node;

// What stands on a cell. The numbers are stored in the save files and must not change.
enum class FloorType : int {
    Water = 0,
    Normal = 1,
    Obstacle = 2,
    SmallTree = 3,
    HorizontalSmallTrunk = 4,
    VerticalSmallTrunk = 5,
    StandTrunk = 6,
    BigTree = 7,
    HorizontalBigTrunk = 8,
    VerticalBigTrunk = 9,
    Stump = 10,
    Raft = 11,
    HorizontalWaterTrunk = 12,
    VerticalWaterTrunk = 13,
    HorizontalStumpTrunk = 14,
    VerticalStumpTrunk = 15,
    StandStumpTrunk = 16,
    DreamFragment = 17,
    Article = 18,
    UnusedBox = 19,
    UsedBox = 20,
    Transmit = 21,
};

// Which templates, materials and push effect build a map.
enum class MapType : int { Default = 0, Totem = 1 };

// The saved pose of one node of a tree. Empty means: zero position and rotation, unit scale,
// no paths, hidden, not updated (the same state that clearing a map writes).
struct ObjectData {
    Vec3 position{0.0f};      // world position
    Vec3 rotation{0.0f};      // world Euler angles, degrees
    Vec3 scale{1.0f};         // local scale; saved, never applied
    std::string parent;       // hierarchy path of the node itself
    std::string nowScenePos;  // hierarchy path of the node's parent
    bool isShow = false;
    bool isUpdate = false;  // false: the builder leaves the node where its template puts it

    template <class V>
    void Fields(V& v) {
        v("position", position);
        v("rotation", rotation);
        v("scale", scale);
        v("parent", parent);
        v("nowScenePos", nowScenePos);
        v("isShow", isShow);
        v("isUpdate", isUpdate);
    }
};

// One cell of a level: its authored layout and what play has made of it.
struct CreateFloorInfo {
    int floorStyle = 0;  // cell template "Floor_<n>"; 0 = no cell node, open water
    Vec3 floorRotate{0.0f};
    FloorType floorType = FloorType::Water;
    FloorType defaultFloorType = FloorType::Water;
    bool isShowChild = true;
    Node* childObject = nullptr;  // never read by the game
    MaterialInfo articleInfo;
    DreamFragmentInfo fragmentInfo;
    std::string trunkInfoLevel;  // map whose tree the log on this cell came from
    int trunkInfoX = 0;
    int trunkInfoY = 0;
    bool isOtherTrunk = false;
    ObjectData centralAxisParent;
    ObjectData trunk1Parent;
    ObjectData trunk2Parent;
    ObjectData trunk1EffectParent;
    ObjectData trunk2EffectParent;
    bool nowMapStatus = true;

    template <class V>
    void Fields(V& v) {
        v("floorStyle", floorStyle);
        v("floorRotate", floorRotate);
        v("floorType", floorType);
        v("defaultFloorType", defaultFloorType);
        v("isShowChild", isShowChild);
        v("childObject", childObject);
        v("articleInfo", articleInfo);
        v("fragmentInfo", fragmentInfo);
        v("trunkInfoLevel", trunkInfoLevel);
        v("trunkInfoX", trunkInfoX);
        v("trunkInfoY", trunkInfoY);
        v("isOtherTrunk", isOtherTrunk);
        v("centralAxisParent", centralAxisParent);
        v("trunk1Parent", trunk1Parent);
        v("trunk2Parent", trunk2Parent);
        v("trunk1EffectParent", trunk1EffectParent);
        v("trunk2EffectParent", trunk2EffectParent);
        v("nowMapStatus", nowMapStatus);
    }
};

// One grid row; entry j is column j.
struct RowFloors {
    std::vector<CreateFloorInfo> nowRow;

    template <class V>
    void Fields(V& v) {
        v("nowRow", nowRow);
    }
};

// One map. Entry i of allFloor is grid row i; the column count is taken from row 0.
struct LevelData {
    std::vector<RowFloors> allFloor;
    Vec3 defaultPosition{0.0f};  // local position of the map node under the all-levels node
    MapType mapType = MapType::Default;
    int defaultNowX = 0;
    int defaultNowY = 0;
    bool levelIsUnlock = false;

    template <class V>
    void Fields(V& v) {
        v("allFloor", allFloor);
        v("defaultPosition", defaultPosition);
        v("mapType", mapType);
        v("defaultNowX", defaultNowX);
        v("defaultNowY", defaultNowY);
        v("levelIsUnlock", levelIsUnlock);
    }
};

}  // namespace dw
