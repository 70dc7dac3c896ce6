/*
 * Ties scene names to the functions that build them and sets up what those scenes share.
 * Registration only stores a builder under each name. The house's builder calls
 * CreateSceneServices before anything else, then CreateSceneCanvas for its buttons and for the
 * guide.
 */
#include "game/scenes/flow_scenes.h"

#include "engine/camera.h"
#include "engine/fog_texture.h"
#include "engine/frame_clock.h"
#include "engine/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/world.h"
#include "game/persistence/config.h"
#include "game/screens/audio_manager.h"
#include "game/screens/cloud_anim_controller.h"
#include "game/screens/hud_layout.h"
#include "game/screens/language_manager.h"

namespace dw {

void RegisterFlowScenes() {
    SceneManager::Register("Loading", [] { BuildLoadingScene(); });
    SceneManager::Register("Home", [] { BuildHomeScene(); });
    SceneManager::Register("Plot", [] { BuildPlotScene(); });
}

// The house gives its buttons order 5 and its guide 50, which puts the guide on top.
Node* CreateSceneCanvas(const char* name, int sortingOrder) {
    Node* root = World::Get().CreateRoot(name);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = Vec2(1920, 1080);
    canvas->matchWidthOrHeight = 1.0f;
    canvas->minimumWidth = kHudMinimumWidth;
    canvas->sortingOrder = sortingOrder;
    root->AddComponent<RectTransform>();
    return root;
}

void CreateSceneServices() {
    // The language is decided first: every text of the scene is set in it.
    LanguageManager::Ensure();
    World& world = World::Get();
    world.CreateRoot("EventSystem")->AddComponent<EventSystemComponent>();
    CreateAudioManager();
    CreateCloudOverlay();
    // The main camera is looked up on each call, so the projection follows a change of scene. With
    // no camera, points land a million pixels off screen.
    Canvas::SetDefaultWorldToScreen([](const Vec3& p) {
        Camera* main = Camera::main();
        return main ? main->WorldToScreenPoint(p, Screen::width(), Screen::height()) : Vec2(-1e6f);
    });
    FogTexture::Get()->Clear();
}

}  // namespace dw
