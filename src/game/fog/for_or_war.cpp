/*
 * Keeps a texture of fog over a world plane and clears rectangles of pixels in it. Start measures
 * the plane, sizes the texture and fills it, which also wipes anything cleared earlier. Clearing
 * takes two steps: InitializeTheShape turns beEliminatedShapeSize into pixel offsets, then
 * EliminateFog applies the offsets built last around a node's pixel. Update and ClearFog share
 * that size and list, so each sets its own size and rebuilds before clearing.
 */
#include "game/fog/for_or_war.h"

#include <cmath>

#include "engine/fog_texture.h"
#include "engine/physics.h"
#include "engine/ui/image.h"
#include "engine/world.h"
#include "game/player/player_manager.h"

namespace dw {

namespace {
const Color kFog{1.0f, 1.0f, 1.0f, 1.0f};
const Color kClear{0.0f, 0.0f, 0.0f, 0.0f};

// Nearest integer, halves to even, as the pixel grid expects. Positions far off the texture
// are held to a range where the conversion stays defined; they clear nothing either way.
int RoundHalfEven(double v) {
    constexpr double kFarOff = 1 << 24;
    // Written as a negated comparison so that NaN, which fails every comparison, is caught here
    // too and never reaches the cast.
    if (!(v > -kFarOff)) return static_cast<int>(-kFarOff);
    if (v > kFarOff) return static_cast<int>(kFarOff);
    return static_cast<int>(std::nearbyint(v));
}
}  // namespace

void ForOrWar::Start() {
    fogTexture = FogTexture::Get();
    fogTexture->Resize(fogDensity.x, fogDensity.y, kFog);
    if (fogRawImage) fogRawImage->texture = "fog";

    Vec3 min(0.0f), max(0.0f);
    // Without a collider both corners stay zero, so worldSize is zero and PixelOf answers pixel 0,
    // 0 for every point.
    if (planeMeshCollider) Physics::WorldBounds(*planeMeshCollider, &min, &max);
    worldSize = Vec2(max.x - min.x, max.z - min.z);
    const Node* plane = planeMeshCollider ? planeMeshCollider->node() : node();
    const Vec3 centre = plane->position();
    planeOriginPoint = Vec2(centre.x - worldSize.x / 2.0f, centre.z - worldSize.y / 2.0f);
    fogTexture->SetWorldRect(planeOriginPoint, planeOriginPoint + worldSize);
    fogTexture->SetHeight(centre.y);

    InitializeTheShape();
    InitializeTheFog();
}

void ForOrWar::Update() {
    auto* pm = PlayerManager::Instance();
    if (!pm || !pm->isRaft) return;
    beEliminatedShapeSize = {5, 4};
    InitializeTheShape();
    EliminateFog(pm->node());
}

// Offsets run from -(size / 2) for `size` pixels, so an even size reaches one pixel further to the
// lower side: 5 by 4 gives x from -2 to 2 and y from -2 to 1.
void ForOrWar::InitializeTheShape() {
    const int w = beEliminatedShapeSize.x, h = beEliminatedShapeSize.y;
    const int a = w / 2, b = h / 2;
    shapeLocalPosition.clear();
    for (int j = -b; j <= h - b - 1; ++j)
        for (int k = -a; k <= w - a - 1; ++k) shapeLocalPosition.emplace_back(k, j);
}

void ForOrWar::InitializeTheFog() {
    if (!fogTexture) return;
    fogTexture->Fill(kFog);
    fogTexture->Apply();
}

// Scales the distance from the plane's lower corner to pixels: with the corner at x = -50, a width
// of 100 and 100 pixels, world x = 0 gives u = 0.5 and pixel 50.
IntPair ForOrWar::PixelOf(const Vec3& world) const {
    if (worldSize.x <= 0.0f || worldSize.y <= 0.0f) return {0, 0};
    const double u = std::fabs((static_cast<double>(world.x) - planeOriginPoint.x) / worldSize.x);
    const double v = std::fabs((static_cast<double>(world.z) - planeOriginPoint.y) / worldSize.y);
    return {RoundHalfEven(u * fogDensity.x), RoundHalfEven(v * fogDensity.y)};
}

void ForOrWar::EliminateFog(Node* model) {
    if (!fogTexture || !model) return;
    const IntPair centre = PixelOf(model->position());
    for (const IntPair& o : shapeLocalPosition) {
        const int px = centre.x + o.x, py = centre.y + o.y;
        // A rectangle that overlaps the border is clipped; its remaining pixels still clear.
        if (px < 0 || px >= fogDensity.x || py < 0 || py >= fogDensity.y) continue;
        fogTexture->SetPixel(px, py, kClear);
    }
    fogTexture->Apply();
}

void ForOrWar::ClearFog(Node* model, int x, int y) {
    // Integer halves plus one, so the rectangle is never empty for sizes from zero up: 10 by 7
    // becomes 6 by 4 pixels.
    beEliminatedShapeSize = {x / 2 + 1, y / 2 + 1};
    InitializeTheShape();
    EliminateFog(model);
}

ForOrWar* CreateForOrWar(const Vec3& centre, const Vec2& size) {
    Node* root = World::Get().CreateRoot("ForOrWar");
    Node* plane = root->CreateChild("Plane");
    plane->SetPosition(centre);
    auto* collider = plane->AddComponent<BoxCollider>();
    collider->size = Vec3(size.x, 0.0f, size.y);
    // Only its bounds matter; rays must pass through the fog.
    collider->SetEnabled(false);
    auto* fog = root->AddComponent<ForOrWar>();
    // Must be set before Start runs, since Start takes the fog's rectangle from it.
    fog->planeMeshCollider = collider;
    fog->fogPlane = plane;
    return fog;
}

}  // namespace dw
