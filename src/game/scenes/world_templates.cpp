#include "game/scenes/world_templates.h"

#include <initializer_list>
#include <string>

#include "engine/animator.h"
#include "engine/frame_clock.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "game/board/cell_components.h"
#include "game/board/map_controller.h"
#include "game/collection/box_lid.h"
#include "game/player/player_manager.h"

namespace dw {

namespace {

// Each template names its mesh and material; the renderer builds and draws them.
Node* Visual(Node* node, const char* mesh, MaterialPtr material) {
    auto* r = node->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material = std::move(material);
    return node;
}

Template* CellTemplate(TemplateStore& store, int style, const char* mesh, MaterialPtr material) {
    Template* t = store.Add("Floor_" + std::to_string(style));
    Node* root = t->root();
    root->SetLayer(kFloorLayer);
    Visual(root, mesh, std::move(material));
    root->AddComponent<FloorController>();
    root->AddComponent<BoxCollider>();
    return t;
}

// A log piece: standing upright on its pivot, with its ripple effects hidden until it floats.
Node* LogPiece(Node* axis, const char* name, float base, float length, const MaterialPtr& bark,
               const MaterialPtr& ripple) {
    Node* piece = axis->CreateChild(name);
    piece->SetLocalPosition({0, base + length / 2, 0});
    Visual(piece, "trunk", bark);
    auto* f = piece->AddComponent<FloorController>();
    f->parent = axis;
    f->defaultPos = piece->localPosition();
    Node* effects = piece->CreateChild("Effects");
    Visual(effects, "ripple", ripple);
    effects->SetActive(false);
    return piece;
}

Template* SmallTree(TemplateStore& store, const char* name, const MaterialPtr& bark,
                    const MaterialPtr& leaves, const MaterialPtr& ripple, float logLength) {
    Template* t = store.Add(name);
    Node* root = t->root();
    Node* axis = root->CreateChild("CentralAxis");
    LogPiece(axis, "shugan1", 0.0f, logLength, bark, ripple);
    Node* foliage = root->CreateChild("shuye");
    foliage->SetLocalPosition({0, logLength + 0.25f, 0});
    Visual(foliage, "foliage_small", leaves);
    root->CreateChild("DefaultPos");
    // What stays on the cell when the tree falls.
    Visual(root->CreateChild("Stump"), "stump", bark);
    return t;
}

Template* BigTree(TemplateStore& store, const char* name, const MaterialPtr& bark, const MaterialPtr& leaves,
                  const MaterialPtr& ripple, float logLength) {
    Template* t = store.Add(name);
    Node* root = t->root();
    Node* axis = root->CreateChild("CentralAxis");
    LogPiece(axis, "Down", 0.0f, logLength, bark, ripple);
    LogPiece(axis, "Top", logLength, logLength, bark, ripple);
    Node* foliage = root->CreateChild("shuye");
    foliage->SetLocalPosition({0, 2 * logLength + 0.35f, 0});
    Visual(foliage, "foliage_big", leaves);
    root->CreateChild("DefaultPos");
    Visual(root->CreateChild("Stump"), "stump", bark);
    return t;
}

MapPrefabs StyleSet(TemplateStore& store, const char* style, Color ground, Color grass, Color bark,
                    Color leaves) {
    MapPrefabs set;
    const std::string s = style;
    const MaterialPtr tile = store.AddMaterial(s + "_tile", ground);
    for (int variant = 1; variant <= 4; ++variant)
        set.floorPrefabs.push_back(
            CellTemplate(store, variant, ("tile_" + std::to_string(variant)).c_str(), tile));
    set.floorPrefabs.push_back(
        CellTemplate(store, 10, "tile_float", store.AddMaterial(s + "_float", {0, 0, 0, 0})));
    // A few shades of the same grass, so that an island does not look like a chessboard.
    for (int shade = 0; shade < 4; ++shade) {
        const float k = 0.96f + 0.027f * shade;
        set.floorMaterials.push_back(store.AddMaterial(s + "_grass_" + std::to_string(shade),
                                                       {grass.x * k, grass.y * k, grass.z * k, 1}));
    }
    const MaterialPtr barkMat = store.AddMaterial(s + "_bark", bark);
    const MaterialPtr leafMat = store.AddMaterial(s + "_leaves", leaves);
    const MaterialPtr ripple = store.AddMaterial(s + "_ripple", {1, 1, 1, 0.6f});
    set.smallTreePrefab = SmallTree(store, (s + "SmallTree").c_str(), barkMat, leafMat, ripple, 0.9157193f);
    set.bigTreePrefab = BigTree(store, (s + "BigTree").c_str(), barkMat, leafMat, ripple, 0.9157193f);
    return set;
}

}  // namespace

void AuthorWorldTemplates(TemplateStore& store, GameManager& gm) {
    Template* map = store.Add("Map");
    map->root()->AddComponent<MapController>();
    gm.mapPrefab = map;

    gm.defaultMap = StyleSet(store, "Default", {0.55f, 0.42f, 0.3f, 1}, {0.45f, 0.72f, 0.35f, 1},
                             {0.55f, 0.36f, 0.2f, 1}, {0.2f, 0.55f, 0.25f, 1});
    gm.totemMap = StyleSet(store, "Totem", {0.6f, 0.55f, 0.45f, 1}, {0.8f, 0.7f, 0.45f, 1},
                           {0.45f, 0.3f, 0.25f, 1}, {0.75f, 0.45f, 0.2f, 1});

    Template* rock = store.Add("Obstacle");
    Visual(rock->root(), "rock", store.AddMaterial("rock", {0.55f, 0.56f, 0.6f, 1}));
    gm.obstaclePrefab = rock;

    Template* pad = store.Add("Transmit");
    Visual(pad->root(), "teleport_pad", store.AddMaterial("teleport", {0.45f, 0.8f, 0.95f, 1}));
    Node* canvasNode = pad->root()->CreateChild("Canvas");
    canvasNode->SetLocalPosition({0, 1.2f, 0});
    // Canvas units are pixels of the reference screen; a pad's button is about a cell wide.
    canvasNode->SetLocalScale(Vec3(0.01f));
    auto* canvas = canvasNode->AddComponent<Canvas>();
    canvas->renderMode = Canvas::RenderMode::WorldSpace;
    canvasNode->AddComponent<RectTransform>();
    canvasNode->SetActive(false);
    Node* switchBtn = canvasNode->CreateChild("SwitchBtn");
    auto* rect = switchBtn->AddComponent<RectTransform>();
    rect->sizeDelta = {120, 120};
    switchBtn->AddComponent<Image>()->sprite = "switch_button";
    switchBtn->AddComponent<Button>();
    gm.transmitPrefab = pad;

    Template* box = store.Add("Box");
    box->root()->AddComponent<Animator>()->SetController(BoxAnimatorController());
    Visual(box->root()->CreateChild("Body"), "box_body", store.AddMaterial("box", {0.7f, 0.45f, 0.2f, 1}));
    // The glow that rises from the box while it opens.
    Node* glow = Visual(box->root()->CreateChild("pCylinder5"), "ripple",
                        store.AddMaterial("box_glow", {1.0f, 0.86f, 0.4f, 1}));
    glow->SetLocalPosition({0, 0.25f, 0});
    glow->SetLocalScale({0.9f, 1.0f, 0.9f});
    glow->SetActive(false);
    // The lid hinges at the back, so turning it +43 degrees about x lifts its front. It stays
    // the last child: the builder opens a used box by turning that child.
    Node* lid = box->root()->CreateChild("Lid");
    lid->SetLocalPosition({0, 0.18f, 0.2f});
    Node* lidPanel = lid->CreateChild("LidPanel");
    lidPanel->SetLocalPosition({0, 0, -0.2f});
    Visual(lidPanel, "box_lid", store.AddMaterial("box_lid", {0.8f, 0.55f, 0.25f, 1}));
    box->root()->AddComponent<BoxLid>()->lid = lid;
    box->root()->AddComponent<ArticleController>();
    gm.boxPrefab = box;

    Template* key = store.Add("Key");
    Visual(key->root(), "key", store.AddMaterial("key", {0.95f, 0.8f, 0.25f, 1}));
    key->root()->AddComponent<ArticleController>()->id = ArticleType::Key;
    gm.keyPrefab = key;

    Template* coin = store.Add("Coin");
    Visual(coin->root(), "coin", store.AddMaterial("coin", {1.0f, 0.85f, 0.3f, 1}));
    coin->root()->AddComponent<ArticleController>();
    gm.coinPrefab = coin;

    Template* fragment = store.Add("DreamFragment");
    Visual(fragment->root(), "dream_fragment", store.AddMaterial("fragment", {0.7f, 0.55f, 0.95f, 1}));
    fragment->root()->AddComponent<DreamFragmentController>();
    gm.fragmentPrefab = fragment;
}

namespace {

// An effect shown once where something happens; it clears itself away.
class EffectLifetime : public ComponentOf<EffectLifetime> {
  public:
    float seconds = 1.0f;
    void Update() override {
        seconds -= static_cast<float>(Time::deltaTime());
        if (seconds <= 0) World::Get().Destroy(node());
    }
};

// One burst of soft particles on a child of an effect.
struct Burst {
    const char* name;
    Color color;
    int count;
    float speed, spread, gravity, size, radius, lifetime;
};

// An effect shown once where something happens: a few bursts, and optionally a mesh that
// shows for the first moment (a splash ring); it clears itself away.
Template* Effect(TemplateStore& store, const char* name, float seconds, std::initializer_list<Burst> bursts,
                 const char* mesh = nullptr, Color meshColor = Color(1.0f)) {
    Template* t = store.Add(name);
    if (mesh) Visual(t->root(), mesh, store.AddMaterial(std::string(name) + "_fx", meshColor));
    for (const Burst& b : bursts) {
        auto* ps = t->root()->CreateChild(b.name)->AddComponent<ParticleSystem>();
        ps->color = b.color;
        ps->burstCount = b.count;
        ps->speed = b.speed;
        ps->spread = b.spread;
        ps->gravity = b.gravity;
        ps->size = b.size;
        ps->radius = b.radius;
        ps->lifetime = b.lifetime;
        ps->drag = 2.2f;
    }
    t->root()->AddComponent<EffectLifetime>()->seconds = seconds;
    return t;
}

// The canopy bursting as the tree goes over: leaves thrown out and drifting down, a little
// dust from the shaken crown.
Template* CanopyBurst(TemplateStore& store, const char* name, Color leaf, Color leafLight) {
    return Effect(store, name, 1.4f,
                  {{"Leaves", leaf, 34, 2.4f, 85.0f, 2.2f, 0.17f, 0.42f, 1.1f},
                   {"LightLeaves", leafLight, 18, 1.8f, 70.0f, 1.6f, 0.13f, 0.35f, 1.3f},
                   {"Dust", {0.86f, 0.8f, 0.66f, 0.55f}, 8, 0.5f, 90.0f, -0.4f, 0.34f, 0.3f, 0.8f}});
}

}  // namespace

Node* CreatePlayerNode(TemplateStore& store) {
    Node* player = World::Get().CreateRoot("Player");
    // The floor ray starts at the player's feet: above the water, level with the tiles' boxes.
    player->CreateChild("Ray");
    auto* pm = player->AddComponent<PlayerManager>();
    pm->pushTree = CanopyBurst(store, "PushTree", {0.22f, 0.56f, 0.24f, 1}, {0.45f, 0.76f, 0.3f, 1});
    pm->pushTreeTotem = CanopyBurst(store, "PushTreeTotem", {0.85f, 0.45f, 0.18f, 1}, {0.95f, 0.7f, 0.3f, 1});
    // Spawned at half scale where the log comes down: a ring of dust rolling out low, bark chips.
    pm->fallFloor =
        Effect(store, "FallFloor", 1.2f,
               {{"Dust", {0.84f, 0.76f, 0.62f, 0.8f}, 22, 1.7f, 84.0f, -0.25f, 0.36f, 0.45f, 1.0f},
                {"Chips", {0.5f, 0.34f, 0.2f, 1}, 8, 1.9f, 45.0f, 5.0f, 0.07f, 0.3f, 0.6f}});
    pm->fallWater = Effect(store, "FallWater", 0.9f,
                           {{"Drops", {0.85f, 0.95f, 1.0f, 0.9f}, 26, 2.6f, 35.0f, 7.0f, 0.11f, 0.3f, 0.7f},
                            {"Foam", {0.95f, 0.98f, 1.0f, 0.7f}, 12, 1.0f, 88.0f, 0.0f, 0.3f, 0.4f, 0.8f}},
                           "splash", {0.85f, 0.95f, 1.0f, 0.8f});
    return player;
}

}  // namespace dw
