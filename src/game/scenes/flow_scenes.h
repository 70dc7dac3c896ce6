// The scenes around the islands: "Loading" (the first), "Home" (the house) and "Plot" (the
// ending). Each is built by its own source file.
#pragma once

#include <string>

namespace dw {

class HomeManager;
class LoadingManager;
class Node;
class PlotManager;

// Registers "Loading", "Home" and "Plot" with the scene manager.
void RegisterFlowScenes();

LoadingManager* BuildLoadingScene();
HomeManager* BuildHomeScene();
PlotManager* BuildPlotScene();

// What every scene needs whichever scene the game starts in: the event system, the audio
// manager and the cloud overlay (both kept across loads), and the projection of world canvases
// through the scene's main camera. The islands' fog is not drawn outside the main scene.
void CreateSceneServices();

// A screen canvas for a scene's own controls, laid out like the display (reference 1920 x 1080,
// scaled by the height, never narrower than the display's minimum width).
Node* CreateSceneCanvas(const char* name, int sortingOrder);

}  // namespace dw
