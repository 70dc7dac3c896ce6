/*
 * Stands between the game's rules and the two advert providers. Showing an advert blocks input and
 * stops the music, and the provider's closing call restores both. A reward takes two steps: the
 * provider sets isFinish when it is earned, and the closing call then pays it out. isLoaded tells
 * the menu whether a rewarded advert is ready.
 */
#include "game/ads/ads_manager.h"

#include "engine/log.h"
#include "engine/scene_manager.h"
#include "game/ads/ad_settings.h"
#include "game/ads/first_provider_manager.h"
#include "game/ads/second_provider_manager.h"
#include "game/board/game_manager.h"
#include "game/persistence/config.h"
#include "game/persistence/local_data.h"
#include "game/player/player_manager.h"
#include "game/screens/audio_manager.h"
#include "game/screens/menu_manager.h"

namespace dw {

namespace {

void SetInput(bool on) {
    if (auto* gm = GameManager::Instance()) gm->playerIsMove = on;
}

void StopMusic() {
    if (auto* audio = AudioManager::Instance()) audio->StopBackground();
}

void ResumeMusic() {
    if (auto* audio = AudioManager::Instance()) audio->SetBackground(SceneManager::activeSceneName());
}

}  // namespace

AdsManager* AdsManager::Ensure() {
    if (Instance()) return Instance();
    Node* root = World::Get().CreateRoot("AdsManager");
    // The providers come first, so the dispatcher finds them when it wakes.
    root->CreateChild("FirstProvider")->AddComponent<FirstProviderManager>();
    root->CreateChild("SecondProvider")->AddComponent<SecondProviderManager>();
    root->AddComponent<AdsManager>();
    // Instance() was null on entry and is filled by adding the component above, so the new
    // dispatcher is returned.
    return Instance();
}

void AdsManager::OnSingletonAwake() {
    // The dispatcher has to sit on a root node, since DontDestroyOnLoad refuses a child with a
    // warning. The providers are its children and so live on with it.
    World::Get().DontDestroyOnLoad(node());
    if (Node* n = node()->Find("FirstProvider")) firstProvider = n->GetComponent<FirstProviderManager>();
    if (Node* n = node()->Find("SecondProvider")) secondProvider = n->GetComponent<SecondProviderManager>();
    // Looks the instance up on each call instead of capturing this, so it answers false when there
    // is no dispatcher.
    MenuManager::rewardedAdReady = [] { return Instance() && Instance()->isLoaded; };
}

void AdsManager::OnSingletonDestroy() {
    MenuManager::rewardedAdReady = nullptr;
}

void AdsManager::Start() {
    DefaultAdSetting();
}

void AdsManager::DefaultAdSetting() {
    const int language = Config::language;
    // For a language outside 0 to 2 nothing is started here, and started_ stays false, so a later
    // SwitchAdType can still choose.
    if (language >= 0 && language <= 2) SwitchAdType(AdSettings::firstProviderName);
}

void AdsManager::SwitchAdType(const std::string& adType) {
    // The provider is chosen once; a second call would start a second set of loads.
    if (started_) return;
    started_ = true;
    if (adType == AdSettings::secondProviderName) {
        useAdType = ADType::Second;
        if (secondProvider) secondProvider->Init();
    } else {
        useAdType = ADType::First;
        if (firstProvider) firstProvider->Init();
    }
}

bool AdsManager::InterstitialAdIsLoad() const {
    switch (useAdType) {
        case ADType::First:
            return firstProvider && firstProvider->InterstitialIsLoaded();
        case ADType::Second:
            return secondProvider && secondProvider->InterstitialIsLoaded();
        default:
            return false;
    }
}

// Call it when InterstitialAdIsLoad() is true, as ShowInterstitialWhenLoaded does. Input comes
// back in HandleInterstitialAdClosed, and an advert that was not shown has no closing to report.
void AdsManager::ShowInterstitialAd(InterstitialType type) {
    SetInput(false);
    StopMusic();
    // Each type has its own counter, and showing an advert restarts the one that led to it.
    if (type == InterstitialType::Revoke)
        LocalData::SetGameRevokeCount(0);
    else
        LocalData::SetGameCount(0);
    if (useAdType == ADType::First && firstProvider) firstProvider->ShowInterstitialAd();
    if (useAdType == ADType::Second && secondProvider) secondProvider->ShowInterstitialAd();
}

void AdsManager::ShowRewardedAd(ShowAdType type) {
    SetInput(false);
    StopMusic();
    // Remembered until the advert closes, when it decides which reward is given.
    showAdTyp = type;
    if (useAdType == ADType::First && firstProvider) firstProvider->ShowRewardedAd();
    if (useAdType == ADType::Second && secondProvider) secondProvider->ShowRewardedAd();
}

void AdsManager::HandleShowResult() {
    isFinish = true;
}

void AdsManager::HandleRewardedAdClosed() {
    SetInput(true);
    ResumeMusic();
    // An advert closed before its reward was earned gives back input and music and nothing more.
    // After an earned one the flag is cleared below, so the next advert has to earn its own
    // reward.
    if (!isFinish) return;
    if (showAdTyp == ShowAdType::Reset)
        if (auto* player = PlayerManager::Instance()) player->ResetCurrentMapAnim();
    isFinish = false;
}

void AdsManager::HandleInterstitialAdClosed() {
    SetInput(true);
    ResumeMusic();
}

void AdsManager::HandleLoaded() {
    isLoaded = true;
    ShowAdBtn();
}

void AdsManager::HandleFailedToLoad() {
    isLoaded = false;
    ShowAdBtn();
}

void AdsManager::HandleRewardUsed() {
    isLoaded = false;
    ShowAdBtn();
}

void AdsManager::ShowAdBtn() {
    // isLoaded is already updated by the callers, so skipping the button here does not lose the
    // state.
    if (SceneManager::activeSceneName() == "Loading") return;
    if (auto* menu = MenuManager::Instance()) menu->AdLoad();
}

void AdsManager::ShowInterstitialWhenLoaded(InterstitialType type) {
    AdsManager* ads = Instance();
    if (ads && ads->InterstitialAdIsLoad()) ads->ShowInterstitialAd(type);
}

}  // namespace dw
