// The first scene's manager: the logo of the current language and a bar that fills while the
// next scene loads behind it, "Main" once the mystery man's first speech has been heard, else
// "Home".
#pragma once

#include <memory>
#include <string>

#include "engine/node.h"
#include "engine/timers.h"
#include "engine/tween/tween.h"

namespace dw {

class Image;
class Slider;
struct AsyncOperation;

class LoadingManager : public ComponentOf<LoadingManager> {
  public:
    Slider* loadingProgress = nullptr;  // 0 to 1
    Node* progressIcon = nullptr;       // turns while loading
    Image* logo = nullptr;

    void Start() override;

    // The scene the loading leads to, from the preference flag read at the routine's start.
    static std::string NextScene();
    // The flags every start reads before anything is played: the advert counters and the
    // skin in use.
    static void ReadStartFlags();
    // The logo sprite of the current language.
    static std::string LogoSprite();

    // Bar steps: the bar shows step / 100, from 2 to 102 in steps of 2, one per 0.05 s.
    static constexpr int kStep = 2;
    static constexpr double kStepSeconds = 0.05;

  private:
    Routine LoadRoutine();
    void ShowProgress(int percent);

    TweenPtr iconTurn_;
};

}  // namespace dw
