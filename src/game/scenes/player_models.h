// The player model templates, one per skin, in skin order.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/template.h"
#include "game/scenes/template_store.h"

namespace dw {

// Replaces `skinModels` with the skins' model templates made in `store`: index i is the model
// of skin i. Each template has an Animator (the player controller) and a PlayerModelPose on
// its root; its child 0 is the ground shadow and child 1 the body ("Hips"), whose parts cast
// shadows.
void AuthorSkinModels(TemplateStore& store, std::vector<const Template*>& skinModels);

// Every mesh name the player models use; the renderer builds each of them.
inline constexpr std::array<std::string_view, 12> kPlayerMeshNames = {
    "player_body", "player_head", "player_hair", "player_arm",  "player_leg",  "player_foot",
    "player_ball", "player_glow", "player_disc", "player_cone", "player_hood", "player_leaf",
};

}  // namespace dw
