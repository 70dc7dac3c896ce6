/*
 * Holds the player's settings, applies them and stores them again after a change. They are loaded
 * on awake, so the audio can ask MusicOn and SoundOn early, and again in Start, which brings the
 * toggles into step before it attaches the handlers. From then on a toggle goes through
 * HandleSetting, which flips a field, informs the manager concerned and saves. A language button
 * goes through SwitchLanguage, which sets the language, then refreshes the texts that depend on
 * it. Opening and closing the screen play one sequence in its two directions.
 */
#include "game/screens/settings_manager.h"

#include "engine/json_record.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/tween/value_tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/persistence/data.h"
#include "game/screens/home_manager.h"
#include "game/screens/language_controller.h"
#include "game/screens/menu_manager.h"
#include "game/screens/screen_anim.h"

namespace dw {

namespace {

void Click() {
    if (auto* audio = AudioManager::Instance()) audio->GetCheckSound();
}

}  // namespace

SettingsData SettingsManager::LoadSettings() {
    SettingsData data;
    const std::string stored = PlayerPrefs::GetString(Data::settings);
    if (stored.empty()) return data;
    // Parsed into a record of its own, so a text that fails halfway cannot leave some of its
    // values mixed into the defaults returned below.
    SettingsData read;
    std::string error;
    if (FromJson(stored, read, &error)) return read;
    Log::Warning("The stored settings do not read (" + error + "); using music and sound on, left hand");
    return data;
}

void SettingsManager::OnSingletonAwake() {
    // The audio reads the switches from the first frame on, before the screen starts.
    settingsData = LoadSettings();
    AudioManager::settingsScreen = this;
}

void SettingsManager::OnSingletonDestroy() {
    // Cleared only while it still points here: if another instance has registered itself in the
    // meantime, the audio keeps that one.
    if (AudioManager::settingsScreen == this) AudioManager::settingsScreen = nullptr;
}

void SettingsManager::Start() {
    settingsAnim = BuildScreenAnim(node(), mask, content);
    settingsData = LoadSettings();
    // Set before the handlers are attached, so nothing fires.
    if (musicBtn) musicBtn->SetIsOnWithoutNotify(settingsData.music);
    if (soundBtn) soundBtn->SetIsOnWithoutNotify(settingsData.sound);
    if (rightHandBtn) rightHandBtn->SetIsOnWithoutNotify(settingsData.rightHand);
    // Only the right-hand layout is applied at the start; with the setting off, the menu is left
    // as it stands.
    if (settingsData.rightHand)
        if (auto* menu = MenuManager::Instance()) menu->OnRightHandMode();
    if (auto* languages = LanguageManager::Instance(); languages && language)
        ShowText(language, GetLanguageText(languages->languageInfo.language));
    // Starts closed, in step with languageDropdownListIsOpen, and set directly so that no tween
    // runs.
    if (languageDropdownList) {
        languageDropdownList->alpha = 0.0f;
        languageDropdownList->blocksRaycasts = false;
    }
    // The handlers ignore the toggle's new value and flip the stored field, so the two agree only
    // because they started equal. Moving a toggle elsewhere without notifying would leave switch
    // and setting opposite from then on.
    if (musicBtn) musicBtn->onValueChanged.AddListener([this](bool) { HandleSetting(SettingItem::Music); });
    if (soundBtn) soundBtn->onValueChanged.AddListener([this](bool) { HandleSetting(SettingItem::Sound); });
    if (rightHandBtn)
        rightHandBtn->onValueChanged.AddListener([this](bool) { HandleSetting(SettingItem::RightHand); });
    if (chineseBtn) chineseBtn->onClick.AddListener([this] { SwitchLanguage(LanguageItem::Chinese); });
    if (englishBtn) englishBtn->onClick.AddListener([this] { SwitchLanguage(LanguageItem::English); });
    if (arabicBtn) arabicBtn->onClick.AddListener([this] { SwitchLanguage(LanguageItem::Arabic); });
}

void SettingsManager::HandleSetting(SettingItem current) {
    // Clicks only while sound is on, so switching sound off still clicks and on does not.
    Click();
    switch (current) {
        case SettingItem::Music:
            // Flipped before the audio is called, so MusicOn already gives the new value.
            settingsData.music = !settingsData.music;
            if (auto* audio = AudioManager::Instance()) audio->GetBackground();
            break;
        case SettingItem::Sound:
            settingsData.sound = !settingsData.sound;
            break;
        case SettingItem::RightHand:
            settingsData.rightHand = !settingsData.rightHand;
            if (auto* menu = MenuManager::Instance()) {
                if (settingsData.rightHand)
                    menu->OnRightHandMode();
                else
                    menu->OffRightHandleMode();
            }
            break;
        case SettingItem::Vibrate:
            break;
    }
    SaveSettings();
}

void SettingsManager::SwitchLanguage(LanguageItem current) {
    if (auto* languages = LanguageManager::Ensure()) languages->SetLanguage(current);
    if (languageController) languageController->Init();
    if (auto* languages = LanguageManager::Instance(); languages && language)
        ShowText(language, GetLanguageText(languages->languageInfo.language));
    SaveSettings();
    // This toggles the list: it closes here because a choice is tapped while the list is open.
    // Calling SwitchLanguage with the list closed would open it.
    OpenLanguageSwitch();
    // The display and its screens live on across scenes: their item and story texts follow the
    // choice wherever it is made.
    if (auto* menu = MenuManager::Instance()) menu->SetGameData();
    // The house's own buttons are not among the display's labels: they follow here.
    if (auto* home = HomeManager::Instance()) home->ShowLabels();
}

void SettingsManager::OpenContent() {
    Click();
    if (settingsAnim) settingsAnim->PlayForward();
}

void SettingsManager::CloseContent() {
    Click();
    // Reset outright rather than toggled, so the list ends closed whether or not it was open, and
    // the first tap on the field after reopening opens it.
    languageDropdownListIsOpen = false;
    FadeLanguageList(0.0f);
    if (settingsAnim) settingsAnim->PlayBackwards();
}

void SettingsManager::OpenLanguageSwitch() {
    Click();
    languageDropdownListIsOpen = !languageDropdownListIsOpen;
    FadeLanguageList(languageDropdownListIsOpen ? 1.0f : 0.0f);
}

// Each language is named in its own script, so players find theirs whatever the interface shows. A
// value without a case reads as English.
std::string SettingsManager::GetLanguageText(LanguageItem current) {
    switch (current) {
        case LanguageItem::Chinese:
            return "简体中文";
        case LanguageItem::Arabic:
            return "عربى";
        default:
            return "English";
    }
}

void SettingsManager::SaveSettings() const {
    PlayerPrefs::SetString(Data::settings, ToJson(settingsData));
}

void SettingsManager::FadeLanguageList(float alpha) {
    if (!languageDropdownList) return;
    CanvasGroup* list = languageDropdownList;
    // A closed list takes no taps, so the switches under it stay usable.
    list->blocksRaycasts = alpha > 0.0f;
    // The tween works on a colour, so the list's alpha travels in the w component and the setter
    // drops the other three. The fade takes 0.1 seconds, while the taps above switch at once.
    DoFade([list] { return Color(1, 1, 1, list->alpha); }, [list](const Color& c) { list->alpha = c.w; },
           alpha, 0.1f)
        ->SetEase(Ease::Linear)
        ->SetTarget(node());
}

}  // namespace dw
