// The skins' player models: a small rig of pivots and leaf parts, dressed per skin.
//
// Meshes. Every player mesh is a unit shape centred on its node's origin, filling the box
// from -0.5 to +0.5 on each axis; the leaf node's local scale gives the part its size (the
// sizes below are the usual scales). +z is the front, +y up.
//   player_body     rounded box, edges rounded by about 0.15 of the box. Chest 0.30 x 0.24 x
//                   0.20, hips 0.27 x 0.10 x 0.19; thin slices of it are shirt stripes, belts,
//                   collars, backpacks.
//   player_head     very rounded box (nearly a sphere with flattened faces, edge radius about
//                   0.35), plain: the eyes and cheeks are parts of their own. Face 0.30 x
//                   0.27 x 0.27.
//   player_hair     the same shape as player_head, plain; 0.32 x 0.25 x 0.29, set up and back
//                   of the face so that it caps the head and the face shows in front.
//   player_arm      capsule along y (hemispherical ends). Sleeve 0.085 x 0.20 x 0.09; thin
//                   uses: the forager's leaf stem 0.025 x 0.08.
//   player_leg      capsule along y, a little squarer than the arm if you like. 0.10 x 0.20 x
//                   0.11.
//   player_foot     rounded box with a flat sole (bottom face flat), toe end rounded; 0.115 x
//                   0.06 x 0.16.
//   player_ball     sphere of diameter 1: hands 0.08, eyes 0.045 x 0.055 x 0.03, cheeks,
//                   buttons, the pompom, the fox's tail.
//   player_glow     the same sphere, drawn glowing (emissive, unlit): the lantern's light,
//                   0.075 x 0.085 x 0.075.
//   player_disc     cylinder of diameter 1 and height 1 along y (caps flat): cap bands and
//                   crowns, the visor, the lantern's lid and base, the ground shadow 0.44 x
//                   0.008 x 0.38.
//   player_cone     cone: round base of diameter 1 at y = -0.5, apex at y = +0.5. The
//                   nightcap 0.28 x 0.18 x 0.26; flattened (z 0.05) it is the fox's ears and
//                   the sailor's neckerchief (turned apex down).
//   player_hood     a hood: a sphere shell of diameter 1 (wall about 0.06 thick) with an oval
//                   opening on its +z side about 0.6 wide and 0.55 tall, centred a little below
//                   the middle, so the face inside shows. 0.36 x 0.33 x 0.34 around the head.
//   player_leaf     a leaf blade lying in the xz plane: outline pointed at z = -0.5 and
//                   z = +0.5, widest (1) at the middle, tips curled up slightly, a raised midrib;
//                   thin in y. 0.42 x 0.05 x 0.50 on the forager's head.
//
// Facing. The face looks along the model's local +z. The player node turns to yaw 180 for
// Top, 0 for Down, 90 for Left, -90 for Right, and the model sits in it turned 180 about y,
// so for Top the face ends up along world +z (180 + 180), for Down along -z, for Left along
// -x and for Right along +x: the player always looks where it walks. Standing still the
// model faces -z, towards the camera.
//
// Size. Feet at y 0, the top of the head at about 0.78, hats up to about 0.95, at scale 1.
#include "game/scenes/player_models.h"

#include <string>

#include "engine/animator.h"
#include "engine/renderer.h"
#include "game/player/player_animation.h"

namespace dw {

namespace {

struct Palette {
    Color skin, hair, shirt, sleeve, trousers, shoes;
    bool hairShows = true;  // false under a hood, which would show it through its back
};

// Materials of one skin, each made once and named after the skin.
class Wardrobe {
  public:
    Wardrobe(TemplateStore& store, std::string skin) : store_(store), skin_(std::move(skin)) {}
    MaterialPtr operator()(const char* part, Color color) {
        return store_.AddMaterial(skin_ + "_" + part, color);
    }

