// The bag screen: one row per item kind held, a detail view of the selected kind with a
// drawing's recipe, and crafting. It also owns UpdateItem, the one way into and out of the bag.
#pragma once

#include <string_view>
#include <vector>

#include "engine/template.h"
#include "engine/tween/tweens.h"
#include "game/collection/bag_data.h"
#include "game/common/singleton.h"

namespace dw {

class Button;
class Image;
class Text;

class BagManager : public Singleton<BagManager> {
  public:
    const Template* rowTemplate = nullptr;  // a button with "Icon" and "Held"
    Image* mask = nullptr;
    Node* content = nullptr;
    Node* contentItems = nullptr;  // shown while the screen is open
    Node* contentList = nullptr;   // row n is child n
    Text* detailTitle = nullptr;
    Image* detailIcon = nullptr;
    Text* detailDescription = nullptr;
    Button* makeBtn = nullptr;
    Node* designDrawingDetail = nullptr;  // recipe lines with "Icon" and "Text"
    Node* makeDone = nullptr;  // "Mask", "Content", "Content/Icon", "Content/Text", "Content/Light"
    // The detail view's own node, and what shows in its place while the bag holds nothing.
    Node* detailView = nullptr;
    Node* emptyState = nullptr;
    std::vector<std::string> furnitureImages;  // by drawing imageIndex - 8
    ArticleInfo* nowArticleInfo = nullptr;     // the record in the detail view
    SequencePtr bagListAnim;

    void Start() override;
    bool InvokeMethod(std::string_view method) override;

    void OpenBagList();
    void CloseBagList();
    void HideBagContent();
    void SwitchItem(ArticleInfo& info, int uiIndex);
    void CreateItem(const ArticleInfo& info, int uiIndex);
    void InitItems();
    // Adds quantity of a kind (negative takes away) and saves the bag.
    void UpdateItem(ArticleType id, int quantity);
    // Takes one recipe line's count away; does not save.
    void ConsumeItem(const MaterialInfo& info);
    void OpenMakeDesignDrawing();
    void CloseMakeDesignDrawing();

    // The first bag entry of a kind, or null.
    static ArticleInfo* FindEntry(BagData& bag, ArticleType id);

    // Shows the empty state instead of the detail view exactly while the bag holds nothing.
    void ShowEmptyState();

  private:
    void InitAnim();
    void ShowHeld(const ArticleInfo& entry);
    // SwitchItem without its click, for the screen's own changes that already clicked.
    void ShowDetail(ArticleInfo& info, int uiIndex);
    TweenPtr lightAnim_;
};

// The screen animation the bag, story, skin and settings screens share: the screen's node to
// scale 1, then the mask to half alpha, with the panel springing to scale 1 from the start.
SequencePtr BuildScreenAnim(Node* screen, Image* mask, Node* content);

}  // namespace dw
