/*
 * Plays through the bag screen as a player would: a bag is saved, the scene built on it, rows and
 * buttons tapped and frames run, and then the rows, the detail view and the bag on disk are
 * compared. Rows and saved entries share an order but can drift apart: a used-up drawing leaves a
 * hidden row in the list while its entry goes from the saved bag, and a restart brings the two
 * back in step. Waits are counted in frames, sixty to the second.
 */
#include <gtest/gtest.h>

#include <climits>

#include "collection_fixture.h"
#include "game/common/base_utils.h"
#include "game/screens/collection_layout.h"
#include "game/screens/hud_layout.h"
#include "game/screens/language_data.h"

namespace dw::testing {
namespace {

namespace paths = collection_paths;

class BagTest : public CollectionFixture {
  protected:
    static std::vector<LevelAsset> Levels() { return {Level("Isle", {"...", "...", "..."})}; }
    // The bag is saved first because the scene builds its rows from it; later changes go through
    // UpdateItem or the screen.
    void Start(std::initializer_list<std::pair<ArticleType, int>> held) {
        SaveBag(held);
        Build(Levels(), {"Isle", 1, 1});
    }
    Node* List() { return Bag()->contentList; }
    std::string RowHeld(int row) { return List()->GetChild(row)->Find("Held")->GetComponent<Text>()->text; }
    std::string RowIcon(int row) {
        return List()->GetChild(row)->Find("Icon")->GetComponent<Image>()->sprite;
    }
    // Hidden lines are skipped, so the result has one text per ingredient shown, such as "3/6" for
    // three held of six needed.
    std::vector<std::string> RecipeTexts() {
        std::vector<std::string> out;
        for (auto& line : Bag()->designDrawingDetail->children())
            if (line->activeSelf()) out.push_back(line->Find("Text")->GetComponent<Text>()->text);
        return out;
    }
    void OpenBag() {
        ASSERT_TRUE(EventSystem::TapNode(Menu()->node()->Find(hud_paths::kBagButton)));
        Frames(40);
    }
    // A failed assertion in a helper ends just the helper; the test goes on with its next line.
    void TapRow(int row) { ASSERT_TRUE(EventSystem::TapNode(List()->GetChild(row))); }
    // Interactable alone says nothing about being visible, so both are asked: with the coin shown,
    // for one, the button is hidden.
    bool MakeEnabled() {
        return Bag()->makeBtn->node()->activeInHierarchy() && Bag()->makeBtn->GetInteractable();
    }
};

TEST_F(BagTest, ANewKindAddsARowAtTheEndAndMoreOfItCountsInPlace) {
    Start({{ArticleType::Coin, 4}});
    ASSERT_EQ(List()->childCount(), 1);
    Bag()->UpdateItem(ArticleType::OakWood, 2);
    ASSERT_EQ(List()->childCount(), 2);
    EXPECT_EQ(RowHeld(1), "x2");
    EXPECT_EQ(RowIcon(1), "items/item_02");
    Bag()->UpdateItem(ArticleType::OakWood, 3);
    EXPECT_EQ(List()->childCount(), 2);
    EXPECT_EQ(RowHeld(1), "x5");
    EXPECT_EQ(Held(SavedBag(), ArticleType::OakWood), 5);
    // Taking away what the bag lacks leaves a negative entry, as the key spending expects.
    Bag()->UpdateItem(ArticleType::Key, -1);
    EXPECT_EQ(RowHeld(2), "x-1");
    EXPECT_EQ(SavedBag().bagContents.size(), 3u);
    EXPECT_EQ(SavedBag().bagContents[1].itemName, "Oak Wood") << "a new entry takes the catalogue's texts";
}

TEST_F(BagTest, OpeningShowsTheCoinAndHidesTheTipAndClosingHidesTheRowsLater) {
    Start({{ArticleType::Wool, 3}});
    // Switched on by hand, so that finding it off below shows that opening the bag cleared it.
    Menu()->bagTip->SetActive(true);
    EXPECT_FALSE(Bag()->contentItems->activeSelf());
    OpenBag();
    EXPECT_TRUE(Bag()->contentItems->activeSelf());
    EXPECT_FALSE(Menu()->bagTip->activeSelf());
    // The bag holds just wool, yet the screen opens on the coin: the first detail is not taken
    // from the first row.
    EXPECT_EQ(Bag()->detailTitle->text, "Coin");
    EXPECT_EQ(Bag()->detailIcon->sprite, "items/item_00");
    EXPECT_TRUE(Bag()->detailDescription->node()->activeSelf());
    EXPECT_FALSE(Bag()->makeBtn->node()->activeSelf());
    EXPECT_EQ(Bag()->node()->localScale(), Vec3(1.0f));
    EXPECT_NEAR(Bag()->mask->color.w, 0.5f, 1e-4);
    TapRow(0);
    EXPECT_EQ(Bag()->detailTitle->text, "Wool");
    ASSERT_TRUE(EventSystem::TapNode(Menu()->node()->Find(paths::kBagClose)));
    // 29 and then 31 frames, about 0.48 and 0.52 s, close in on the half second after which the
    // rows are hidden.
    Frames(29);
    EXPECT_TRUE(Bag()->contentItems->activeSelf());
    Frames(2);
    EXPECT_FALSE(Bag()->contentItems->activeSelf());
    EXPECT_EQ(Bag()->node()->localScale(), Vec3(0.0f));
}

TEST_F(BagTest, AnEmptyBagSaysSoInsteadOfShowingACoinUntilSomethingComesIn) {
    Start({});
    OpenBag();
    Node* empty = Hud(paths::kBagEmpty);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->activeInHierarchy());
    EXPECT_FALSE(Bag()->detailView->activeInHierarchy()) << "no coin detail for a bag without coins";
    const Text* text = empty->Find("Text")->GetComponent<Text>();
    EXPECT_EQ(text->text, CurrentLanguageData().emptyBag);
    EXPECT_FALSE(text->text.empty());
    // A pickup while the screen is open fills it at once.
    Bag()->UpdateItem(ArticleType::OakWood, 2);
    EXPECT_FALSE(empty->activeInHierarchy());
    EXPECT_TRUE(Bag()->detailView->activeInHierarchy());
    ASSERT_TRUE(EventSystem::TapNode(Menu()->node()->Find(paths::kBagClose)));
    Frames(40);
    // A bag whose count ran down to nothing still holds its row: no empty state then.
    Bag()->UpdateItem(ArticleType::OakWood, -2);
    OpenBag();
    // Emptiness goes by entries, not by counts: 2 - 2 leaves an oak entry holding 0, and that is
    // enough for the normal view.
    EXPECT_FALSE(empty->activeInHierarchy());
    EXPECT_EQ(Bag()->detailTitle->text, "Coin");
}

TEST_F(BagTest, TheEmptyStateSpeaksEachLanguage) {
    for (int language : {0, 1, 2}) {
        SCOPED_TRACE(language);
        Config::language = language;
        World::Get().Clear();
        Start({});
        OpenBag();
        const Text* text = Hud(std::string(paths::kBagEmpty) + "/Text")->GetComponent<Text>();
        EXPECT_EQ(text->text, CurrentLanguageData().emptyBag);
        EXPECT_FALSE(text->text.empty());
        EXPECT_EQ(text->rightToLeft, language == 2);
    }
}

TEST_F(BagTest, ADrawingShowsHeldAgainstNeededAndMakesOnlyWithEnough) {
    // The bed needs 6 oak, 4 wool and 2 birch.
    Start({{ArticleType::Bed, 1}, {ArticleType::OakWood, 3}, {ArticleType::Wool, 4}});
    OpenBag();
    TapRow(0);
    EXPECT_EQ(Bag()->detailTitle->text, "Bed");
    EXPECT_FALSE(Bag()->detailDescription->node()->activeSelf());
    EXPECT_EQ(RecipeTexts(), (std::vector<std::string>{"3/6", "4/4", "0/2"}));
    EXPECT_FALSE(MakeEnabled());
    // A refused tap returns false, which shows that the button is dead to a finger and not just
    // drawn that way.
    EXPECT_FALSE(EventSystem::TapNode(Menu()->node()->Find(paths::kMake)));
    Bag()->UpdateItem(ArticleType::OakWood, 3);
    Bag()->UpdateItem(ArticleType::BirchWood, 2);
    // The row is tapped again so that the recipe is read after both pickups: 3 + 3 = 6 oak and 0 +
    // 2 = 2 birch.
    TapRow(0);
    EXPECT_EQ(RecipeTexts(), (std::vector<std::string>{"6/6", "4/4", "2/2"}));
    EXPECT_TRUE(MakeEnabled());
}

TEST_F(BagTest, CraftingSpendsExactlyTheRecipeAndRecordsThePiece) {
    // The chair takes 4 oak and 2 wool, so these counts use up the oak, leave 3 wool and do not
    // touch the crystals.
    Start({{ArticleType::Coin, 1},
           {ArticleType::Chair, 1},
           {ArticleType::OakWood, 4},
           {ArticleType::Wool, 5},
           {ArticleType::RedCrystal, 2}});
    OpenBag();
    TapRow(1);
    ASSERT_TRUE(MakeEnabled());
    ASSERT_TRUE(EventSystem::TapNode(Menu()->node()->Find(paths::kMake)));
    EXPECT_TRUE(Bag()->makeDone->activeSelf());
    EXPECT_EQ(Bag()->makeDone->Find("Content/Icon")->GetComponent<Image>()->sprite, "furniture/furniture_04");
    EXPECT_EQ(Bag()->makeDone->Find("Content/Text")->GetComponent<Text>()->text,
              BaseUtils::GetArticleInfo(ArticleType::Chair).description);
    EXPECT_FALSE(List()->GetChild(1)->activeSelf()) << "the drawing's row goes";
    // The used drawing's row is hidden, not taken out, so the rows after it keep their places and
    // oak is still row 2.
    EXPECT_EQ(RowHeld(2), "x0") << "all the oak is spent; its row stays";
    EXPECT_EQ(RowHeld(3), "x3");
    EXPECT_EQ(RowHeld(4), "x2") << "red crystal is not in the recipe";
    EXPECT_EQ(Bag()->detailTitle->text, "Coin");
    const BagData saved = SavedBag();
    // Five entries went in and just the drawing's is gone; oak stays with a count of 0.
    ASSERT_EQ(saved.bagContents.size(), 4u);
    EXPECT_EQ(Held(saved, ArticleType::OakWood), 0);
    EXPECT_EQ(Held(saved, ArticleType::Wool), 3);
    ASSERT_EQ(saved.furnitureContents.size(), 1u);
    EXPECT_EQ(saved.furnitureContents[0].id, ArticleType::Chair);
    EXPECT_EQ(saved.furnitureContents[0].itemName, "Chair");
    EXPECT_FALSE(saved.furnitureContents[0].isCreate);

    Frames(30);
    Node* light = Bag()->makeDone->Find("Content/Light");
    const float turned = light->localEulerAngles().z;
    Frames(30);
    EXPECT_NE(light->localEulerAngles().z, turned) << "the light turns";
    ASSERT_TRUE(EventSystem::TapNode(Menu()->node()->Find(paths::kMakeDoneClose)));
    Frames(25);
    EXPECT_FALSE(Bag()->makeDone->activeSelf());

    // After a restart the list is the saved bag in its order, renumbered.
    Restart(Levels(), {"Isle", 1, 1});
    ASSERT_EQ(List()->childCount(), 4);
    EXPECT_EQ(RowIcon(1), "items/item_02");
    // The hidden row is not rebuilt after the restart, so the red crystal moves up from row 4 to
    // row 3 and its uiIndex has to follow.
    EXPECT_EQ(Menu()->bagData.bagContents[3].uiIndex, 3);
    EXPECT_EQ(RowHeld(3), "x2");
}

TEST_F(BagTest, ADrawingHeldTwiceGoesWhollyWithOneCrafting) {
    Start({{ArticleType::PenContainer, 2}, {ArticleType::BirchWood, 9}, {ArticleType::WhiteCrystal, 9}});
    OpenBag();
    TapRow(0);
    ASSERT_TRUE(EventSystem::TapNode(Menu()->node()->Find(paths::kMake)));
    // Both drawings go at once, while the materials are paid for one piece: birch falls from 9 to
    // 7.
    EXPECT_EQ(Held(SavedBag(), ArticleType::PenContainer), 0);
    EXPECT_EQ(SavedBag().bagContents.size(), 2u);
    EXPECT_EQ(Held(SavedBag(), ArticleType::BirchWood), 7);
    // The make button cannot craft the same drawing again.
    Bag()->SwitchItem(BaseUtils::GetArticleInfo(ArticleType::PenContainer), 0);
    // Called directly, past the button's own state, with the drawing selected by hand since its
    // row is gone. The method itself must refuse a drawing that is no longer held.
    Bag()->OpenMakeDesignDrawing();
    EXPECT_EQ(SavedBag().furnitureContents.size(), 1u);
    EXPECT_EQ(Held(SavedBag(), ArticleType::BirchWood), 7);
}

TEST_F(BagTest, ReopenedSoonAfterClosingTheScreenKeepsItsRowsShown) {
    // 0.1, 0.4 and 0.6 s between the close and the reopening: the close's delayed hiding of the
    // rows falls while the screen is open again in the first two.
    for (int closedFrames : {6, 24, 36}) {
        // The hiding is due about 30 frames after the close. Closed for 6 or 24 frames, the screen
        // is open again when that moment comes, within OpenBag's 40 frames; closed for 36, the
        // rows are already hidden and have to be shown anew.
        SCOPED_TRACE(closedFrames);
        World::Get().Clear();
        std::filesystem::remove_all(dataDir);
        Start({{ArticleType::Wool, 3}});
        OpenBag();
        ASSERT_TRUE(EventSystem::TapNode(Menu()->node()->Find(paths::kBagClose)));
        Frames(closedFrames);
        OpenBag();
        EXPECT_TRUE(List()->GetChild(0)->activeInHierarchy());
        Frames(60);
        EXPECT_TRUE(List()->GetChild(0)->activeInHierarchy()) << "the rows stay while the screen is open";
        EXPECT_EQ(RowHeld(0), "x3");
        ASSERT_TRUE(EventSystem::TapNode(Menu()->node()->Find(paths::kBagClose)));
        Frames(31);
        EXPECT_FALSE(Bag()->contentItems->activeSelf()) << "and a last close still hides them";
    }
}

TEST_F(BagTest, CountsFromAHostileBagFileStopAtTheLimitsInsteadOfWrapping) {
    // stored is the count in the file, added the change made in play, and held the count expected
    // afterwards, both in the row and on disk.
    struct Case {
        int stored;
        int added;
        int held;
    };
    // The limit applies to the true sum, not to its parts: INT_MAX - 2 plus 9 is 7 too many and
    // stops at INT_MAX, while INT_MAX plus INT_MIN is -1, which fits and must come out exactly.
    const Case cases[] = {{INT_MAX, 1, INT_MAX},  {INT_MAX - 2, 9, INT_MAX},  {INT_MAX, -1, INT_MAX - 1},
                          {INT_MIN, -1, INT_MIN}, {INT_MIN + 1, -5, INT_MIN}, {40, 2, 42},
                          {INT_MAX, INT_MIN, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " + " + std::to_string(c.added));
        World::Get().Clear();
        std::filesystem::remove_all(dataDir);
        Start({{ArticleType::Wool, c.stored}});
        Bag()->UpdateItem(ArticleType::Wool, c.added);
        EXPECT_EQ(RowHeld(0), "x" + std::to_string(c.held));
        EXPECT_EQ(Held(SavedBag(), ArticleType::Wool), c.held);
    }
}

}  // namespace
}  // namespace dw::testing
