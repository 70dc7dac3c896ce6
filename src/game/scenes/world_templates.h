// The templates of the island world, as a scene editor would have authored them: cell tiles,
// trees, rocks, teleport pads, boxes, keys, coins, dream fragments and the player.
#pragma once

#include "game/board/game_manager.h"
#include "game/scenes/template_store.h"

namespace dw {

// Fills the game manager's template fields from templates made in `store`.
void AuthorWorldTemplates(TemplateStore& store, GameManager& gm);

// The player node with its "Ray" child and its controller, as a scene root; the controller's
// effect templates are made in `store`.
Node* CreatePlayerNode(TemplateStore& store);

// The layer of the floor tiles' colliders, and its mask.
constexpr int kFloorLayer = 8;
constexpr int kFloorMask = 1 << kFloorLayer;

}  // namespace dw
