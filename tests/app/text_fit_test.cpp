// Every text of the display, laid out with the real fonts, fits its rectangle in each interface
// language: the labels as the screens show them, and the longest texts their places receive
// (each item's name and description, each fragment and each whole story on the story page),
// and the house's buttons and the man's lines.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/frame_clock.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "game/collection/bag_manager.h"
#include "game/collection/catalogue.h"
#include "game/persistence/config.h"
#include "game/persistence/data.h"
#include "game/scenes/flow_scenes.h"
#include "game/screens/collection_layout.h"
#include "game/screens/home_manager.h"
#include "game/screens/hud_layout.h"
#include "game/screens/language_manager.h"
#include "game/screens/menu_manager.h"
#include "game/screens/mystery_man.h"
#include "game/screens/skin_screen.h"
#include "game/screens/story_screen.h"
#include "platform/text.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

class TextFitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TextFontsAvailable()) GTEST_SKIP() << "no fonts installed";
        data_ = fs::temp_directory_path() / ("dw_text_fit_" + std::to_string(getpid()));
        fs::remove_all(data_);
        DataFolder::Set(data_.string());
        Resources::SetRoot(DRIFTWOOD_ASSETS);
    }
    void TearDown() override {
        World::Get().Clear();
        Resources::SetRoot("assets");
        DataFolder::Set("");
        fs::remove_all(data_);
        Config::language = 0;
    }
    // The display as it stands in a language the player chose.
    MenuManager* Display(int language) {
        World::Get().Clear();
        PlayerPrefs::SetString(Data::languageData,
                               "{\"language\":" + std::to_string(language) + ",\"isSetLanguage\":true}");
        LanguageManager::Ensure();
        MenuManager* menu = BuildHud();
        for (int i = 0; i < 2; ++i) World::Get().Frame(1.0 / 60.0);
        ShowSkinScreenTexts(menu->node()->Find("SkinList"));
        ShowStoryScreenTexts(menu->node()->Find("StoryList"));
        return menu;
    }
    // Lines that stay inside the rectangle, none running past its foot or its sides. A single
    // line may stand taller than a slim label: the font's line height is more than its letters.
    static void ExpectFits(const Text* text, const std::string& what) {
        const TextLayout l = Measure(*text);
        EXPECT_LE(l.width, l.box.x + 1.0f) << what << ": \"" << text->text << "\" is wider than its place";
        if (l.lines.size() > 1) {
            EXPECT_LE(l.height, l.box.y + 1.0f)
                << what << ": \"" << text->text << "\" takes " << l.lines.size() << " lines of "
                << l.lineHeight << ", more than its place's " << l.box.y;
        }
    }
    static void ExpectAllFit(Node* n, const std::string& path) {
        if (const auto* text = n->GetComponent<Text>(); text && !text->text.empty()) ExpectFits(text, path);
        for (auto& child : n->children()) ExpectAllFit(child.get(), path + "/" + child->name());
    }
    static Text* TextAt(MenuManager* menu, const char* path) {
        Node* n = menu->node()->Find(path);
        return n ? n->GetComponent<Text>() : nullptr;
    }
    // Shows each string in the text and checks it fits.
    static void ExpectEachFits(Text* text, const std::vector<std::string>& strings, const char* what) {
        ASSERT_NE(text, nullptr) << what;
        for (const std::string& s : strings) {
            text->text = s;
            ExpectFits(text, what);
        }
    }

    // Every line of the text, laid out at the density it is drawn at, lies inside the oval that
    // fills the rectangle `oval` of the text's parent.
    static void ExpectInsideOval(const Text* text, const UiRect& oval, float pixelsPerUnit) {
        const TextLayout l = Measure(*text, pixelsPerUnit);
        const UiRect box = text->node()->GetComponent<RectTransform>()->Rect();
        const Vec2 centre = oval.center(), half = oval.size() / 2.0f;
        for (const TextLine& line : l.lines) {
            const float left = box.x + line.x, top = box.max().y - line.y;
            for (Vec2 corner : {Vec2(left, top), Vec2(left + line.width, top), Vec2(left, top - l.lineHeight),
                                Vec2(left + line.width, top - l.lineHeight)}) {
                const Vec2 d = (corner - centre) / half;
                EXPECT_LE(d.x * d.x + d.y * d.y, 1.0f)
                    << "\"" << line.text << "\" at " << pixelsPerUnit << " pixels a unit runs past the oval";
            }
        }
    }

    fs::path data_;
};

TEST_F(TextFitTest, EveryTextOfTheDisplayFitsItsPlaceInEachLanguage) {
    for (int language : {0, 1, 2}) {
        SCOPED_TRACE("language " + std::to_string(language));
        MenuManager* menu = Display(language);
        ExpectAllFit(menu->node(), menu->node()->name());

        std::vector<std::string> names, descriptions;
        ASSERT_NE(menu->articleData, nullptr);
        auto item = [&](const char*, ArticleInfo& info) {
            names.push_back(info.itemName);
            descriptions.push_back(info.description);
        };
        menu->articleData->Fields(item);
        BagManager* bag = BagManager::Instance();
        ASSERT_NE(bag, nullptr);
        ExpectEachFits(bag->detailTitle, names, "bag detail title");
        ExpectEachFits(bag->detailDescription, descriptions, "bag detail description");
        ExpectEachFits(TextAt(menu, "BagScreen/MakeDone/Content/Text"), descriptions, "crafted piece");

        std::vector<std::string> pages;
        ASSERT_NE(menu->plotData, nullptr);
        auto story = [&](const char*, Story& s) {
            pages.push_back(StoryText(s.completeStory));
            for (const DreamFragmentInfo& fragment : s.dreamFragmentInfos) pages.push_back(fragment.content);
        };
        menu->plotData->Fields(story);
        ASSERT_GE(pages.size(), 3u);
        ExpectEachFits(TextAt(menu, "StoryList/Content/Page/Description"), pages, "story page");

        // The house: its buttons, and both of the man's lines in his bubble.
        HomeManager* home = BuildHomeScene();
        World::Get().Frame(1.0 / 60.0);
        for (const char* root : {"HomeCanvas", "NoviceGuide"}) {
            Node* canvas = World::Get().FindByName(root);
            ASSERT_NE(canvas, nullptr) << root;
            ExpectAllFit(canvas, root);
        }
        MysteryMan* man = home->mysteryMan;
        for (MysteryMan::Status status : {MysteryMan::Status::Init, MysteryMan::Status::GotoPlot}) {
            man->currentStatus = status;
            ExpectEachFits(man->dialogueText, man->CurrentLines(), "the man's line");
            // The bubble hangs in the room, drawn at a density that follows the screen: from
            // half a pixel a unit to four, in the quarter steps the drawing rounds to.
            const UiRect oval = man->node()->Find("Canvas/Bubble")->GetComponent<RectTransform>()->Rect();
            for (const std::string& line : man->CurrentLines()) {
                man->dialogueText->text = line;
                for (int step = -4; step <= 8; ++step)
                    ExpectInsideOval(man->dialogueText, oval, std::exp2(step / 4.0f));
            }
        }
    }
}

}  // namespace
}  // namespace dw
