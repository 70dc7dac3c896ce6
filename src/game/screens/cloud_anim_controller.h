// The cloud overlay between scenes (and over a map reset): clouds close over the screen, the
// next scene loads behind them, and they open again. It lives on across scene loads.
#pragma once

#include <memory>
#include <string>

#include "engine/timers.h"

#include "game/common/singleton.h"

namespace dw {

class Animator;
class CanvasGroup;
class RectTransform;
struct AsyncOperation;

class CloudAnimController : public Singleton<CloudAnimController> {
  public:
    RectTransform* cloudAnim = nullptr;  // the overlay's rectangle; its node has the animator
    Animator* animator = nullptr;        // triggers "Close" and "Open"
    CanvasGroup* canvasGroup = nullptr;  // alpha 1 shows the overlay, 0 hides it
    RectTransform* leftBank = nullptr;   // the two cloud banks that meet in the middle
    RectTransform* rightBank = nullptr;

    // Closes the clouds, loads `loadScene` behind them (none when empty) and opens them.
    void GetCloudAnim(const std::string& loadScene);
    void OpenCloudAnim();
    // The overlay's alpha; while shown it also catches every tap.
    void SetShown(float alpha);

    // How far the banks have closed, 0 (open) to 1 (closed), from the animator's state.
    float Cover() const;
    void Update() override;

    // The lengths of the overlay's animator states.
    static constexpr double kCloseSeconds = 0.75;
    static constexpr double kOpenSeconds = 0.5;
    // From a scene's activation behind the clouds until the overlay is hidden.
    static constexpr double kUncoverSeconds = 1.5;

  private:
    // Waits for the scene to be ready behind the closed clouds, lets it in, opens the clouds.
    Routine SceneRoutine(std::shared_ptr<AsyncOperation> load);
    RoutineId sceneRoutine_ = 0;
};

// The overlay's node: a screen canvas above everything with the two banks, kept across scene
// loads. A second call keeps the first overlay.
CloudAnimController* CreateCloudOverlay();

}  // namespace dw
