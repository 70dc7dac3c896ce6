// The player's collection and the catalogue entry it is made of.
#pragma once

#include <string>
#include <vector>

#include "game/collection/article_types.h"

namespace dw {

// One item kind of the catalogue, and also one entry of the bag.
struct ArticleInfo {
    ArticleType id = ArticleType::Coin;
    std::string itemName;
    std::string description;
    int held = 0;
    BagItemType itemType = BagItemType::Material;
    int uiIndex = 0;                      // row of the entry in the bag list
    std::vector<MaterialInfo> materials;  // a design drawing's recipe
    int imageIndex = 0;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("itemName", itemName);
        v("description", description);
        v("held", held);
        v("itemType", itemType);
        v("uiIndex", uiIndex);
        v("materials", materials);
        v("imageIndex", imageIndex);
    }
};

// One crafted piece of furniture.
struct FurnitureInfo {
    ArticleType id = ArticleType::Coin;
    std::string itemName;
    bool isCreate = false;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("itemName", itemName);
        v("isCreate", isCreate);
    }
};

// Progress on one story: the fragments collected so far, in pick-up order.
struct BagFragmentInfo {
    bool isComplete = false;
    std::vector<DreamFragmentInfo> list;

    template <class V>
    void Fields(V& v) {
        v("isComplete", isComplete);
        v("list", list);
    }
};

struct BagData {
    std::vector<ArticleInfo> bagContents;  // in the order first obtained
    BagFragmentInfo horseFragmentContent;
    BagFragmentInfo helpFragmentContent;
    BagFragmentInfo breadFragmentContent;
    std::vector<FurnitureInfo> furnitureContents;  // in crafting order

    template <class V>
    void Fields(V& v) {
        v("bagContents", bagContents);
        v("horseFragmentContent", horseFragmentContent);
        v("helpFragmentContent", helpFragmentContent);
        v("breadFragmentContent", breadFragmentContent);
        v("furnitureContents", furnitureContents);
    }
};

}  // namespace dw
