// The root of a UI tree. A screen canvas covers the screen and scales its reference layout to
// the real screen size; a world canvas floats in the scene (a sign above a teleport pad) and
// reaches the screen through a world-to-screen projection that the game or platform sets.
#pragma once

#include <functional>
#include <optional>

#include "engine/math.h"
#include "engine/node.h"
#include "engine/ui/rect_transform.h"

namespace dw {

class Canvas : public ComponentOf<Canvas> {
  public:
    enum class RenderMode { ScreenSpace, WorldSpace };
    enum class ScaleMode {
        ConstantPixelSize,    // constantScaleFactor screen pixels per canvas unit
        ScaleWithScreenSize,  // the reference resolution stretched to the screen
    };
    using WorldToScreen = std::function<Vec2(const Vec3&)>;

    RenderMode renderMode = RenderMode::ScreenSpace;
    // Higher draws on top and is hit first. Screen canvases are always above world canvases.
    int sortingOrder = 0;
    // For a canvas inside another: sort its subtree by its own sortingOrder instead of
    // drawing it in place.
    bool overrideSorting = false;

    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1920.0f, 1080.0f};
    // 0 follows the width, 1 the height; in between blends the two (in log space), so that
    // layouts neither overflow on wide phones nor shrink too much on tall ones.
    float matchWidthOrHeight = 0.5f;
    // When above 0, the canvas is never narrower than this many units: on a screen narrower
    // than that (a square or portrait window) it scales by the width instead, so a layout made
    // for landscape keeps its controls apart.
    float minimumWidth = 0.0f;
    float constantScaleFactor = 1.0f;

    // The projection of a world canvas; when empty, the global one set below is used.
    WorldToScreen worldToScreen;
    static void SetDefaultWorldToScreen(WorldToScreen projection);
    static const WorldToScreen& defaultWorldToScreen();

    // Screen pixels per canvas unit of a screen canvas, from Screen::width() and height().
    float scaleFactor() const;
    // The canvas rectangle's size in canvas units: the screen divided by the scale factor for
    // a screen canvas, the RectTransform's sizeDelta for a world canvas.
    Vec2 size() const;
    // The canvas rectangle in its own space (origin at its pivot).
    UiRect rect() const;
    // No canvas above this one.
    bool isRootCanvas() const;
    // The topmost canvas at or above this one.
    const Canvas* rootCanvas() const;

    // A point of this root canvas's own space into the world (screen pixels with z 0 for a
    // screen canvas, the node's space for a world canvas).
    Vec3 CanvasToWorld(Vec2 canvasPoint) const;
    // A point of this root canvas's own space onto the screen; null for a world canvas with
    // no projection.
    std::optional<Vec2> CanvasToScreen(Vec2 canvasPoint) const;
    std::optional<Vec2> WorldToScreenPoint(const Vec3& world) const;
    // The canvas of a node, as RectTransform::GetCanvas finds it.
    static Canvas* Of(const Node& node);
};

class Graphic;

// One graphic as the platform draws it.
struct UiDrawItem {
    Graphic* graphic = nullptr;
    const Canvas* canvas = nullptr;  // the canvas that sorts it
    UiCorners screenCorners{};
    // The graphic's alpha times that of every CanvasGroup above it.
    float alpha = 1.0f;
    // The rectangle masks above it clip it to, in screen pixels.
    std::optional<UiRect> clip;
    // Whether the graphic takes part in the hit test (CanvasGroups above it block raycasts).
    bool blocksRaycasts = true;
};

// Every enabled graphic on an active node under an enabled canvas, in drawing order (bottom
// first): screen canvases above world ones, then by sortingOrder, then by canvas order, then
// by hierarchy order (later siblings on top). World canvases without a projection are left out.
std::vector<UiDrawItem> CollectUiDrawList();
// The same into out, reusing its storage (the renderer's every frame).
void CollectUiDrawList(std::vector<UiDrawItem>& out);

}  // namespace dw
