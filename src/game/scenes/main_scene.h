// The main scene: the island world, the camera rig and the player.
#pragma once

#include <string>

namespace dw {

struct MainSceneSettings {
    // A folder with levels.json and its maps; empty plays the built-in world.
    static inline std::string levelsFolder;
};

class GameManager;
struct LevelList;

// Registers the "Main" scene with the scene manager; it plays the settings' levels folder.
void RegisterMainScene();

// Builds the main scene's nodes around a level list; the maps are built when the game manager
// starts, in the next frame.
GameManager* BuildMainScene(LevelList levels);

}  // namespace dw
