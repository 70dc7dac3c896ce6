// The first scene: the logo over the sea, a bar filling below it and a turning mark at its end.
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "game/scenes/flow_scenes.h"
#include "game/screens/hud_layout.h"
#include "game/screens/hud_style.h"
#include "game/screens/loading_manager.h"
#include "game/screens/ui_kit.h"

namespace dw {

using namespace ui_kit;

LoadingManager* BuildLoadingScene() {
    CreateSceneServices();
    Node* root = CreateSceneCanvas("LoadingCanvas", 0);
    root->SetActive(false);
    Node* background = root->CreateChild("Background");
    Stretch(background);
    Fill(background, Color(0.20f, 0.52f, 0.62f, 1.0f), false);

    Node* logoNode = root->CreateChild("Logo");
    Place(logoNode, kCentre, Vec2(0, 120), Vec2(1000, 500));
    auto* logo = Fill(logoNode, Color(1.0f), false);
    logo->preserveAspect = true;

    // The bar: a dark track, a pale fill growing from the left.
    Node* bar = root->CreateChild("LoadingProgress");
    Place(bar, kBottom, Vec2(0, 200), Vec2(1100, 44));
    Fill(bar, Color(0.05f, 0.16f, 0.22f, 0.55f), false);
    Node* area = bar->CreateChild("Fill Area");
    Stretch(area, 6.0f);
    Node* fill = area->CreateChild("Fill");
    auto* fillRect = Stretch(fill);
    Fill(fill, Color(0.99f, 0.93f, 0.74f, 1.0f), false);
    auto* slider = bar->AddComponent<Slider>();
    slider->fillRect = fillRect;
    slider->SetInteractable(false);
    slider->SetValueWithoutNotify(0.0f);

    Node* icon = bar->CreateChild("ProgressIcon");
    Place(icon, Vec2(1.0f, 0.5f), Vec2(70, 0), Vec2(76, 76));
    Fill(icon, Color(0.99f, 0.96f, 0.90f, 1.0f), false)->sprite = hud_sprites::kReset;

    auto* manager = root->AddComponent<LoadingManager>();
    manager->loadingProgress = slider;
    manager->progressIcon = icon;
    manager->logo = logo;
    root->SetActive(true);
    return manager;
}

}  // namespace dw
