// Anchored rectangles. A widget's rectangle is placed inside its parent's rectangle by anchors
// (fractions of the parent), a pivot and an offset; its node's local scale and rotation turn
// it about the pivot. The chain of rectangles ends at a Canvas, which maps canvas units to
// screen pixels (or, for a canvas floating in the world, to world units).
//
// Inside a canvas, a UI node's own local position is not used: the RectTransform places it.
// A node without a RectTransform under a canvas fills its parent's rectangle.
#pragma once

#include <array>
#include <optional>

#include "engine/math.h"
#include "engine/node.h"
#include "engine/tween/tween.h"

namespace dw {

class Canvas;

// An axis-aligned rectangle; (x, y) is its minimum corner.
struct UiRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside.
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const UiRect&) const = default;
};

// Corners in the order bottom-left, top-left, top-right, bottom-right.
using UiCorners = std::array<Vec2, 4>;
using UiWorldCorners = std::array<Vec3, 4>;

// A node's rectangle and where it sits in its root canvas. `rect` is in the node's own space
// (origin at its pivot); `toCanvas` maps that space into the root canvas's own space.
struct UiLayout {
    const Canvas* canvas = nullptr;  // the root canvas; null when the node is under none
    UiRect rect;
    Mat4 toCanvas{1.0f};

    bool valid() const { return canvas != nullptr; }
    // The layout of `child`, one level down from this one.
    UiLayout Child(const Node& child) const;
    Vec2 ToCanvas(Vec2 local) const;
    UiCorners CanvasCorners() const;
    UiWorldCorners WorldCorners() const;
    // Null when the canvas is in the world and has no projection to the screen.
    std::optional<UiCorners> ScreenCorners() const;
};

// The layout of any node, walking up to its root canvas.
UiLayout LayoutOf(const Node& node);

// Where a screen point falls in a node's own space (origin at its pivot), found from the
// node's screen corners; null when the node is under no canvas, has no area on screen or its
// canvas cannot be projected.
std::optional<Vec2> ScreenToLocalPoint(const Node& node, Vec2 screenPoint);

// Whether a point lies in the quadrilateral of four corners (either winding, edges inside).
bool QuadContains(const UiCorners& quad, Vec2 point);
// A point as fractions (u along bottom-left to bottom-right, v along bottom-left to top-left)
// of a quadrilateral of corners; null when the quadrilateral has no area.
std::optional<Vec2> QuadFractions(const UiCorners& quad, Vec2 point);

class RectTransform : public ComponentOf<RectTransform> {
  public:
    // Fractions of the parent rectangle; equal anchors give a fixed size, apart ones stretch.
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    // The point of this rectangle (as fractions of its size) that anchoredPosition places and
    // that scale and rotation turn about.
    Vec2 pivot{0.5f};
    // The pivot's offset from the anchor reference point, in the parent's units.
    Vec2 anchoredPosition{0.0f};
    // The size beyond the stretch of the anchors.
    Vec2 sizeDelta{100.0f};

    const Vec2& GetAnchoredPosition() const { return anchoredPosition; }
    void SetAnchoredPosition(const Vec2& p) { anchoredPosition = p; }
    const Vec2& GetSizeDelta() const { return sizeDelta; }
    void SetSizeDelta(const Vec2& s) { sizeDelta = s; }
    void SetAnchors(const Vec2& min, const Vec2& max) {
        anchorMin = min;
        anchorMax = max;
    }
    void SetPivot(const Vec2& p) { pivot = p; }

    // The rectangle as laid out in the parent's space, before this node's scale and rotation.
    UiRect Rect() const;
    // The rectangle in this node's own space, its origin at the pivot.
    UiRect LocalRect() const;
    Vec2 Size() const { return LocalRect().size(); }

    // The topmost canvas above (or on) this node, or null.
    Canvas* GetCanvas() const;
    // Corners in the root canvas's own space (canvas units, origin at the canvas pivot).
    UiCorners CanvasCorners() const;
    // Corners in the world: for a screen canvas these are screen pixels with z 0.
    UiWorldCorners WorldCorners() const;
    // Corners on the screen in pixels, origin bottom left; all zero when not on screen.
    UiCorners ScreenCorners() const;
    // The bounding box of the screen corners.
    UiRect ScreenRect() const;
    bool ContainsScreenPoint(Vec2 screenPoint) const;

    // Tweens of this rectangle stop when it goes.
    void OnDestroy() override;
};

// Tweens of the anchored position; the RectTransform is the target. The one-axis forms leave
// the other axis as it is each frame.
TweenPtr DoAnchorPos(RectTransform* rect, const Vec2& end, double duration);
TweenPtr DoAnchorPosX(RectTransform* rect, float end, double duration);
TweenPtr DoAnchorPosY(RectTransform* rect, float end, double duration);
TweenPtr DoSizeDelta(RectTransform* rect, const Vec2& end, double duration);

}  // namespace dw
