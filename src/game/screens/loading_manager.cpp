/*
 * Runs the loading screen. Start prepares flags, adverts and frame rate, then hands over to
 * LoadRoutine, which works across frames. The routine loads the next scene with activation held
 * back, fills the bar on a fixed timetable that ignores the real progress, and lets the scene in
 * once both are done.
 */
#include "game/screens/loading_manager.h"

#include "engine/frame_clock.h"
#include "engine/scene_manager.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui.h"
#include "game/ads/ads_manager.h"
#include "game/persistence/config.h"
#include "game/persistence/local_data.h"
#include "game/screens/language_manager.h"

namespace dw {

void LoadingManager::ReadStartFlags() {
    LocalData::GetGameCount();
    LocalData::GetNowUseSkin();
}

std::string LoadingManager::NextScene() {
    // Called for its effect on LocalData::gameInit, so it must come before the flag is read.
    LocalData::GetGameIsInit();
    return LocalData::gameInit ? "Main" : "Home";
}

std::string LoadingManager::LogoSprite() {
    const auto* languages = LanguageManager::Instance();
    if (languages && languages->languageData && !languages->languageData->logo.empty())
        return languages->languageData->logo;
    static constexpr const char* kLogos[] = {"logo_cn", "logo_en", "logo_ar"};
    const int language = Config::language;
    // Without a logo in the text asset the number picks one; a number outside 0 to 2 gives
    // "logo_en".
    return kLogos[language >= 0 && language <= 2 ? language : 1];
}

void LoadingManager::Start() {
    ReadStartFlags();
    AdsManager::Ensure();
    Time::SetTargetFrameRate(60);
    Timers::StartRoutine(this, LoadRoutine());
    if (logo) logo->sprite = LogoSprite();
}

void LoadingManager::ShowProgress(int percent) {
    if (loadingProgress) loadingProgress->SetValue(static_cast<float>(percent) / 100.0f);
}

Routine LoadingManager::LoadRoutine() {
    const std::string next = NextScene();
    if (progressIcon)
        iconTurn_ = DoLocalRotate(progressIcon, Vec3(0, 0, -360), 0.5, RotateMode::FastBeyond360)
                        ->SetEase(Ease::Linear)
                        ->SetLoops(-1, LoopType::Restart);
    std::shared_ptr<AsyncOperation> load = SceneManager::LoadSceneAsync(next);
    // Held back before the first wait, so a quick load cannot cut the bar short.
    if (load) load->allowSceneActivation = false;

    int percent = kStep;
    ShowProgress(percent);
    co_await WaitSeconds{kStepSeconds};
    // Tested before the step, so 100 still enters and the last value shown is 102. That makes 50
    // passes and, with the wait above, 51 waits of 0.05 s: at least 2.55 s on screen.
    while (percent <= 100) {
        percent += kStep;
        ShowProgress(percent);
        co_await WaitSeconds{kStepSeconds};
    }
    // A scene that never gets ready keeps the full bar up.
    while (!load || load->progress < 0.9f) co_await WaitSeconds{kStepSeconds};
    // The turn loops without end, so it has to be stopped by hand before the scene changes.
    if (iconTurn_) iconTurn_->Kill();
    load->allowSceneActivation = true;
}

}  // namespace dw
