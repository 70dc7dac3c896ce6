// The fog of war: one small texture of white fog laid over the world plane. It clears in
// rectangles around the centres of unlocked maps and behind the player while riding a raft.
// Cleared areas are not saved; every start begins with the whole fog.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/node.h"

namespace dw {

class BoxCollider;
class FogTexture;
class RawImage;

using IntPair = glm::ivec2;

class ForOrWar : public ComponentOf<ForOrWar> {
  public:
    RawImage* fogRawImage = nullptr;           // optional widget that shows the texture too
    BoxCollider* planeMeshCollider = nullptr;  // its bounds give the fog's world rectangle
    IntPair fogDensity{100, 100};              // texture size in pixels
    IntPair beEliminatedShapeSize{8, 6};       // pixels of the next rectangle to clear
    FogTexture* fogTexture = nullptr;          // created at start
    std::vector<IntPair> shapeLocalPosition;   // offsets of the rectangle around its centre pixel
    Vec2 planeOriginPoint{0.0f};               // world x, z of the plane's lower corner
    Vec2 worldSize{0.0f};                      // the plane's extent along world x and z
    Node* player = nullptr;
    Node* fogPlane = nullptr;
    float speed = 0.1f;

    void Start() override;
    void Update() override;

    void InitializeTheShape();
    void InitializeTheFog();
    void EliminateFog(Node* model);
    void ClearFog(Node* model, int x, int y);

    // The centre pixel of a world point, as EliminateFog rounds it.
    IntPair PixelOf(const Vec3& world) const;
};

// The fog's scene node: a root with a flat plane of `size` (x, z) centred on `centre` whose
// collider gives the fog's rectangle. Create it before the game manager's node, so the fog
// exists when the maps are built.
ForOrWar* CreateForOrWar(const Vec3& centre, const Vec2& size);

}  // namespace dw
