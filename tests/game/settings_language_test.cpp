// The interface language (the player's choice, else the device's) and the settings screen:
// switches that apply at once and are kept, and a language change that relabels the display.
#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/scene_manager.h"
#include "engine/system_language.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/common/base_utils.h"
#include "game/persistence/config.h"
#include "game/persistence/data.h"
#include "game/scenes/flow_scenes.h"
#include "game/screens/hud_layout.h"
#include "game/screens/language_controller.h"
#include "game/screens/language_manager.h"
#include "game/screens/menu_manager.h"
#include "game/screens/settings_manager.h"
#include "world_fixture.h"

namespace dw::testing {
namespace {

// The resources root, the device provider and Config::language are static and outlive the world,
// so this fixture sets them up and puts them back around the world that WorldFixture manages.
// Further fixtures must call its SetUp and TearDown to keep that.
class LanguageTest : public WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Resources::SetRoot(DRIFTWOOD_ASSETS);
        Audio::ResetCounts();
    }
    void TearDown() override {
        // The provider, the root and the language would otherwise carry over into whichever test
        // runs next in the same process.
        SystemLanguage::SetProvider(nullptr);
        WorldFixture::TearDown();
        Resources::SetRoot("assets");
        Config::language = 0;
    }
    void Device(std::string name) {
        // The name is captured by copy, so the provider can still answer after the argument has
        // gone.
        SystemLanguage::SetProvider([name] { return name; });
    }
    // A launch: a fresh world whose language manager decides again.
    LanguageManager* Launch() {
        // Clearing the world makes Ensure build a manager that decides afresh. The preferences are
        // not part of the world and carry over, which is what makes this behave like a second
        // launch.
        World::Get().Clear();
        return LanguageManager::Ensure();
    }
    // Matches whole lines only, so a longer line that merely contains the text does not count.
    bool Logged(const std::string& line) const {
        for (const std::string& l : log)
            if (l == line) return true;
        return false;
    }
};

TEST_F(LanguageTest, TheDeviceLanguageDecidesUntilThePlayerChooses) {
    // A stored language counts only when isSetLanguage is true and the number is one the game has.
    // Stored 5 with the flag set is out of range, so an Arabic device gives 2; stored 0 without
    // the flag is passed over, so an English device gives 1. French has no texts of its own and
    // ends as 1.
    const struct {
        const char* stored;  // the preference "LanguageData", empty for none
        const char* device;
        int language;
        bool detected;  // the device was asked and logged
    } cases[] = {
        {"", "Chinese", 0, true},
        {"", "Chinese (Traditional)", 0, true},
        {"", "Arabic", 2, true},
        {"", "French", 1, true},
        {R"({"language":2,"isSetLanguage":true})", "Chinese", 2, false},
        {R"({"language":0,"isSetLanguage":false})", "English", 1, true},
        {"not json", "Arabic", 2, true},
        {R"({"language":5,"isSetLanguage":true})", "Arabic", 2, true},
        {R"({"language":-1,"isSetLanguage":true})", "English", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.device);
        // Each row starts without the preference the previous row stored.
        PlayerPrefs::DeleteAll();
        if (*c.stored) PlayerPrefs::SetString(Data::languageData, c.stored);
        Device(c.device);
        // The first row logs "language:Chinese" and the fifth must not, so lines left from earlier
        // rows would spoil the check.
        log.clear();
        LanguageManager* languages = Launch();
        EXPECT_EQ(Config::language, c.language);
        EXPECT_EQ(static_cast<int>(languages->languageInfo.language), c.language);
        // The logged line carries the device's own name, not the language it resolves to: French
        // is logged as French although the game shows 1.
        EXPECT_EQ(Logged(std::string("language:") + c.device), c.detected);
        ASSERT_NE(languages->languageData, nullptr) << "the language's text asset is loaded";
        if (!*c.stored) {
            EXPECT_FALSE(PlayerPrefs::HasKey(Data::languageData)) << "a detected language is not saved";
        }
    }
}

TEST_F(LanguageTest, AChoiceIsKeptForEveryLaterLaunchWhateverTheDevice) {
    Device("Chinese");
    Launch()->SetLanguage(LanguageItem::Arabic);
    EXPECT_EQ(Config::language, 2);
    // The text is compared exactly, so renaming or reordering a field of the stored record fails
    // here.
    EXPECT_EQ(PlayerPrefs::GetString(Data::languageData), R"({"language":2,"isSetLanguage":true})");
    Device("English");
    Launch();
    EXPECT_EQ(Config::language, 2);
    EXPECT_EQ(CurrentLanguageData().bag, Resources::Load<LanguageData>("Language/Language_AR")->bag);
}

