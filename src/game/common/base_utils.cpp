/*
 * Turns an article kind or a fragment id into its record, reading the data that the menu manager
 * holds. Both lookups return references rather than copies, and both fall back to a function-local
 * static when the manager or its data is absent, so callers always get a usable reference.
 * Articles are found through a switch over the catalogue's fields, fragments by a scan of one
 * story's list.
 */
#include "game/common/base_utils.h"

#include "game/collection/catalogue.h"
#include "game/screens/menu_manager.h"

namespace dw {

namespace {

// The result points into `data` and lives only as long as it does. The default case takes the coin
// and every unlisted value, so the pointer is never null and callers dereference it unchecked.
ArticleInfo* FieldOf(ArticleData& data, ArticleType type) {
    switch (type) {
        case ArticleType::Key:
            return &data.key;
        case ArticleType::OakWood:
            return &data.oakWood;
        case ArticleType::BirchWood:
            return &data.birchWood;
        case ArticleType::WhiteCrystal:
            return &data.whiteCrystal;
        case ArticleType::YellowCrystal:
            return &data.yellowCrystal;
        case ArticleType::RedCrystal:
            return &data.redCrystal;
        case ArticleType::Wool:
            return &data.wool;
        case ArticleType::Bed:
            return &data.bed;
        case ArticleType::Refrigerator:
            return &data.refrigerator;
        case ArticleType::Carpet:
            return &data.carpet;
        case ArticleType::Potted:
            return &data.potted;
        case ArticleType::Chair:
            return &data.chair;
        case ArticleType::Book:
            return &data.book;
        case ArticleType::AlarmClock:
            return &data.alarmClock;
        case ArticleType::PenContainer:
            return &data.penContainer;
        case ArticleType::Mirror:
            return &data.mirror;
        case ArticleType::Lamp:
            return &data.lamp;
        case ArticleType::DuckToy:
            return &data.duckToy;
        case ArticleType::MouseToy:
            return &data.mouseToy;
        case ArticleType::BearToy:
            return &data.bearToy;
        default:
            return &data.coin;
    }
}

}  // namespace

ArticleInfo& BaseUtils::GetArticleInfo(ArticleType type) {
    MenuManager* menu = MenuManager::Instance();
    if (menu && menu->articleData) return *FieldOf(*menu->articleData, type);
    // No catalogue (its asset is missing): a record of the kind with no text, so that callers
    // keep counting items rather than failing.
    static ArticleData blank;
    ArticleInfo& record = *FieldOf(blank, type);
    // An unlisted kind ends up on the coin's field, which the address comparison detects; the id
    // then becomes Coin instead of keeping a value that has no field.
    record.id = &record == &blank.coin ? ArticleType::Coin : type;
    record.imageIndex = static_cast<int>(record.id);
    // Relies on the enum's order: Bed and every value above it count as design drawings, lower
    // values as materials.
    record.itemType = static_cast<int>(record.id) >= static_cast<int>(ArticleType::Bed)
                          ? BagItemType::DesignDrawing
                          : BagItemType::Material;
    return record;
}

const DreamFragmentInfo& BaseUtils::GetFragmentInfo(DreamFragmentType type, int id) {
    // Static, so the reference stays valid after the return.
    static const DreamFragmentInfo kNone;
    MenuManager* menu = MenuManager::Instance();
    if (!menu || !menu->plotData) return kNone;
    const Story* story = nullptr;
    switch (type) {
        case DreamFragmentType::Bread:
            story = &menu->plotData->breadStory;
            break;
        case DreamFragmentType::Help:
            story = &menu->plotData->helpStory;
            break;
        case DreamFragmentType::Horse:
            story = &menu->plotData->horseStory;
            break;
        default:
            return kNone;
    }
    for (const DreamFragmentInfo& fragment : story->dreamFragmentInfos)
        if (fragment.id == id) return fragment;
    return kNone;
}

}  // namespace dw
