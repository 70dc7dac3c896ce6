// Data components that describe what a cell node and the things on it are.
#pragma once

#include "engine/node.h"
#include "game/board/level_data.h"
#include "game/collection/article_types.h"

namespace dw {

// On every cell node, and on the log pieces of the tree templates.
class FloorController : public ComponentOf<FloorController> {
  public:
    int x = 0;
    int y = 0;
    FloorType type = FloorType::Water;
    FloorType defaultType = FloorType::Water;
    Vec3 defaultPos{0.0f};   // default local position
    Node* parent = nullptr;  // default parent: where a reset puts a log piece back

    void OnCloned(const NodeMap& map) override {
        if (auto it = map.find(parent); it != map.end()) parent = it->second;
    }
};

// An item lying on a cell, or the prize a box holds.
class ArticleController : public ComponentOf<ArticleController> {
  public:
    ArticleType id = ArticleType::Coin;
    int quantity = 0;
};

class DreamFragmentController : public ComponentOf<DreamFragmentController> {
  public:
    int fragmentId = 0;
    DreamFragmentType fragmentType = DreamFragmentType::Horse;
};

}  // namespace dw
