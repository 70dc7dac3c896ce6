/*
 * Checks the item and story texts that the game's own assets hold in three languages, by looking
 * records up through BaseUtils and comparing them with the data held by the menu. A test picks a
 * language by setting Config::language and then calling SetGameData, in that order, since the
 * second step loads what the first one chose. Lookups return references to the held records, so
 * some tests compare addresses to prove which record was found. The last test covers the line
 * break marks in stories and needs no world.
 */
#include <gtest/gtest.h>

#include <set>

#include "collection_fixture.h"
#include "game/collection/catalogue.h"
#include "game/common/base_utils.h"

namespace dw::testing {
namespace {

// The base SetUp must run first: it points Resources at the source assets and selects English, and
// the Build that follows depends on both.
class CatalogueTest : public CollectionFixture {
  protected:
    void SetUp() override {
        CollectionFixture::SetUp();
        Build({Level("Isle", {"...", "...", "..."})}, {"Isle", 1, 1});
    }
};

TEST_F(CatalogueTest, EveryKindIsItsOwnRecordAndOtherValuesGetTheCoin) {
    ArticleData* data = Menu()->articleData.get();
    ASSERT_NE(data, nullptr) << "Article_EN loads";
    // Kinds run from 0 to 20 without gaps, and a record's own id and picture index both equal the
    // kind it is looked up by.
    for (int kind = 0; kind <= 20; ++kind) {
        SCOPED_TRACE(kind);
        const ArticleInfo& info = BaseUtils::GetArticleInfo(static_cast<ArticleType>(kind));
        EXPECT_EQ(static_cast<int>(info.id), kind);
        EXPECT_EQ(info.imageIndex, kind);
        EXPECT_FALSE(info.itemName.empty());
        EXPECT_FALSE(info.description.empty());
    }
    EXPECT_EQ(&BaseUtils::GetArticleInfo(ArticleType::Key), &data->key);
    EXPECT_EQ(&BaseUtils::GetArticleInfo(ArticleType::BearToy), &data->bearToy);
    // 0 is the coin's own kind; 21, -1 and 1000 lie just past, below and far beyond the range and
    // fall back to the same record. Comparing addresses rules out a copy.
    for (int outside : {0, 21, -1, 1000})
        EXPECT_EQ(&BaseUtils::GetArticleInfo(static_cast<ArticleType>(outside)), &data->coin) << outside;
}

TEST_F(CatalogueTest, DrawingsHaveRecipesOfTheSixMaterialsAndNothingElseHasOne) {
    for (int language : {0, 1, 2}) {
        Config::language = language;
        Menu()->SetGameData();
        for (int kind = 0; kind <= 20; ++kind) {
            SCOPED_TRACE(std::to_string(language) + "/" + std::to_string(kind));
            const ArticleInfo& info = BaseUtils::GetArticleInfo(static_cast<ArticleType>(kind));
            // Kinds 0 to 7 are not drawings and must have no recipe; 8 to 20 are drawings and must
            // have one.
            if (kind < 8) {
                EXPECT_NE(info.itemType, BagItemType::DesignDrawing);
                EXPECT_TRUE(info.materials.empty());
                continue;
            }
            EXPECT_EQ(info.itemType, BagItemType::DesignDrawing);
            EXPECT_GE(info.imageIndex, 8);
            ASSERT_FALSE(info.materials.empty());
            EXPECT_LE(info.materials.size(), 4u) << "the bag screen shows four recipe lines";
            for (const MaterialInfo& m : info.materials) {
                // A recipe may only ask for kinds 2 to 7, the six materials, so never for a coin,
                // a key or another drawing.
                EXPECT_GE(static_cast<int>(m.id), 2);
                EXPECT_LE(static_cast<int>(m.id), 7);
                EXPECT_GT(m.quantity, 0);
                EXPECT_LE(m.quantity, 9) << "one box can pay any single line";
            }
        }
    }
    EXPECT_EQ(BaseUtils::GetArticleInfo(ArticleType::Key).itemType, BagItemType::Key);
}

TEST_F(CatalogueTest, TheLanguageChoosesTheAssetsAndAnUnknownOneKeepsThem) {
    EXPECT_EQ(BaseUtils::GetArticleInfo(ArticleType::Bed).itemName, "Bed");
    Config::language = 2;
    Menu()->SetGameData();
    EXPECT_EQ(BaseUtils::GetArticleInfo(ArticleType::Bed).itemName, "سرير");
    EXPECT_EQ(BaseUtils::GetFragmentInfo(DreamFragmentType::Horse, 1).content,
              "على حافة النافذة وقف حصان خشبي صغير.");
    Config::language = 0;
    Menu()->SetGameData();
    EXPECT_EQ(BaseUtils::GetArticleInfo(ArticleType::Bed).itemName, "床");
    // Language 3 has no assets. Keeping the same pointer shows that the data in use is left alone
    // and not replaced by an empty set.
    const auto* before = Menu()->articleData.get();
    Config::language = 3;
    Menu()->SetGameData();
    EXPECT_EQ(Menu()->articleData.get(), before);
    EXPECT_EQ(BaseUtils::GetArticleInfo(ArticleType::Bed).itemName, "床");
}

TEST_F(CatalogueTest, EachStoryHasNineFragmentsNumberedOneToNineInEveryLanguage) {
    for (int language : {0, 1, 2}) {
        Config::language = language;
        Menu()->SetGameData();
        ASSERT_NE(Menu()->plotData, nullptr);
        const Story* stories[] = {&Menu()->plotData->horseStory, &Menu()->plotData->helpStory,
                                  &Menu()->plotData->breadStory};
        // The order of the array matters: s is also the fragment type and the picture index
        // expected of the story.
        for (int s = 0; s < 3; ++s) {
            SCOPED_TRACE(std::to_string(language) + "/" + std::to_string(s));
            EXPECT_EQ(stories[s]->imageIndex, s);
            ASSERT_EQ(stories[s]->dreamFragmentInfos.size(), 9u);
            for (int id = 1; id <= 9; ++id) {
                const DreamFragmentInfo& f =
                    BaseUtils::GetFragmentInfo(static_cast<DreamFragmentType>(s), id);
                EXPECT_EQ(f.id, id);
                EXPECT_EQ(static_cast<int>(f.type), s);
                EXPECT_FALSE(f.content.empty());
            }
            // Two newlines separate three paragraphs, and a backtick left over would mean a break
            // mark that was not recognised.
            const std::string text = StoryText(stories[s]->completeStory);
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << "three paragraphs";
            EXPECT_EQ(text.find('`'), std::string::npos);
        }
    }
}

TEST_F(CatalogueTest, FragmentLookupTakesTheFirstMatchAndAnswersMissesWithABlankHorseFragment) {
    // Works on a copy, so the extra fragment does not end up in the loaded asset.
    auto plot = std::make_shared<PlotData>(*Menu()->plotData);
    plot->helpStory.dreamFragmentInfos.push_back({4, "second four", DreamFragmentType::Help});
    Menu()->plotData = plot;
    // Id 4 now occurs at index 3 and again at index 9; the address shows that the earlier one is
    // returned.
    EXPECT_EQ(&BaseUtils::GetFragmentInfo(DreamFragmentType::Help, 4),
              &plot->helpStory.dreamFragmentInfos[3]);
    // The misses are one id past the nine, one below them, and a type off either end. The blank
    // answer has id 0, which no real fragment uses.
    for (auto [type, id] : {std::pair{0, 10}, std::pair{0, 0}, std::pair{3, 1}, std::pair{-1, 1}}) {
        const DreamFragmentInfo& f = BaseUtils::GetFragmentInfo(static_cast<DreamFragmentType>(type), id);
        EXPECT_EQ(f.id, 0);
        EXPECT_TRUE(f.content.empty());
        EXPECT_EQ(f.type, DreamFragmentType::Horse);
    }
}

TEST(StoryTextTest, EveryBreakMarkBecomesANewline) {
    EXPECT_EQ(StoryText("a`hh`b`hh``hh`c"), "a\nb\n\nc");
    EXPECT_EQ(StoryText("no breaks"), "no breaks");
    // The first backtick and h are not followed by a second h, so they stay as text. The scan must
    // then still find the full mark that begins at the third character.
    EXPECT_EQ(StoryText("`h`hh`"), "`h\n");
    EXPECT_EQ(StoryText(""), "");
}

}  // namespace
}  // namespace dw::testing