// Letter case is ignored and whatever follows a dash or underscore is dropped, so "ZH_tw" reads as
// "zh". A code without a known name comes back unchanged, as "xx" does.
TEST(SystemLanguageTest, LocaleCodesAreNamedInEnglish) {
    const std::pair<const char*, const char*> cases[] = {
        {"zh", "Chinese"},    {"zh-Hans", "Chinese"}, {"ZH_tw", "Chinese"}, {"ar_EG.UTF-8", "Arabic"},
        {"en-US", "English"}, {"", "English"},        {"fr", "French"},     {"xx", "xx"},
    };
    for (const auto& [code, name] : cases) EXPECT_EQ(SystemLanguage::NameOfCode(code), name) << code;
}

class SettingsTest : public LanguageTest {
  protected:
    void SetUp() override {
        LanguageTest::SetUp();
        // A fixed device language keeps the starting labels independent of the machine running the
        // tests.
        Device("English");
    }
    // Builds the language manager, the audio manager and then the HUD, and runs two frames before
    // looking up the settings screen. It may be called again after the world is cleared, and then
    // replaces both stored pointers.
    SettingsManager* Display() {
        LanguageManager::Ensure();
        CreateAudioManager();
        menu = BuildHud();
        Frames(2);
        settings = SettingsManager::Instance();
        return settings;
    }
    // The path starts at the menu's own node. The result is null when the node or its Text is
    // absent.
    Text* Label(const char* path) {
        Node* n = menu->node()->Find(path);
        return n ? n->GetComponent<Text>() : nullptr;
    }
    int Clicks() const { return Audio::PlayCount("sfx_check"); }
    MenuManager* menu = nullptr;
    SettingsManager* settings = nullptr;
};

TEST_F(SettingsTest, SoundOffStillClicksAndOnDoesNotAndEverySwitchIsSaved) {
    ASSERT_NE(Display(), nullptr);
    EXPECT_TRUE(settings->musicBtn->isOn());
    EXPECT_TRUE(settings->soundBtn->isOn());
    EXPECT_FALSE(settings->rightHandBtn->isOn());
    // Counting starts here, so sounds made while the display was built are left out.
    Audio::ResetCounts();
    settings->soundBtn->SetIsOn(false);
    EXPECT_EQ(Clicks(), 1) << "switching sound off clicks";
    settings->soundBtn->SetIsOn(true);
    EXPECT_EQ(Clicks(), 1) << "switching it on does not";
    settings->musicBtn->SetIsOn(false);
    EXPECT_FALSE(settings->MusicOn());
    EXPECT_EQ(AudioManager::settingsScreen, settings) << "the audio reads this screen's switches";
    // All three switches are kept in one record: music was turned off last, sound is back on and
    // the right hand was never touched.
    EXPECT_EQ(PlayerPrefs::GetString(Data::settings), R"({"music":false,"sound":true,"rightHand":false})");
}

TEST_F(SettingsTest, RightHandModeSurvivesARestart) {
    Display();
    settings->rightHandBtn->SetIsOn(true);
    // Looks the node up on each call through the current menu, because the second Display builds a
    // new one.
    auto revoke = [this] {
        return menu->playerMoveHandle->Find("Handle/Revoke")->GetComponent<RectTransform>();
    };
    EXPECT_NEAR(revoke()->anchoredPosition.x, -170.0f, 1e-3f);
    // The switch is not touched after this, so the position checked below can come only from the
    // stored setting.
    World::Get().Clear();
    Display();
    EXPECT_TRUE(settings->rightHandBtn->isOn());
    EXPECT_NEAR(revoke()->anchoredPosition.x, -170.0f, 1e-3f) << "the start applies the stored right hand";
    EXPECT_NEAR(revoke()->anchoredPosition.y, 2.0f, 1e-3f);
}

TEST_F(SettingsTest, ChoosingALanguageClosesTheListAndRelabelsTheDisplay) {
    Display();
    auto arabic = Resources::Load<LanguageData>("Language/Language_AR");
    ASSERT_NE(arabic, nullptr);
    settings->OpenContent();
    settings->OpenLanguageSwitch();
    EXPECT_TRUE(settings->languageDropdownListIsOpen);
    // Ten frames let the list's fade finish before its alpha is read.
    Frames(10);
    EXPECT_NEAR(settings->languageDropdownList->alpha, 1.0f, 1e-3f);
    // Runs the button's listeners directly, without passing through the event system.
    settings->arabicBtn->onClick.Invoke();
    Frames(10);
    EXPECT_FALSE(settings->languageDropdownListIsOpen) << "a choice closes the list";
    EXPECT_NEAR(settings->languageDropdownList->alpha, 0.0f, 1e-3f);
    EXPECT_EQ(Config::language, 2);
    EXPECT_EQ(settings->language->text, "عربى");
    Text* bag = Label("HandleBtn/Viewport/Content/Bag/Text");
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->text, arabic->bag);
    EXPECT_TRUE(bag->rightToLeft) << "Arabic is laid out right to left";
    EXPECT_EQ(Label("SettingsList/Content/Music/Label")->text, arabic->music);
    EXPECT_EQ(PlayerPrefs::GetString(Data::languageData), R"({"language":2,"isSetLanguage":true})");
}

