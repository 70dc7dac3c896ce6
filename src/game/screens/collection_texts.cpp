/*
 * Keeps one constant table of words per interface language and hands out a reference to the one
 * chosen by number, so callers may hold the result for as long as the program runs.
 */
#include "game/screens/collection_texts.h"

namespace dw {

namespace {

// The initialisers go by position, so their order has to follow the fields of CollectionTexts.
const CollectionTexts kChinese{
    {"小木马", "救命", "周日的面包"},
    {"水手", "采集者", "渔夫", "夜行者", "狐狸小孩"},
    "穿上",
    "穿着中",
    "开启宝箱解锁",
};

const CollectionTexts kEnglish{
    {"The Wooden Horse", "Help!", "Sunday Bread"},
    {"Sailor", "Forager", "Fisher", "Night Walker", "Fox Kid"},
    "Wear",
    "Wearing",
    "Found in boxes",
};

const CollectionTexts kArabic{
    {"الحصان الخشبي", "النجدة", "خبز الأحد"},
    {"البحّار", "جامع الثمار", "الصيّاد", "جوّال الليل", "فتى الثعلب"},
    "ارتدِ",
    "ترتديه الآن",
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
