// Item kinds and the two small records that both the catalogue and the level cells use.
#pragma once

#include <string>

namespace dw {

// Stored as integers in the save files; the numbers must not change.
enum class ArticleType : int {
    Coin = 0,
    Key = 1,
    OakWood = 2,
    BirchWood = 3,
    WhiteCrystal = 4,
    YellowCrystal = 5,
    RedCrystal = 6,
    Wool = 7,
    Bed = 8,
    Refrigerator = 9,
    Carpet = 10,
    Potted = 11,
    Chair = 12,
    Book = 13,
    AlarmClock = 14,
    PenContainer = 15,
    Mirror = 16,
    Lamp = 17,
    DuckToy = 18,
    MouseToy = 19,
    BearToy = 20,
};

enum class BagItemType : int { Material = 0, Key = 1, DesignDrawing = 2 };

enum class DreamFragmentType : int { Horse = 0, Help = 1, Bread = 2 };

// A kind and a count: one line of a recipe, or the stack lying on an item or box cell.
struct MaterialInfo {
    ArticleType id = ArticleType::Coin;
    int quantity = 0;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("quantity", quantity);
    }
};

// One fragment of a story.
struct DreamFragmentInfo {
    int id = 0;
    std::string content;
    DreamFragmentType type = DreamFragmentType::Horse;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("content", content);
        v("type", type);
    }
};

}  // namespace dw
