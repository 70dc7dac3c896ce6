// The catalogue of one interface language: every item kind and the three stories. Both are
// authored assets ("Article_EN", "PlotData_EN", ...) that the game only reads.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/collection/bag_data.h"

namespace dw {

// One record per item kind, each field named after its kind.
struct ArticleData {
    ArticleInfo coin, key, oakWood, birchWood, whiteCrystal, yellowCrystal, redCrystal, wool;
    ArticleInfo bed, refrigerator, carpet, potted, chair, book, alarmClock, penContainer, mirror, lamp;
    ArticleInfo duckToy, mouseToy, bearToy;

    template <class V>
    void Fields(V& v) {
        v("coin", coin);
        v("key", key);
        v("oakWood", oakWood);
        v("birchWood", birchWood);
        v("whiteCrystal", whiteCrystal);
        v("yellowCrystal", yellowCrystal);
        v("redCrystal", redCrystal);
        v("wool", wool);
        v("bed", bed);
        v("refrigerator", refrigerator);
        v("carpet", carpet);
        v("potted", potted);
        v("chair", chair);
        v("book", book);
        v("alarmClock", alarmClock);
        v("penContainer", penContainer);
        v("mirror", mirror);
        v("lamp", lamp);
        v("duckToy", duckToy);
        v("mouseToy", mouseToy);
        v("bearToy", bearToy);
    }
};

struct Story {
    // The whole story; "`hh`" marks a line break.
    std::string completeStory;
    DreamFragmentType dreamFragmentTypes = DreamFragmentType::Horse;
    int imageIndex = 0;
    std::vector<DreamFragmentInfo> dreamFragmentInfos;

    template <class V>
    void Fields(V& v) {
        v("completeStory", completeStory);
        v("dreamFragmentTypes", dreamFragmentTypes);
        v("imageIndex", imageIndex);
        v("dreamFragmentInfos", dreamFragmentInfos);
    }
};

struct PlotData {
    Story horseStory;
    Story helpStory;
    Story breadStory;

    template <class V>
    void Fields(V& v) {
        v("horseStory", horseStory);
        v("helpStory", helpStory);
        v("breadStory", breadStory);
    }
};

// The story's text as shown: every "`hh`" becomes a newline.
std::string StoryText(std::string_view completeStory);

// Lets the resource store make ArticleData and PlotData from their JSON files. Safe to call
// more than once.
void RegisterCatalogueLoaders();

}  // namespace dw
