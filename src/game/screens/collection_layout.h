// The collection's panels on the heads-up display: the pickup banner, the box panels and the
// bag screen with its crafting result, as the scene holds them.
#pragma once

#include <string>

namespace dw {

class MenuManager;
class Node;
class TemplateStore;

// Sprite names of the collection pictures (under assets/ui).
namespace collection_sprites {
std::string Item(int imageIndex);   // "items/item_08"
std::string Furniture(int index);   // "furniture/furniture_00"
std::string Skin(int imageIndex);   // "skins/skin_0"
std::string Story(int imageIndex);  // "stories/story_0"
}  // namespace collection_sprites

// Paths under the display's node.
namespace collection_paths {
inline constexpr const char* kBanner = "GetItems";
inline constexpr const char* kBoxTip = "BoxTip";
inline constexpr const char* kBoxOpen = "BoxTip/Unused/Open";
inline constexpr const char* kBoxClose = "BoxTip/Close";
inline constexpr const char* kKeyNum = "BoxTip/Unused/KeyNum";
inline constexpr const char* kReward = "GetBoxItem";
inline constexpr const char* kRewardSlots = "GetBoxItem/Content/ArticleList";
inline constexpr const char* kRewardClose = "GetBoxItem/Content/Accept";
inline constexpr const char* kBag = "BagScreen";
inline constexpr const char* kBagClose = "BagScreen/Content/Close";
inline constexpr const char* kBagList = "BagScreen/Content/Items/List";
inline constexpr const char* kBagEmpty = "BagScreen/Content/Empty";
inline constexpr const char* kMake = "BagScreen/Content/Detail/Make";
inline constexpr const char* kMakeDone = "BagScreen/MakeDone";
inline constexpr const char* kMakeDoneClose = "BagScreen/MakeDone/Content/Confirm";
}  // namespace collection_paths

// Builds the panels under the display's root, fills the display's icon lists and binds the
// bag button. The bag rows' template goes into `store`.
void BuildCollectionPanels(Node* root, MenuManager* menu, TemplateStore& store);

// Shows the current language's words on the panels' labels that the language controller does
// not hold (titles shown twice, the empty bag), right to left for Arabic.
void ShowCollectionPanelTexts(Node* root);

}  // namespace dw
