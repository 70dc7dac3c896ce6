// The heads-up display as the scene holds it: its node tree, looks and bindings, laid out for a
// landscape phone (reference 1920 × 1080) and the left hand.
#pragma once

#include "game/collection/skin_data.h"

namespace dw {

class MenuManager;

// Child paths under the display's node. The move controls are under "PlayerMoveHandle".
namespace hud_paths {
inline constexpr const char* kRoot = "MenuCanvas";
inline constexpr const char* kMoveHandle = "PlayerMoveHandle";
inline constexpr const char* kHomeButton = "HomeBtn";
inline constexpr const char* kMainButton = "MainBtn";
inline constexpr const char* kBagButton = "HandleBtn/Viewport/Content/Bag";
inline constexpr const char* kStoryButton = "HandleBtn/Viewport/Content/Story";
inline constexpr const char* kSkinButton = "HandleBtn/Viewport/Content/Skin";
inline constexpr const char* kSettingsButton = "HandleBtn/Viewport/Content/Settings";
// Under a screen button: its tip mark.
inline constexpr const char* kTip = "Tip";
// Under the move handle: the reset button's advert spinner.
inline constexpr const char* kResetSpinner = "Handle/Reset/Loading";
}  // namespace hud_paths

// The narrowest the display gets, in canvas units: a 4:3 landscape screen's width. A squarer or
// portrait window scales the display by its width so that the pad and the buttons stay apart.
inline constexpr float kHudMinimumWidth = 1440.0f;

// The skins a new game starts with: four, the first unlocked and in use.
SkinData StartingSkinData(int count = 4);

// Builds the display as a scene root and wakes its manager, which then loads the records. The
// player model templates are authored into a template store on the display's own node, so
// they live as long as the display. A display that already lives on from an earlier scene
// keeps its place: the new copy removes itself, and the one returned is the instance.
MenuManager* BuildHud();

}  // namespace dw
