// The game's meshes, built in code by name: low-poly and flat-shaded (one normal per face).
// Each vertex carries its own colour and a tint weight: 0 keeps the vertex colour, 1 multiplies
// it by the material's colour, so one mesh can have a tinted part (grass, bark, cloth) and
// fixed parts (earth, cut wood, gold bands).
//
// Conventions, in the mesh's local space (y up, +z forward):
//   tile_1..tile_4, tile_float  1 × 1 block, top face at y = 0, bottom at y = -0.5
//   trunk        log piece along y, centred on the origin, 0.92 long
//   stump        cut trunk standing on y = 0, 0.25 tall
//   foliage_*    leaves around the origin (the top of the tree)
//   rock         boulder whose base is at y = -0.5 (it sits 0.5 above its tile)
//   box_body     chest from y = -0.32 to 0.18, 0.6 wide (x), 0.4 deep (z)
//   box_lid      hinged at the origin, covering z in [0, 0.4] when closed
//   key, coin, dream_fragment  items floating around the origin, about 0.4 tall
//   teleport_pad disc whose base is at y = -0.125
//   ripple       flat ring on y = 0
//   leaf_burst, dust, splash  effect pieces about 0.6 across around the origin
//   player_*     unit shapes centred on the origin filling [-0.5, 0.5]³, scaled by the
//                model's nodes: body and head (rounded boxes), arm and leg (capsules along
//                y), foot (flat sole), ball (sphere), disc (cylinder), cone (apex up), hood
//                (a shell open towards +z), leaf (a blade along z), hat_* (a half ellipsoid,
//                flat face down)
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace dw {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec4 color;  // rgb, and in w the tint weight
};

struct MeshData {
    std::vector<MeshVertex> vertices;  // triangle list
    float emissive = 0.0f;             // how much the mesh glows regardless of light
    bool known = true;                 // false: the grey stand-in cube of an unknown name
};

// The mesh of that name; an unknown name yields a small grey cube with known = false.
MeshData BuildMesh(std::string_view name);

// Every name BuildMesh knows (player hats: any "player_hat_" name is known).
std::vector<std::string> KnownMeshNames();

}  // namespace dw
