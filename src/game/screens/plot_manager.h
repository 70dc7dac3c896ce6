// The ending room: the bed, refrigerator, chair and lamp light up as they are crafted, and
// with all four the room falls away, a car comes for the player and the dream ends.
#pragma once

#include <vector>

#include "engine/template.h"
#include "game/collection/bag_data.h"
#include "game/collection/skin_data.h"
#include "game/common/singleton.h"

namespace dw {

class Camera;
class MeshRenderer;

class PlotManager : public ComponentOf<PlotManager> {
  public:
    BagData bagData;
    SkinData skinData;
    // The four pieces; each one's node has a parent that is scaled away at the end.
    MeshRenderer* bed = nullptr;
    MeshRenderer* refrigerator = nullptr;
    MeshRenderer* chair = nullptr;
    MeshRenderer* lamp = nullptr;
    Node* floor = nullptr;
    Node* car = nullptr;
    Node* canvas = nullptr;  // "Bg" and "Content", both transparent at first
    int unlockNum = 0;
    Camera* mainCamera = nullptr;
    Node* gotoHomeBtn = nullptr;
    // Player model templates when no display lives on to lend its own (a start in this scene).
    std::vector<const Template*> fallbackModels;

    void Awake() override;
    void Start() override;
    void GotoHome();

    // The ending text of the current language.
    static const char* EndingText();

    static constexpr Vec3 kModelPosition{4.203f, 0.551f, 1.73f};
    static constexpr Vec3 kModelRotation{0.0f, -145.858f, 0.0f};
    static constexpr Vec3 kCarStop{3.96f, 0.599f, 0.85f};
    static constexpr float kFloorDrop = -1.6f;
    // Seconds from the start of the ending until its text has faded in and the way home shows.
    static constexpr double kExitShows = 4.0;

  private:
    void CreatePlayerModel();
    void PlayEnding();
};

}  // namespace dw
