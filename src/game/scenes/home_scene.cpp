// The house: a cut-away room on a little island, the player's model by the bed, a place for
// every piece of furniture, the mystery man and his speech bubble, the door out and the way
// to the ending.
#include <string>

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/particles.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "game/scenes/flow_scenes.h"
#include "game/scenes/player_models.h"
#include "game/scenes/scene_props.h"
#include "game/screens/home_manager.h"
#include "game/screens/hud_layout.h"
#include "game/screens/hud_style.h"
#include "game/screens/language_data.h"
#include "game/screens/mystery_man.h"
#include "game/screens/novice_guide_layout.h"
#include "game/screens/reading_side.h"
#include "game/screens/scene_behaviours.h"
#include "game/screens/ui_kit.h"

namespace dw {

using namespace shapes;

namespace {

// Where each furniture kind stands in the room (local to the home node, on the floor) and
// which way it faces.
struct Spot {
    ArticleType kind;
    Vec3 position;
    float turn;
};
constexpr Spot kSpots[] = {
    {ArticleType::Bed, {-2.5f, 0.25f, 1.3f}, 0},
    {ArticleType::Refrigerator, {2.9f, 0.25f, 2.0f}, 0},
    {ArticleType::Carpet, {0.2f, 0.25f, 0.2f}, 0},
    {ArticleType::Potted, {3.0f, 0.25f, -1.6f}, 0},
    {ArticleType::Chair, {1.3f, 0.25f, 1.6f}, 200},
    {ArticleType::Book, {-1.3f, 0.85f, 2.1f}, 20},
    {ArticleType::AlarmClock, {-1.6f, 0.85f, 2.15f}, 10},
    {ArticleType::PenContainer, {-0.95f, 0.85f, 2.2f}, 0},
    {ArticleType::Mirror, {-3.45f, 0.25f, -0.6f}, 90},
    {ArticleType::Lamp, {-3.0f, 0.25f, -1.7f}, 0},
    {ArticleType::DuckToy, {0.9f, 0.25f, -1.2f}, 140},
    {ArticleType::MouseToy, {1.6f, 0.25f, -0.6f}, 220},
    {ArticleType::BearToy, {-0.5f, 0.25f, -1.5f}, 160},
};

void BuildRoom(Node* home, TemplateStore& store) {
    const Color floorWood{0.78f, 0.60f, 0.40f, 1}, wall{0.94f, 0.88f, 0.76f, 1}, trim{0.55f, 0.38f, 0.24f, 1};
    Node* room = home->CreateChild("Room");
    AddPieces(room, store,
              {{kBox, {0, 0.0f, 0.3f}, {7.4f, 0.5f, 5.4f}, floorWood},
               {kBox, {0, 1.6f, 2.95f}, {7.4f, 3.2f, 0.2f}, wall},
               {kBox, {-3.65f, 1.6f, 0.3f}, {0.2f, 3.2f, 5.4f}, wall},
               {kBox, {0, 0.3f, 2.83f}, {7.3f, 0.12f, 0.06f}, trim},
               // The window in the back wall, the sky behind it.
               {kBox, {1.0f, 1.9f, 2.84f}, {1.5f, 1.1f, 0.04f}, trim},
               {kBox, {1.0f, 1.9f, 2.82f}, {1.3f, 0.9f, 0.04f}, {0.62f, 0.82f, 0.95f, 1}},
               {kBox, {1.0f, 1.9f, 2.8f}, {0.06f, 0.9f, 0.04f}, trim},
               // A low shelf under the bedside things.
               {kBox, {-1.3f, 0.55f, 2.2f}, {1.3f, 0.6f, 0.5f}, trim}});
}

void BuildFurniture(Node* home, TemplateStore& store) {
    for (const Spot& spot : kSpots) {
        Node* kind = home->CreateChild(ArticleTypeName(spot.kind));
        kind->SetLocalPosition(spot.position);
        kind->SetLocalEulerAngles({0, spot.turn, 0});
        Node* effect = kind->CreateChild("Effect");
        effect->SetLocalPosition({0, 0.4f, 0});
        auto* burst = effect->AddComponent<ParticleSystem>();
        burst->playOnStart = false;
        burst->burstCount = 28;
        burst->speed = 2.2f;
        burst->radius = 0.4f;
        burst->gravity = 1.0f;
        burst->lifetime = 0.9f;
        burst->color = {1.0f, 0.88f, 0.45f, 1.0f};
        Node* model = kind->CreateChild("Model");
        AddFurnitureShapes(model, store, ArticleTypeName(spot.kind));
        model->SetLocalScale(Vec3(0.0f));  // grows in when crafted
    }
}

AnimatorControllerPtr MysteryManController() {
    static AnimatorControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("MysteryMan");
        c->AddInteger("Status");
        c->AddState("Idle", 1.0, true);
        c->AddState("Greet", 1.2, false, "Idle").AddBehaviour<StatusController>();
        c->AddTransition("Idle", "Greet").When("Status", 1);
        return c;
    }();
    return controller;
}

MysteryMan* BuildMysteryMan(Node* home, TemplateStore& store) {
    Node* man = home->CreateChild("MysteryMan");
    man->SetLocalPosition({1.1f, 0.25f, 0.5f});
    man->SetLocalEulerAngles({0, 40, 0});
    const Color cloak{0.26f, 0.22f, 0.40f, 1}, face{0.10f, 0.09f, 0.14f, 1}, eye{0.65f, 0.95f, 1.0f, 1};
    AddPieces(man, store,
              {{kCone, {0, 0.62f, 0}, {0.8f, 1.25f, 0.8f}, cloak},
               {kBall, {0, 1.3f, 0}, {0.5f, 0.5f, 0.5f}, cloak},
               {kBall, {0, 1.28f, -0.12f}, {0.36f, 0.36f, 0.3f}, face},
               {kGlow, {-0.08f, 1.32f, -0.26f}, {0.07f, 0.07f, 0.04f}, eye},
               {kGlow, {0.08f, 1.32f, -0.26f}, {0.07f, 0.07f, 0.04f}, eye}});
    man->AddComponent<Animator>()->SetController(MysteryManController());

    // The speech bubble floats above him, turned to the camera; it grows in while he speaks.
    Node* canvasNode = man->CreateChild("Canvas");
    canvasNode->SetLocalPosition({0.0f, 2.35f, 0.0f});
    canvasNode->SetLocalEulerAngles({20, -40, 0});
    canvasNode->SetLocalScale(Vec3(0.0f));
    canvasNode->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    canvasNode->AddComponent<RectTransform>()->SetSizeDelta({1000, 300});
    Node* bubble = canvasNode->CreateChild("Bubble");
    ui_kit::Stretch(bubble);
    ui_kit::Fill(bubble, {0.99f, 0.96f, 0.90f, 0.96f}, false)->sprite = hud_sprites::kPanelRound;
    // The bubble is an oval: the text keeps to the largest rectangle inside it, whose corners
    // touch the rim, and stays clear of the skip mark at its end.
    Text* text = ui_kit::Label(canvasNode, "Text", "", 40, ui_kit::kInk);
    text->node()->GetComponent<RectTransform>()->SetSizeDelta({-290, -90});

    // The skip mark at the bubble's end; the whole bubble takes the tap.
    Node* skip = canvasNode->CreateChild("Skip");
    ui_kit::Stretch(skip);
    auto* skipButton = ui_kit::MakeButton(skip, Color(1, 1, 1, 0));
    Node* mark = skip->CreateChild("Mark");
    ui_kit::Place(mark, {1.0f, 0.5f}, {-70, 0}, {70, 70});
    ui_kit::Fill(mark, ui_kit::kWoodDark, false)->sprite = hud_sprites::kArrow;
    mark->SetLocalEulerAngles({0, 0, -90});

    auto* mystery = man->AddComponent<MysteryMan>();
    mystery->dialogueText = text;
    skipButton->onClick.AddListener([mystery] { mystery->SkipDialogue(); });
    man->SetActive(false);  // the home manager lets him in when he has something to say
    return mystery;
}

Node* BuildPlotTransmit(Node* home, TemplateStore& store) {
    Node* way = home->CreateChild("PlotTransmit");
    way->SetLocalPosition({2.3f, 0.27f, -0.4f});
    AddPiece(way, store, {"teleport_pad", {0, 0.12f, 0}, Vec3(1.0f), {0.75f, 0.6f, 1.0f, 1}});
    Node* floating = way->CreateChild("Dream");
    floating->SetLocalPosition({0, 1.0f, 0});
    AddPiece(floating, store, {"dream_fragment", Vec3(0.0f), Vec3(1.6f), {0.8f, 0.7f, 1.0f, 1}});
    floating->AddComponent<RotateModel>();
    way->SetActive(false);
    return way;
}

// The screen buttons of the house: the door out at the bottom right, the way to the ending
// above it and the novice guide's button at the bottom left. Right to left, they trade
// corners and their icons lead from the right.
Node* BuildHomeCanvas(HomeManager* manager) {
    Node* root = CreateSceneCanvas("HomeCanvas", 5);
    auto button = [&](const char* name, Vec2 position, const char* icon, Text** label) {
        // Wide enough for the longest name on one line beside a square icon.
        Node* n = root->CreateChild(name);
        ui_kit::Place(n, {1, 0}, position, {380, 150});
        MirrorsForReading(n);
        StyleButton(n, hud_sprites::kPanelWood, icon, ui_kit::kInk, 0.0f, 0.45f);
        Node* iconNode = n->FindChild("Face")->FindChild("Icon");
        iconNode->GetComponent<RectTransform>()->SetAnchors({0.07f, 0.24f}, {0.27f, 0.76f});
        MirrorsForReading(iconNode);
        *label = ui_kit::Label(n, "Text", "", 32, ui_kit::kInk);
        (*label)->node()->GetComponent<RectTransform>()->SetAnchors({0.29f, 0}, {0.91f, 1});
        MirrorsForReading((*label)->node());
        return n;
    };
    Node* out = button("Exit", {-225, 115}, hud_sprites::kArrow, &manager->exitLabel);
    out->GetComponent<Button>()->onClick.AddListener([manager] { manager->GotoMain(); });
    Node* ending = button("GotoPlot", {-225, 290}, hud_sprites::kBook, &manager->gotoPlotLabel);
    ending->GetComponent<Button>()->onClick.AddListener([manager] { manager->GotoPlot(); });
    ending->SetActive(false);
    manager->gotoPlot = ending;

    // The novice guide binds this button: it walks the guide again.
    Node* novice = root->CreateChild("NoviceBtn");
    ui_kit::Place(novice, {0, 0}, {115, 115}, {150, 150});
    MirrorsForReading(novice);
    StyleButton(novice, hud_sprites::kPanelRound, hud_sprites::kBook, ui_kit::kInk);
    novice->SetActive(false);
    manager->noviceBtn = novice;
    manager->homeCanvas = root;
    manager->ShowLabels();
    return root;
}

}  // namespace

