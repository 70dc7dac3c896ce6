// The settings screen: the music, sound and right-hand switches and the language list. The
// settings and the language choice are JSON strings in the preference store.
#pragma once

#include "engine/tween/tweens.h"
#include "game/common/singleton.h"
#include "game/screens/audio_manager.h"
#include "game/screens/language_manager.h"

namespace dw {

class Button;
class CanvasGroup;
class Image;
class LanguageController;
class Text;
class Toggle;

// `Vibrate` has no switch and no effect.
enum class SettingItem : int { Music = 0, Sound = 1, RightHand = 2, Vibrate = 3 };

// Stored as JSON under the preference "Settings".
struct SettingsData {
    bool music = true;
    bool sound = true;
    bool rightHand = false;

    template <class V>
    void Fields(V& v) {
        v("music", music);
        v("sound", sound);
        v("rightHand", rightHand);
    }
};

class SettingsManager : public Singleton<SettingsManager>, public AudioSwitches {
  public:
    SettingsData settingsData;
    Text* language = nullptr;  // the current language's name
    Toggle* musicBtn = nullptr;
    Toggle* soundBtn = nullptr;
    Toggle* rightHandBtn = nullptr;
    Button* chineseBtn = nullptr;
    Button* englishBtn = nullptr;
    Button* arabicBtn = nullptr;
    CanvasGroup* languageDropdownList = nullptr;
    LanguageController* languageController = nullptr;
    Image* mask = nullptr;
    Node* content = nullptr;
    SequencePtr settingsAnim;
    bool languageDropdownListIsOpen = false;

    void Start() override;

    void HandleSetting(SettingItem current);
    void SwitchLanguage(LanguageItem current);
    void OpenContent();
    void CloseContent();
    void OpenLanguageSwitch();
    static std::string GetLanguageText(LanguageItem current);

    // The stored settings, or the creation values when they are missing or unreadable.
    static SettingsData LoadSettings();

    bool MusicOn() const override { return settingsData.music; }
    bool SoundOn() const override { return settingsData.sound; }

  protected:
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;

  private:
    void SaveSettings() const;
    void FadeLanguageList(float alpha);
};

}  // namespace dw
