// The collection screens in the three languages: Arabic lays every screen out from the right
// and the next language puts it back; a language change relabels every panel at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/frame_clock.h"
#include "engine/resources.h"
#include "engine/system_language.h"
#include "engine/ui/ui.h"
#include "game/collection/bag_manager.h"
#include "game/persistence/config.h"
#include "game/screens/audio_manager.h"
#include "game/screens/collection_layout.h"
#include "game/screens/hud_layout.h"
#include "game/screens/language_data.h"
#include "game/screens/language_manager.h"
#include "game/screens/menu_manager.h"
#include "game/screens/settings_manager.h"
#include "world_fixture.h"

namespace dw::testing {
namespace {

namespace paths = collection_paths;

class CollectionScreensTest : public WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Resources::SetRoot(DRIFTWOOD_ASSETS);
        SystemLanguage::SetProvider([] { return std::string("English"); });
    }
    void TearDown() override {
        SystemLanguage::SetProvider(nullptr);
        WorldFixture::TearDown();
        Resources::SetRoot("assets");
        Config::language = 0;
    }
    void Display() {
        LanguageManager::Ensure();
        CreateAudioManager();
        menu = BuildHud();
        Frames(2);
        settings = SettingsManager::Instance();
        // Two kinds in the bag, so its rows have an order to mirror.
        BagManager::Instance()->UpdateItem(ArticleType::OakWood, 3);
        BagManager::Instance()->UpdateItem(ArticleType::Wool, 12);
    }
    Node* At(const std::string& path) {
        Node* n = menu->node()->Find(path);
        EXPECT_NE(n, nullptr) << path;
        return n;
    }
    UiRect OnScreen(const std::string& path) {
        Node* n = At(path);
        return n ? n->GetComponent<RectTransform>()->ScreenRect() : UiRect{};
    }
    void Tap(const std::string& path) {
        ASSERT_TRUE(EventSystem::TapNode(At(path))) << path;
        Frames(40);  // the panel has sprung open or shut
    }

    MenuManager* menu = nullptr;
    SettingsManager* settings = nullptr;
};

// One screen: the button that opens it, its close control, and parts whose places mirror.
struct ScreenParts {
    const char* open;
    const char* close;
    std::vector<std::string> parts;
};

TEST_F(CollectionScreensTest, ArabicMirrorsEveryCollectionScreenAndEnglishPutsItBack) {
    Display();
    const ScreenParts screens[] = {
        {hud_paths::kStoryButton,
         "StoryList/Content/Close",
         {"StoryList/Content/Tabs", "StoryList/Content/Pictures", "StoryList/Content/Page",
          "StoryList/Content/Close", "StoryList/Content/Tabs/Horse/Open/Icon",
          "StoryList/Content/Tabs/Help/Close/Name"}},
        {hud_paths::kSkinButton,
         "SkinList/Content/Close",
         {"SkinList/Content/List/Skin0", "SkinList/Content/List/Skin4", "SkinList/Content/List/Skin0/InUse"}},
        {hud_paths::kBagButton,
         paths::kBagClose,
         {"BagScreen/Content/Items", "BagScreen/Content/Detail", std::string(paths::kBagList) + "/Item02",
          std::string(paths::kBagList) + "/Item07", std::string(paths::kBagList) + "/Item02/Held"}},
    };
    auto capture = [&](const ScreenParts& screen) {
        Tap(screen.open);
        std::vector<UiRect> rects;
        for (const std::string& part : screen.parts) rects.push_back(OnScreen(part));
        Tap(screen.close);
        return rects;
    };
    std::vector<std::vector<UiRect>> english;
    for (const ScreenParts& s : screens) english.push_back(capture(s));

    // Read left to right: tabs, picture, page; the first skin and the first row on the left.
    EXPECT_LT(english[0][0].x, english[0][1].x);
    EXPECT_LT(english[0][1].x, english[0][2].x);
    EXPECT_LT(english[1][0].x, english[1][1].x);
    EXPECT_LT(english[2][0].x, english[2][1].x);
    EXPECT_LT(english[2][2].x, english[2][3].x);

    settings->SwitchLanguage(LanguageItem::Arabic);
    Frames(2);
    const float width = static_cast<float>(Screen::width());
    for (size_t s = 0; s < std::size(screens); ++s) {
        const std::vector<UiRect> arabic = capture(screens[s]);
        for (size_t i = 0; i < arabic.size(); ++i) {
            SCOPED_TRACE(screens[s].parts[i]);
            // The same rectangle, reflected about the middle of the screen.
            EXPECT_NEAR(arabic[i].x, width - english[s][i].x - english[s][i].width, 1.0f);
            EXPECT_NEAR(arabic[i].y, english[s][i].y, 1.0f);
            EXPECT_NEAR(arabic[i].width, english[s][i].width, 1.0f);
        }
    }
    // The picture itself is not turned round: its first piece stays top left.
    Tap(hud_paths::kStoryButton);
    EXPECT_LT(OnScreen("StoryList/Content/Pictures/HorseFragmentList/Piece1").x,
              OnScreen("StoryList/Content/Pictures/HorseFragmentList/Piece3").x);
    Tap("StoryList/Content/Close");
    // The counts keep reading left to right, pressed against the row's reading edge.
    const Text* held = At(std::string(paths::kBagList) + "/Item02/Held")->GetComponent<Text>();
    EXPECT_FALSE(held->rightToLeft);
    EXPECT_EQ(held->alignment, TextAnchor::MiddleLeft);

    settings->SwitchLanguage(LanguageItem::English);
    Frames(2);
    for (size_t s = 0; s < std::size(screens); ++s) {
        const std::vector<UiRect> back = capture(screens[s]);
        for (size_t i = 0; i < back.size(); ++i) {
            SCOPED_TRACE(screens[s].parts[i]);
            EXPECT_NEAR(back[i].x, english[s][i].x, 1.0f);
        }
    }
    EXPECT_EQ(held->alignment, TextAnchor::MiddleRight);
}

