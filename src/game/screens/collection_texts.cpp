#include "game/screens/collection_texts.h"

namespace dw {

namespace {

const CollectionTexts kChinese{
    "梦境故事",
    {"小马", "求助", "面包"},
    "还没有找到这个故事的梦境碎片。\n去岛上找找吧！",
    "点击一块拼图，读一读它的梦境碎片。\n集齐所有碎片，就能拼出整个故事。",
    "拼合故事",
    "皮肤",
    {"水手", "采集者", "渔夫", "夜行者", "狐狸小孩"},
    "穿上",
    "开启宝箱解锁",
};

const CollectionTexts kEnglish{
    "Dream Stories",
    {"The Horse", "A Call for Help", "The Bread"},
    "No fragment of this dream yet.\nExplore the islands to find them!",
    "Tap a piece to read its dream fragment.\nFind every piece to assemble the story.",
    "Assemble",
    "Skins",
    {"Sailor", "Forager", "Fisher", "Night Walker", "Fox Kid"},
    "Wear",
    "Found in boxes",
};

const CollectionTexts kArabic{
    "قصص الأحلام",
    {"الحصان", "نداء استغاثة", "الخبز"},
    "لم تعثر بعد على أي قطعة من هذا الحلم.\nاستكشف الجزر لتجدها!",
    "المس قطعة لتقرأ جزء الحلم الذي تحمله.\nاجمع كل القطع لتكتمل القصة.",
    "أكمل القصة",
    "الأزياء",
    {"البحّار", "جامع الثمار", "الصيّاد", "جوّال الليل", "فتى الثعلب"},
    "ارتدِ",
    "تجده في الصناديق",
};

}  // namespace

const CollectionTexts& CollectionTextsFor(int language) {
    switch (language) {
        case 0:
            return kChinese;
        case 2:
            return kArabic;
        default:
            return kEnglish;
    }
}

}  // namespace dw