TEST_F(SettingsTest, InTheMainSceneALanguageChoiceChangesTheItemTexts) {
    MainSceneSettings::levelsFolder = std::string(DRIFTWOOD_FIXTURES) + "/two_isles";
    RegisterMainScene();
    SceneManager::LoadScene("Main");
    Frames(SceneManager::kLoadFrames + 2);
    // Cleared before the assertion, since a failed ASSERT leaves the test at once and would keep
    // the folder set for later ones.
    MainSceneSettings::levelsFolder.clear();
    ASSERT_EQ(SceneManager::activeSceneName(), "Main");
    settings = SettingsManager::Instance();
    ASSERT_NE(settings, nullptr);
    // Held as a copy, so the comparison after two switches is with the text as it first stood.
    const std::string english = BaseUtils::GetArticleInfo(ArticleType::Bed).itemName;
    settings->SwitchLanguage(LanguageItem::Chinese);
    const std::string chinese = BaseUtils::GetArticleInfo(ArticleType::Bed).itemName;
    EXPECT_NE(chinese, english);
    EXPECT_FALSE(chinese.empty());
    settings->SwitchLanguage(LanguageItem::English);
    EXPECT_EQ(BaseUtils::GetArticleInfo(ArticleType::Bed).itemName, english);
}

TEST_F(SettingsTest, AStoredLanguageTheGameLacksShowsTheDevicesInTextsAndSettingsAlike) {
    // Must be stored before Display, which is where the language manager reads it.
    PlayerPrefs::SetString(Data::languageData, R"({"language":5,"isSetLanguage":true})");
    Display();
    const auto english = Resources::Load<LanguageData>("Language/Language_EN");
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(settings->language->text, "English");
    EXPECT_EQ(Label("HandleBtn/Viewport/Content/Bag/Text")->text, english->bag);
    EXPECT_EQ(Label("SettingsList/Content/Music/Label")->text, english->music);
}

// The display lives on at home, so a choice made there reaches the bag and the stories on the
// islands without a restart.
TEST_F(SettingsTest, AtHomeALanguageChoiceChangesTheItemAndStoryTexts) {
    // Stays set until Main has been loaded a second time, as both loads need the levels.
    MainSceneSettings::levelsFolder = std::string(DRIFTWOOD_FIXTURES) + "/two_isles";
    RegisterMainScene();
    RegisterFlowScenes();
    SceneManager::LoadScene("Main");
    Frames(SceneManager::kLoadFrames + 2);
    SceneManager::LoadScene("Home");
    Frames(SceneManager::kLoadFrames + 2);
    ASSERT_EQ(SceneManager::activeSceneName(), "Home");
    settings = SettingsManager::Instance();
    ASSERT_NE(settings, nullptr);
    RegisterCatalogueLoaders();
    const auto articles = Resources::Load<ArticleData>("Article_CN");
    const auto plots = Resources::Load<PlotData>("PlotData_CN");
    ASSERT_NE(articles, nullptr);
    ASSERT_NE(plots, nullptr);
    // Used at home and again on the island. An ASSERT inside leaves only the lambda, so the test
    // itself goes on.
    auto expectChinese = [&] {
        EXPECT_EQ(BaseUtils::GetArticleInfo(ArticleType::Refrigerator).itemName,
                  articles->refrigerator.itemName);
        ASSERT_NE(MenuManager::Instance()->plotData, nullptr);
        EXPECT_EQ(MenuManager::Instance()->plotData->breadStory.completeStory,
                  plots->breadStory.completeStory);
    };
    // The name must differ before the switch, or finding the Chinese one afterwards would prove
    // nothing.
    ASSERT_NE(BaseUtils::GetArticleInfo(ArticleType::Refrigerator).itemName, articles->refrigerator.itemName);
    settings->SwitchLanguage(LanguageItem::Chinese);
    expectChinese();
    SceneManager::LoadScene("Main");
    Frames(SceneManager::kLoadFrames + 2);
    MainSceneSettings::levelsFolder.clear();
    ASSERT_EQ(SceneManager::activeSceneName(), "Main");
    // Loading Main again must not bring the earlier language's texts back.
    expectChinese();
}

}  // namespace
}  // namespace dw::testing
