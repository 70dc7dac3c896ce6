// Low-poly props built from the engine's shape meshes: boxes, cylinders, balls and cones,
// each a coloured piece under a node. The house, its furniture and the ending room use them.
#pragma once

#include <initializer_list>
#include <string>

#include "engine/math.h"
#include "engine/node.h"
#include "engine/renderer.h"
#include "game/scenes/template_store.h"

namespace dw {

// Mesh names of the shapes (unit sized, centred on the origin).
namespace shapes {
inline constexpr const char* kBox = "player_body";
inline constexpr const char* kCylinder = "player_disc";
inline constexpr const char* kBall = "player_ball";
inline constexpr const char* kCone = "player_cone";
inline constexpr const char* kGlow = "player_glow";
}  // namespace shapes

struct Piece {
    const char* mesh;
    Vec3 position;
    Vec3 scale;
    Color color;
    Vec3 euler{0.0f};
};

// One piece under `parent`; its material is made in `store` unless one is given.
Node* AddPiece(Node* parent, TemplateStore& store, const Piece& piece, MaterialPtr material = nullptr);
// Several pieces under `parent`, each with its own colour.
void AddPieces(Node* parent, TemplateStore& store, std::initializer_list<Piece> pieces);

// The shapes of a furniture kind ("Bed", "Lamp", ...) around its origin on the floor; false
// for a name with no shapes.
bool AddFurnitureShapes(Node* parent, TemplateStore& store, const std::string& kind,
                        MaterialPtr material = nullptr);

}  // namespace dw