  private:
    TemplateStore& store_;
    std::string skin_;
};

Node* Part(Node* parent, const char* name, const char* mesh, const MaterialPtr& material, Vec3 position,
           Vec3 scale, Vec3 euler = Vec3(0.0f)) {
    Node* n = parent->CreateChild(name);
    n->SetLocalPosition(position);
    n->SetLocalEulerAngles(euler);
    n->SetLocalScale(scale);
    auto* r = n->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material = material;
    return n;
}

Node* Joint(Node* parent, const char* name, Vec3 position) {
    Node* n = parent->CreateChild(name);
    n->SetLocalPosition(position);
    return n;
}

struct Rig {
    Node* root = nullptr;
    Node* hips = nullptr;
    Node* torso = nullptr;
    Node* head = nullptr;
    Node* armL = nullptr;
    Node* armR = nullptr;
    MaterialPtr sleeve;
};

// The body every skin shares: the joints sit where PlayerModelPose expects them, the parts
// are leaves so that a joint's turn never scales anything.
Rig BuildRig(Template& t, Wardrobe& wear, const Palette& c) {
    Rig rig;
    rig.root = t.root();
    Node* root = rig.root;

    Node* shadow = Part(root, "Shadow", "player_disc", wear("shadow", {0.05f, 0.08f, 0.1f, 0.28f}),
                        {0, 0.004f, 0}, {0.44f, 0.008f, 0.38f});
    auto* shadowRenderer = shadow->GetComponent<MeshRenderer>();
    shadowRenderer->castShadows = false;
    shadowRenderer->receiveShadows = false;

    const MaterialPtr skin = wear("skin", c.skin);
    const MaterialPtr trousers = wear("trousers", c.trousers);
    const MaterialPtr shoes = wear("shoes", c.shoes);
    rig.sleeve = wear("sleeve", c.sleeve);

    rig.hips = Joint(root, "Hips", {0, 0.26f, 0});
    Part(rig.hips, "Pelvis", "player_body", trousers, {0, -0.005f, 0}, {0.27f, 0.1f, 0.19f});
    for (int side = -1; side <= 1; side += 2) {
        Node* leg = Joint(rig.hips, side < 0 ? "LegL" : "LegR", {0.075f * side, -0.02f, 0});
        Part(leg, "Leg", "player_leg", trousers, {0, -0.095f, 0}, {0.1f, 0.2f, 0.11f});
        Part(leg, "Foot", "player_foot", shoes, {0, -0.21f, 0.025f}, {0.115f, 0.06f, 0.16f});
    }

    rig.torso = Joint(rig.hips, "Torso", {0, 0.03f, 0});
    Part(rig.torso, "Chest", "player_body", wear("shirt", c.shirt), {0, 0.11f, 0}, {0.3f, 0.24f, 0.2f});

    rig.head = Joint(rig.torso, "Head", {0, 0.22f, 0});
    Part(rig.head, "Face", "player_head", skin, {0, 0.135f, 0.005f}, {0.3f, 0.27f, 0.27f});
    // A slightly larger head shell, up and back: it shows on top, at the sides and behind,
    // and the face stands out of it in front.
    if (c.hairShows)
        Part(rig.head, "Hair", "player_hair", wear("hair", c.hair), {0, 0.16f, -0.015f},
             {0.32f, 0.25f, 0.29f});
    const MaterialPtr eye = wear("eye", {0.12f, 0.1f, 0.12f, 1});
    const MaterialPtr blush = wear("blush", {0.98f, 0.55f, 0.55f, 1});
    for (int side = -1; side <= 1; side += 2) {
        Part(rig.head, side < 0 ? "EyeL" : "EyeR", "player_ball", eye, {0.065f * side, 0.1f, 0.138f},
             {0.045f, 0.055f, 0.03f});
        Part(rig.head, side < 0 ? "CheekL" : "CheekR", "player_ball", blush, {0.1f * side, 0.065f, 0.133f},
             {0.05f, 0.028f, 0.02f});
    }

    for (int side = -1; side <= 1; side += 2) {
        Node* arm = Joint(rig.torso, side < 0 ? "ArmL" : "ArmR", {0.19f * side, 0.2f, 0});
        Part(arm, "Sleeve", "player_arm", rig.sleeve, {0, -0.085f, 0}, {0.085f, 0.2f, 0.09f});
        Part(arm, "Hand", "player_ball", skin, {0, -0.195f, 0}, {0.08f, 0.08f, 0.08f});
        (side < 0 ? rig.armL : rig.armR) = arm;
    }
    return rig;
}

void Animate(Template& t) {
    Node* root = t.root();
    root->AddComponent<Animator>()->SetController(PlayerAnimatorController());
    root->AddComponent<PlayerModelPose>()->CaptureRest();
}

// Striped shirt, neckerchief and a white cap with a navy band and visor.
const Template* Sailor(TemplateStore& store) {
    Template* t = store.Add("Sailor");
    Wardrobe wear(store, "Sailor");
    const Color navy{0.13f, 0.2f, 0.45f, 1};
    Rig rig = BuildRig(*t, wear,
                       {{1.0f, 0.84f, 0.7f, 1},
                        {0.3f, 0.2f, 0.13f, 1},
                        {0.96f, 0.96f, 0.94f, 1},
                        {0.96f, 0.96f, 0.94f, 1},
                        {0.15f, 0.22f, 0.48f, 1},
                        {0.35f, 0.18f, 0.12f, 1}});
    const MaterialPtr stripe = wear("stripe", navy);
    for (int k = 0; k < 3; ++k)
        Part(rig.torso, "Stripe", "player_body", stripe, {0, 0.03f + 0.06f * k, 0}, {0.31f, 0.025f, 0.21f});
    Part(rig.torso, "Collar", "player_body", stripe, {0, 0.2f, -0.09f}, {0.24f, 0.08f, 0.04f});
    Part(rig.torso, "Neckerchief", "player_cone", wear("neckerchief", {0.9f, 0.25f, 0.22f, 1}),
         {0, 0.18f, 0.105f}, {0.14f, 0.11f, 0.03f}, {0, 0, 180});
    for (Node* arm : {rig.armL, rig.armR})
        Part(arm, "Cuff", "player_arm", stripe, {0, -0.15f, 0}, {0.092f, 0.04f, 0.095f});
    const MaterialPtr capWhite = wear("cap", {1.0f, 1.0f, 1.0f, 1});
    Part(rig.head, "CapBand", "player_disc", stripe, {0, 0.245f, 0}, {0.31f, 0.05f, 0.29f});
    Part(rig.head, "CapCrown", "player_disc", capWhite, {0, 0.29f, -0.01f}, {0.35f, 0.045f, 0.33f});
    Part(rig.head, "CapVisor", "player_disc", stripe, {0, 0.235f, 0.12f}, {0.2f, 0.018f, 0.12f}, {12, 0, 0});
    Part(rig.head, "CapBadge", "player_ball", wear("badge", {1.0f, 0.8f, 0.25f, 1}), {0, 0.248f, 0.15f},
         {0.04f, 0.035f, 0.02f});
    Animate(*t);
    return t;
}

// Green tunic with a belt, a backpack, and a big leaf worn as a hat.
const Template* Forager(TemplateStore& store) {
    Template* t = store.Add("Forager");
    Wardrobe wear(store, "Forager");
    Rig rig = BuildRig(*t, wear,
                       {{0.87f, 0.66f, 0.5f, 1},
                        {0.6f, 0.3f, 0.15f, 1},
                        {0.3f, 0.6f, 0.3f, 1},
                        {0.3f, 0.6f, 0.3f, 1},
                        {0.62f, 0.5f, 0.34f, 1},
                        {0.4f, 0.25f, 0.12f, 1}});
    const MaterialPtr leather = wear("leather", {0.45f, 0.3f, 0.15f, 1});
    Part(rig.torso, "Belt", "player_body", leather, {0, 0.005f, 0}, {0.31f, 0.035f, 0.21f});
    Part(rig.torso, "Backpack", "player_body", wear("backpack", {0.6f, 0.42f, 0.22f, 1}), {0, 0.1f, -0.14f},
         {0.22f, 0.2f, 0.1f});
    Part(rig.torso, "BackpackFlap", "player_body", leather, {0, 0.18f, -0.145f}, {0.23f, 0.06f, 0.11f});
    Part(rig.head, "Leaf", "player_leaf", wear("leaf", {0.55f, 0.82f, 0.25f, 1}), {0, 0.29f, 0.01f},
         {0.42f, 0.05f, 0.5f}, {-8, 15, 0});
    Part(rig.head, "SmallLeaf", "player_leaf", wear("small_leaf", {0.33f, 0.64f, 0.2f, 1}),
         {0, 0.305f, -0.02f}, {0.24f, 0.04f, 0.34f}, {-5, -60, 0});
    Part(rig.head, "Stem", "player_arm", leather, {0.01f, 0.335f, 0}, {0.025f, 0.08f, 0.025f}, {0, 0, 15});
    Animate(*t);
    return t;
}

// A yellow raincoat down over the hips, its hood up, buttons, and green rubber boots.
const Template* Fisher(TemplateStore& store) {
    Template* t = store.Add("Fisher");
    Wardrobe wear(store, "Fisher");
    const Color coat{1.0f, 0.82f, 0.15f, 1};
    Rig rig = BuildRig(*t, wear,
                       {{0.98f, 0.8f, 0.66f, 1},
                        {0.85f, 0.65f, 0.3f, 1},
                        coat,
                        coat,
                        {0.15f, 0.42f, 0.32f, 1},
                        {0.12f, 0.34f, 0.26f, 1},
                        false});
    const MaterialPtr coatSkirt = wear("coat", coat);
    Part(rig.hips, "CoatSkirt", "player_body", coatSkirt, {0, -0.03f, 0}, {0.31f, 0.12f, 0.22f});
    const MaterialPtr button = wear("button", {0.15f, 0.2f, 0.35f, 1});
    for (int k = 0; k < 3; ++k)
        Part(rig.torso, "Button", "player_ball", button, {0, 0.04f + 0.06f * k, 0.1f}, {0.03f, 0.03f, 0.03f});
    Part(rig.head, "Hood", "player_hood", coatSkirt, {0, 0.14f, -0.01f}, {0.36f, 0.33f, 0.34f});
    const MaterialPtr cord = wear("cord", {0.95f, 0.95f, 0.9f, 1});
    for (int side = -1; side <= 1; side += 2)
        Part(rig.head, "Toggle", "player_ball", cord, {0.06f * side, 0.005f, 0.14f}, {0.025f, 0.04f, 0.025f});
    Animate(*t);
    return t;
}

// Dark blue pyjamas with stars, a floppy nightcap with a pompom, and a lantern in hand.
const Template* NightWalker(TemplateStore& store) {
    Template* t = store.Add("NightWalker");
    Wardrobe wear(store, "NightWalker");
    Rig rig = BuildRig(*t, wear,
                       {{0.7f, 0.5f, 0.38f, 1},
                        {0.12f, 0.12f, 0.2f, 1},
                        {0.16f, 0.2f, 0.42f, 1},
                        {0.16f, 0.2f, 0.42f, 1},
                        {0.12f, 0.14f, 0.3f, 1},
                        {0.75f, 0.78f, 0.9f, 1}});
    const MaterialPtr star = wear("star", {1.0f, 0.9f, 0.45f, 1});
    Part(rig.torso, "Star", "player_ball", star, {-0.06f, 0.14f, 0.1f}, {0.04f, 0.04f, 0.02f});
    Part(rig.torso, "Star", "player_ball", star, {0.07f, 0.05f, 0.1f}, {0.03f, 0.03f, 0.02f});
    // The cap sits back on the head, leaning away from the face, its rim hugging its base.
    Part(rig.head, "CapRim", "player_disc", wear("cap_rim", {0.55f, 0.62f, 0.85f, 1}), {0, 0.235f, 0.03f},
         {0.3f, 0.05f, 0.28f}, {-30, 0, 0});
    Part(rig.head, "Nightcap", "player_cone", wear("nightcap", {0.22f, 0.27f, 0.58f, 1}),
         {0, 0.313f, -0.015f}, {0.28f, 0.18f, 0.26f}, {-30, 0, 0});
    Part(rig.head, "Pompom", "player_ball", star, {0, 0.391f, -0.06f}, {0.07f, 0.07f, 0.07f});
    // The lantern hangs below the right hand and swings with the arm.
    Node* lantern = Joint(rig.armR, "Lantern", {0, -0.2f, 0.03f});
    const MaterialPtr bronze = wear("lantern_frame", {0.45f, 0.32f, 0.18f, 1});
    Part(lantern, "Lid", "player_disc", bronze, {0, -0.035f, 0}, {0.07f, 0.02f, 0.07f});
    Part(lantern, "Glow", "player_glow", wear("lantern_glow", {1.0f, 0.86f, 0.35f, 1}), {0, -0.08f, 0},
         {0.075f, 0.085f, 0.075f});
    Part(lantern, "Base", "player_disc", bronze, {0, -0.125f, 0}, {0.08f, 0.02f, 0.08f});
    Animate(*t);
    return t;
}

// An orange hoodie with a cream belly, fox ears and a bushy tail that sways.
const Template* FoxKid(TemplateStore& store) {
    Template* t = store.Add("FoxKid");
    Wardrobe wear(store, "FoxKid");
    const Color fur{0.95f, 0.5f, 0.18f, 1};
    Rig rig = BuildRig(*t, wear,
                       {{0.95f, 0.78f, 0.62f, 1},
                        {0.82f, 0.38f, 0.12f, 1},
                        fur,
                        fur,
                        {0.35f, 0.22f, 0.15f, 1},
                        {0.18f, 0.12f, 0.1f, 1}});
    const MaterialPtr cream = wear("cream", {0.98f, 0.92f, 0.8f, 1});
    const MaterialPtr ears = wear("fur", fur);
    Part(rig.torso, "Belly", "player_body", cream, {0, 0.08f, 0.095f}, {0.17f, 0.15f, 0.03f});
    for (int side = -1; side <= 1; side += 2) {
        const float tilt = -12.0f * side;
        Part(rig.head, side < 0 ? "EarL" : "EarR", "player_cone", ears, {0.095f * side, 0.31f, 0},
             {0.12f, 0.15f, 0.05f}, {0, 0, tilt});
        Part(rig.head, "InnerEar", "player_cone", cream, {0.095f * side, 0.3f, 0.022f},
             {0.065f, 0.09f, 0.02f}, {0, 0, tilt});
    }
    // Up and back from the small of the back; PlayerModelPose sways it about its own z.
    Node* tail = Joint(rig.hips, "Tail", {0, 0.0f, -0.1f});
    tail->SetLocalEulerAngles({-30, 0, 0});
    Part(tail, "Brush", "player_ball", ears, {0, 0.13f, 0}, {0.14f, 0.28f, 0.14f});
    Part(tail, "Tip", "player_ball", cream, {0, 0.265f, 0}, {0.1f, 0.1f, 0.1f});
    Animate(*t);
    return t;
}

}  // namespace

void AuthorSkinModels(TemplateStore& store, std::vector<const Template*>& skinModels) {
    skinModels = {Sailor(store), Forager(store), Fisher(store), NightWalker(store), FoxKid(store)};
}

}  // namespace dw
