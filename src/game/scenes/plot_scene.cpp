// The ending room: a floor in the dark with the four pieces in shadow, the player in front of
// them, and a car waiting off to the side.
#include "engine/camera.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "game/scenes/flow_scenes.h"
#include "game/scenes/player_models.h"
#include "game/scenes/scene_props.h"
#include "game/screens/hud_layout.h"
#include "game/screens/hud_style.h"
#include "game/screens/plot_manager.h"
#include "game/screens/reading_side.h"
#include "game/screens/ui_kit.h"

namespace dw {

using namespace shapes;

namespace {

// The pieces before they are crafted: dark shapes that light up to their full colour.
const Color kUnlit{0.16f, 0.15f, 0.2f, 1.0f};

// One of the four pieces under its own parent (which the ending scales away); the returned
// renderer's material colours the whole piece.
MeshRenderer* EndingPiece(Node* plot, TemplateStore& store, const char* kind, Vec3 position, float turn) {
    Node* parent = plot->CreateChild(std::string(kind) + "Root");
    parent->SetLocalPosition(position);
    parent->SetLocalEulerAngles({0, turn, 0});
    Node* piece = parent->CreateChild(kind);
    MaterialPtr material = store.AddMaterial(kind, kUnlit);
    AddFurnitureShapes(piece, store, kind, material);
    auto* renderer = piece->GetChild(0)->GetComponent<MeshRenderer>();
    return renderer;
}

Node* BuildCar(Node* plot, TemplateStore& store) {
    Node* car = plot->CreateChild("Car");
    car->SetLocalPosition({12.0f, 0.599f, 0.85f});
    const Color paint{0.85f, 0.25f, 0.22f, 1}, glass{0.6f, 0.8f, 0.95f, 1}, tyre{0.12f, 0.12f, 0.14f, 1};
    AddPieces(car, store,
              {{kBox, {0, 0.35f, 0}, {2.0f, 0.45f, 1.0f}, paint},
               {kBox, {0.1f, 0.75f, 0}, {1.1f, 0.45f, 0.9f}, paint},
               {kBox, {0.1f, 0.76f, 0}, {1.0f, 0.36f, 0.94f}, glass},
               {kCylinder, {-0.62f, 0.12f, -0.5f}, {0.42f, 0.16f, 0.42f}, tyre, {90, 0, 0}},
               {kCylinder, {0.62f, 0.12f, -0.5f}, {0.42f, 0.16f, 0.42f}, tyre, {90, 0, 0}},
               {kCylinder, {-0.62f, 0.12f, 0.5f}, {0.42f, 0.16f, 0.42f}, tyre, {90, 0, 0}},
               {kCylinder, {0.62f, 0.12f, 0.5f}, {0.42f, 0.16f, 0.42f}, tyre, {90, 0, 0}},
               {kGlow, {-1.0f, 0.4f, -0.3f}, {0.08f, 0.12f, 0.12f}, {1, 0.95f, 0.7f, 1}},
               {kGlow, {-1.0f, 0.4f, 0.3f}, {0.08f, 0.12f, 0.12f}, {1, 0.95f, 0.7f, 1}}});
    return car;
}

// Over the room: the way home, and the black ending screen with its text, both transparent.
Node* BuildPlotCanvas(PlotManager* manager) {
    Node* root = CreateSceneCanvas("PlotCanvas", 5);

    Node* bg = root->CreateChild("Bg");
    ui_kit::Stretch(bg);
    ui_kit::Fill(bg, {0.02f, 0.02f, 0.04f, 0.0f}, false);
    Text* content = ui_kit::Label(root, "Content", "", 72, {0.99f, 0.96f, 0.90f, 0.0f});
    (void)content;

    // Last, so that it is drawn over the ending screen too.
    Node* home = root->CreateChild("GotoHomeBtn");
    ui_kit::Place(home, {0, 1}, {115, -105}, {150, 150});
    StyleButton(home, hud_sprites::kPanelWood, hud_sprites::kHome, ui_kit::kInk);
    home->GetComponent<Button>()->onClick.AddListener([manager] { manager->GotoHome(); });
    manager->gotoHomeBtn = home;
    // In the display's corner: the one the reading starts from.
    MirrorsForReading(home);
    LayOutForReading(root);
    return root;
}

}  // namespace

PlotManager* BuildPlotScene() {
    CreateSceneServices();
    World& world = World::Get();
    Node* plot = world.CreateRoot("Plot");
    plot->SetActive(false);
    auto* store = plot->AddComponent<TemplateStore>();

    Node* cameraNode = world.CreateRoot("Main Camera");
    cameraNode->SetLocalPosition({4.0f, 3.4f, -4.6f});
    cameraNode->SetLocalEulerAngles({24, 0, 0});
    auto* camera = cameraNode->AddComponent<Camera>();
    camera->orthographic = false;
    camera->backgroundColor = {0.08f, 0.09f, 0.16f, 1.0f};

    Node* floor = plot->CreateChild("Floor");
    AddPiece(floor, *store, {kBox, {4.0f, 0.3f, 1.6f}, {6.0f, 0.5f, 4.2f}, {0.36f, 0.30f, 0.42f, 1}});

    auto* manager = plot->AddComponent<PlotManager>();
    manager->mainCamera = camera;
    manager->floor = floor;
    manager->bed = EndingPiece(plot, *store, "Bed", {2.2f, 0.55f, 2.4f}, 90);
    manager->refrigerator = EndingPiece(plot, *store, "Refrigerator", {6.2f, 0.55f, 3.0f}, 0);
    manager->chair = EndingPiece(plot, *store, "Chair", {5.4f, 0.55f, 1.2f}, 230);
    manager->lamp = EndingPiece(plot, *store, "Lamp", {3.4f, 0.55f, 3.2f}, 0);
    manager->car = BuildCar(plot, *store);
    AuthorSkinModels(*store, manager->fallbackModels);
    manager->canvas = BuildPlotCanvas(manager);
    plot->SetActive(true);
    return manager;
}

}  // namespace dw
