#include "game/scenes/main_scene.h"

#include "engine/camera.h"
#include "engine/frame_clock.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/world.h"
#include "game/ads/ads_manager.h"
#include "game/board/game_manager.h"
#include "game/collection/skin_manager.h"
#include "game/fog/for_or_war.h"
#include "game/scenes/template_store.h"
#include "game/scenes/world_templates.h"
#include "game/screens/audio_manager.h"
#include "game/screens/cloud_anim_controller.h"
#include "game/screens/hud_layout.h"
#include "game/screens/language_manager.h"
#include "game/screens/menu_manager.h"
#include "game/screens/novice_guide_layout.h"
#include "game/undo/command_manager.h"

namespace dw {

GameManager* BuildMainScene(LevelList levels) {
    World& world = World::Get();
    auto* store = world.CreateRoot("SceneTemplates")->AddComponent<TemplateStore>();

    // The fog starts before the game manager builds the maps, which clears it around them.
    ForOrWar* fog = CreateForOrWar({12.0f, 0.9f, 11.0f}, {400.0f, 400.0f});

    // The rig: moving it pans the view; the camera looks down on the islands from the south.
    Node* rig = world.CreateRoot("GameManager");
    Node* cameraNode = rig->CreateChild("Main Camera");
    cameraNode->SetLocalPosition({0, 14, -14});
    cameraNode->SetLocalEulerAngles({45, 0, 0});
    auto* camera = cameraNode->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = GameManager::kPlaySize;
    camera->keepsWidthOfAspect = 16.0f / 9.0f;  // the islands are framed for a landscape phone

    // The teleport pads' buttons float in the world; taps find them through the main camera.
    Canvas::SetDefaultWorldToScreen([](const Vec3& p) {
        Camera* main = Camera::main();
        return main ? main->WorldToScreenPoint(p, Screen::width(), Screen::height()) : Vec2(-1e6f);
    });
    world.CreateRoot("EventSystem")->AddComponent<EventSystemComponent>();
    // Both live on across scene loads; a reload of this scene keeps the first ones.
    CreateAudioManager();
    CreateCloudOverlay();
    MenuManager* menu = BuildHud();
    // The skin screen's manager builds the player's model; it lives with the display.
    if (!SkinManager::Instance()) {
        Node* skins = world.CreateRoot("SkinManager");
        skins->AddComponent<SkinManager>();
        world.DontDestroyOnLoad(skins);
    }

    world.CreateRoot("CommandManager")->AddComponent<CommandManager>();
    Node* allLevel = world.CreateRoot("AllLevel");
    Node* player = CreatePlayerNode(*store);

    auto* gm = rig->AddComponent<GameManager>();
    gm->mainCamera = camera;
    gm->levelParent = allLevel;
    gm->player = player;
    gm->forOrWar = fog;
    AuthorWorldTemplates(*store, *gm);

    // A new player who has just left the house: the guide walks on through the first moves.
    ContinueNoviceGuide(menu);

    gm->levelData = std::move(levels.levels);
    gm->playerData = levels.start;
    return gm;
}

void RegisterMainScene() {
    SceneManager::Register("Main", [] {
        // The language is decided before the display exists, when the game starts here.
        LanguageManager::Ensure();
        // A game started here, past the loading scene, needs its advert dispatcher too.
        AdsManager::Ensure();
        const std::string folder =
            MainSceneSettings::levelsFolder.empty() ? BuiltInLevelsFolder() : MainSceneSettings::levelsFolder;
        BuildMainScene(LoadLevelList(folder).value_or(LevelList{}));
    });
}

}  // namespace dw
