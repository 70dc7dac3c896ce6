// The pointer against the widgets: which graphics lie under a screen point, taps delivered to
// the topmost button or toggle, drags to sliders and scroll lists.
//
// Per frame: put one EventSystemComponent in the scene (a node that lives across scene loads
// will do), or have the platform call EventSystem::Update() before each frame runs. A second
// call in the same frame changes nothing: presses, drags and releases are read from the
// frame's input state, and a release is delivered once.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/node.h"

namespace dw {

class Canvas;
class Graphic;

struct RaycastResult {
    Graphic* graphic = nullptr;
    Node* node = nullptr;
    const Canvas* canvas = nullptr;  // the canvas that sorts it
};

class EventSystem {
  public:
    // Moving a pressed pointer this many pixels turns it into a drag.
    static constexpr float kDragThreshold = 10.0f;

    // The graphics under a screen point (pixels, origin bottom left), topmost first. Only
    // enabled raycast targets on active nodes count, and only where no CanvasGroup above
    // blocks raycasts, no RectMask above clips the point away and no RaycastFilter refuses.
    static std::vector<RaycastResult> RaycastAll(Vec2 screenPoint);
    // Whether any widget lies under the pointer: under any touch while fingers are down,
    // else under the mouse.
    static bool IsPointerOverUI();
    static bool IsPointerOverUI(Vec2 screenPoint);

    // A tap at a screen point: the topmost graphic takes it, and the first Button or Toggle on
    // its node or above it is pressed. A widget that is not interactable (itself or through a
    // CanvasGroup) swallows the tap; so does a graphic with no button above it. Returns the
    // node of the control that was pressed, or null.
    static Node* Tap(Vec2 screenPoint);
    // Presses the Button or Toggle on this node directly, wherever it is on screen. False
    // when the node has neither, or it is inactive, disabled or not interactable.
    static bool TapNode(Node* node);

    // Reads this frame's mouse button 0 and touches: a press and release over the same control
    // is a tap; a press that moves past kDragThreshold drags the slider or scroll list under
    // it (a drag on a scroll list is no tap).
    static void Update();
    // Forgets pointers in progress.
    static void Reset();
};

// Calls EventSystem::Update every frame.
class EventSystemComponent : public ComponentOf<EventSystemComponent> {
  public:
    void Update() override;
};

}  // namespace dw
