// The set of templates that builds one style of map.
#pragma once

#include <vector>

#include "engine/renderer.h"
#include "engine/template.h"

namespace dw {

struct MapPrefabs {
    std::vector<const Template*> floorPrefabs;  // each named "Floor_<style>"
    std::vector<MaterialPtr> floorMaterials;    // each cell gets one at random
    const Template* smallTreePrefab = nullptr;
    const Template* bigTreePrefab = nullptr;
};

}  // namespace dw