HomeManager* BuildHomeScene() {
    CreateSceneServices();
    World& world = World::Get();
    Node* home = world.CreateRoot("Home");
    home->SetActive(false);
    home->SetLocalPosition({0, 0.3f, 0});
    auto* store = home->AddComponent<TemplateStore>();

    Node* cameraNode = world.CreateRoot("Main Camera");
    cameraNode->SetLocalPosition({0.2f, 5.0f, -6.6f});
    cameraNode->SetLocalEulerAngles({32, 0, 0});
    auto* camera = cameraNode->AddComponent<Camera>();
    camera->orthographic = false;
    camera->fieldOfView = 52.0f;
    // On a portrait screen the man and his speech still show whole, the walls cut a little.
    auto* wide = cameraNode->AddComponent<KeepsLandscapeWidth>();
    wide->landscapeFieldOfView = camera->fieldOfView;
    wide->share = 0.55f;
    // The sea fades into this at the far edge: the sky over the water, so no band shows.
    camera->backgroundColor = {0.55f, 0.78f, 0.90f, 1.0f};

    BuildRoom(home, *store);
    BuildFurniture(home, *store);
    auto* manager = home->AddComponent<HomeManager>();
    AuthorSkinModels(*store, manager->skinModels);
    manager->mysteryMan = BuildMysteryMan(home, *store);
    manager->plotTransmit = BuildPlotTransmit(home, *store);
    Node* canvas = BuildHomeCanvas(manager);
    manager->mysteryMan->noviceBtn = manager->noviceBtn;
    // The guide's canvas of its own, so that leaving the house can put it away whole.
    Node* guideRoot = CreateSceneCanvas("NoviceGuide", 50);
    manager->guidePanel = BuildHomeGuide(guideRoot, canvas);
    manager->mysteryMan->guidePanel = manager->guidePanel;
    home->SetActive(true);
    return manager;
}

}  // namespace dw