TEST_F(CollectionScreensTest, ALanguageChangeRelabelsEveryCollectionPanelAtOnce) {
    Display();
    settings->SwitchLanguage(LanguageItem::Arabic);
    const auto arabic = Resources::Load<LanguageData>("Language/Language_AR");
    ASSERT_NE(arabic, nullptr);
    const struct {
        const char* path;
        std::string LanguageData::*text;
    } labels[] = {
        {"BoxTip/TitleBand/Title", &LanguageData::boxTitle},
        {"BoxTip/Unused/Open/Text", &LanguageData::open},
        {"BoxTip/Used/Text", &LanguageData::boxUsedTip},
        {"GetBoxItem/Content/TitleBand/Title", &LanguageData::boxTitle},
        {"GetBoxItem/Content/Accept/Text", &LanguageData::accept},
        {"BagScreen/Content/TitleBand/Title", &LanguageData::bag},
        {"BagScreen/Content/Detail/Make/Text", &LanguageData::make},
        {"BagScreen/Content/Empty/Text", &LanguageData::emptyBag},
        {"BagScreen/MakeDone/Content/Confirm/Text", &LanguageData::confirm},
    };
    for (const auto& label : labels) {
        SCOPED_TRACE(label.path);
        Node* n = At(label.path);
        ASSERT_NE(n, nullptr);
        const Text* text = n->GetComponent<Text>();
        EXPECT_EQ(text->text, (*arabic).*label.text);
        EXPECT_FALSE(text->text.empty());
        EXPECT_TRUE(text->rightToLeft);
    }
}

// The top buttons: the home button in the corner where reading starts, the screen buttons in
// the other, in reading order; at home the row closes up round the hidden skin button.
TEST_F(CollectionScreensTest, TheTopButtonsTradeCornersInArabicAndCloseUpAtHome) {
    Display();
    const std::string buttons[] = {hud_paths::kBagButton, hud_paths::kStoryButton, hud_paths::kSkinButton,
                                   hud_paths::kSettingsButton};
    const float width = static_cast<float>(Screen::width());
    auto row = [&] {
        std::vector<UiRect> rects;
        for (const std::string& b : buttons) rects.push_back(OnScreen(b));
        return rects;
    };
    auto corner = [&](Node* n) { return n->GetComponent<RectTransform>()->ScreenRect(); };
    const std::vector<UiRect> english = row();
    const UiRect home = corner(menu->homeBtn), back = corner(menu->mainBtn);
    EXPECT_LT(home.x, english[0].x);
    for (size_t i = 1; i < english.size(); ++i) EXPECT_LT(english[i - 1].x, english[i].x) << buttons[i];

    settings->SwitchLanguage(LanguageItem::Arabic);
    Frames(2);
    const std::vector<UiRect> arabic = row();
    for (size_t i = 0; i < arabic.size(); ++i) {
        SCOPED_TRACE(buttons[i]);
        EXPECT_NEAR(arabic[i].x, width - english[i].x - english[i].width, 1.0f);
        EXPECT_NEAR(arabic[i].y, english[i].y, 1.0f);
    }
    EXPECT_NEAR(corner(menu->homeBtn).x, width - home.x - home.width, 1.0f);
    EXPECT_NEAR(corner(menu->mainBtn).x, width - back.x - back.width, 1.0f);

    for (LanguageItem language : {LanguageItem::Arabic, LanguageItem::English}) {
        SCOPED_TRACE(language == LanguageItem::Arabic ? "Arabic" : "English");
        settings->SwitchLanguage(language);
        menu->HideHandleBtn();
        Frames(2);
        const std::vector<UiRect> full = language == LanguageItem::Arabic ? arabic : english;
        const std::vector<UiRect> atHome = row();
        // Settings keeps its corner; story takes the skin button's place and bag story's.
        EXPECT_NEAR(atHome[3].x, full[3].x, 1.0f);
        EXPECT_NEAR(atHome[1].x, full[2].x, 1.0f);
        EXPECT_NEAR(atHome[0].x, full[1].x, 1.0f);
        // Tapping where the skin button was reaches the story button, not a gap.
        EXPECT_EQ(EventSystem::Tap(full[2].center()), At(hud_paths::kStoryButton));
        menu->ShowHandleBtn();
        Frames(2);
        const std::vector<UiRect> back = row();
        for (size_t i = 0; i < back.size(); ++i) EXPECT_NEAR(back[i].x, full[i].x, 1.0f) << buttons[i];
    }
}

}  // namespace
}  // namespace dw::testing
