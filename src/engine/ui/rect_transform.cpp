/*
 * Turns anchors, pivots and node transforms into rectangles and corners, and tests screen points
 * against them. LayoutOf climbs to the topmost canvas and comes back down to the node, composing
 * one Child step per level. Nothing is cached, so a query sees the current fields but pays for the
 * whole walk. Corners go from the node's space to canvas space, and the canvas maps them on to the
 * screen or the world.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/tween/tween_manager.h"
#include "engine/tween/value_tween.h"
#include "engine/ui/canvas.h"

namespace dw {

namespace {

// Where a rectangle lands inside a parent rectangle: its pivot point and size.
struct Placement {
    // In the parent's own space, like the rectangle passed to Place.
    Vec2 pivotPosition;
    Vec2 size;
    Vec2 pivot;
};

Placement Place(const UiRect& parent, const RectTransform* rt) {
    // Without a RectTransform a node fills its parent.
    const Vec2 aMin = rt ? rt->anchorMin : Vec2(0.0f);
    const Vec2 aMax = rt ? rt->anchorMax : Vec2(1.0f);
    const Vec2 pivot = rt ? rt->pivot : Vec2(0.5f);
    const Vec2 offset = rt ? rt->anchoredPosition : Vec2(0.0f);
    const Vec2 delta = rt ? rt->sizeDelta : Vec2(0.0f);
    const Vec2 parentSize = parent.size();
    // On one axis, a parent from -100 to 100 with anchors 0.25 and 0.75, pivot 0.5 and delta 10
    // gives size 0.5 * 200 + 10 = 110 and reference -100 + 0.5 * 200 = 0.
    const Vec2 size = (aMax - aMin) * parentSize + delta;
    const Vec2 reference = parent.min() + (aMin + (aMax - aMin) * pivot) * parentSize;
    return {reference + offset, size, pivot};
}

// The pivot becomes the origin: a width of 100 with pivot 0.25 runs from -25 to 75.
UiRect RectAroundPivot(const Vec2& size, const Vec2& pivot) {
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// Positive when b lies counter-clockwise from a, zero when they are parallel.
float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

}  // namespace

UiLayout UiLayout::Child(const Node& child) const {
    UiLayout out;
    out.canvas = canvas;
    const Placement p = Place(rect, child.GetComponent<RectTransform>());
    out.rect = RectAroundPivot(p.size, p.pivot);
    // Applied right to left: scale and rotation act first, while the pivot is still the origin,
    // and then the pivot moves to its place in the parent. Another order would turn the node about
    // the wrong point.
    const Mat4 local = glm::translate(Mat4(1.0f), Vec3(p.pivotPosition, 0.0f)) *
                       glm::mat4_cast(child.localRotation()) * glm::scale(Mat4(1.0f), child.localScale());
    out.toCanvas = toCanvas * local;
    return out;
}

Vec2 UiLayout::ToCanvas(Vec2 local) const {
    // The w of 1 lets the translation apply; z is dropped, so a tilt out of the plane is
    // flattened.
    return Vec2(toCanvas * Vec4(local, 0.0f, 1.0f));
}

UiCorners UiLayout::CanvasCorners() const {
    const Vec2 lo = rect.min(), hi = rect.max();
    return {ToCanvas({lo.x, lo.y}), ToCanvas({lo.x, hi.y}), ToCanvas({hi.x, hi.y}), ToCanvas({hi.x, lo.y})};
}

UiWorldCorners UiLayout::WorldCorners() const {
    UiWorldCorners out{};
    if (!canvas) return out;
    const UiCorners c = CanvasCorners();
    for (size_t i = 0; i < 4; ++i) out[i] = canvas->CanvasToWorld(c[i]);
    return out;
}

std::optional<UiCorners> UiLayout::ScreenCorners() const {
    if (!canvas) return std::nullopt;
    const UiCorners c = CanvasCorners();
    UiCorners out{};
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<Vec2> s = canvas->CanvasToScreen(c[i]);
        // One corner that cannot be projected voids the result, since the quadrilateral needs all
        // four.
        if (!s) return std::nullopt;
        out[i] = *s;
    }
    return out;
}

UiLayout LayoutOf(const Node& node) {
    // The root canvas is the topmost one above the node.
    const Node* rootNode = nullptr;
    const Canvas* root = nullptr;
    for (const Node* n = &node; n; n = n->parent())
        if (const Canvas* c = n->GetComponent<Canvas>()) {
            // No break here: a canvas found higher up replaces this one, so nested canvases
            // resolve to the outermost.
            root = c;
            rootNode = n;
        }
    if (!root) return {};
    UiLayout layout;
    layout.canvas = root;
    // toCanvas stays the identity at this level, so the root node's own rotation and scale are not
    // part of the layout.
    layout.rect = root->rect();
    // Down from the root to the node. The UI is laid out every frame: the path is held on the
    // stack where it fits, without allocating.
    constexpr std::size_t kOnStack = 64;
    const Node* onStack[kOnStack];
    std::vector<const Node*> deeper;
    std::size_t depth = 0;
    for (const Node* n = &node; n != rootNode; n = n->parent()) ++depth;
    const Node** path = onStack;
    if (depth > kOnStack) {
        deeper.resize(depth);
        path = deeper.data();
    }
    std::size_t i = depth;
    // The walk goes upwards, so the path is filled from the back: path[0] is the child of the root
    // and the last entry is the node. For the root itself depth is 0 and its own layout is
    // returned.
    for (const Node* n = &node; n != rootNode; n = n->parent()) path[--i] = n;
    for (i = 0; i < depth; ++i) layout = layout.Child(*path[i]);
    return layout;
}

bool QuadContains(const UiCorners& q, Vec2 p) {
    // Twice the signed area; a flat quadrilateral contains nothing.
    float area = 0.0f;
    for (size_t i = 0; i < 4; ++i) area += Cross(q[i], q[(i + 1) % 4]);
    if (std::abs(area) < 1e-6f) return false;
    // Compared with cross products, which grow with the edge's length, so this is not a distance
    // in pixels.
    constexpr float kEdge = 1e-3f;
    bool anyNegative = false, anyPositive = false;
    for (size_t i = 0; i < 4; ++i) {
        // The sign tells on which side of the edge the point lies; inside a convex shape all signs
        // agree. For a square from 0 to 10, the point (5, 5) gives -50 on each edge, while (15, 5)
        // gives -150 on the left edge and 50 on the right, so it is outside.
        const float c = Cross(q[(i + 1) % 4] - q[i], p - q[i]);
        anyNegative |= c < -kEdge;
        anyPositive |= c > kEdge;
    }
    return !(anyNegative && anyPositive);
}

std::optional<Vec2> QuadFractions(const UiCorners& q, Vec2 p) {
    const Vec2 alongU = q[3] - q[0];
    const Vec2 alongV = q[1] - q[0];
    const float det = Cross(alongU, alongV);
    if (std::abs(det) < 1e-9f) return std::nullopt;
    const Vec2 d = p - q[0];
    // Solves d = u * alongU + v * alongV. With sides (200, 0) and (0, 50) and d = (50, 25), det is
    // 10000, u is 2500 / 10000 = 0.25 and v is 5000 / 10000 = 0.5. The top-right corner is not
    // read, so the result is exact only for a parallelogram.
    return Vec2(Cross(d, alongV) / det, Cross(alongU, d) / det);
}

std::optional<Vec2> ScreenToLocalPoint(const Node& node, Vec2 screenPoint) {
    const UiLayout layout = LayoutOf(node);
    const std::optional<UiCorners> corners = layout.ScreenCorners();
    if (!corners) return std::nullopt;
    const std::optional<Vec2> f = QuadFractions(*corners, screenPoint);
    if (!f) return std::nullopt;
    // The fractions are not clamped: a point outside the node gives a point outside its rectangle,
    // which lets a drag continue past the edge.
    return layout.rect.min() + *f * layout.rect.size();
}

UiRect RectTransform::Rect() const {
    const Node* n = node();
    if (!n) return RectAroundPivot(sizeDelta, pivot);
    // A root canvas takes its rectangle from the Canvas, not from the anchors here.
    if (n->GetComponent<Canvas>() && Canvas::Of(*n) == n->GetComponent<Canvas>()) return LayoutOf(*n).rect;
    const UiLayout parent = n->parent() ? LayoutOf(*n->parent()) : UiLayout{};
    // Outside any canvas the parent counts as an empty rectangle at its origin.
    const Placement p = Place(parent.valid() ? parent.rect : UiRect{}, this);
    // Steps back from the pivot to the minimum corner: a pivot at 30 with pivot fraction 0.5 and
    // width 100 gives x = -20.
    return {p.pivotPosition.x - p.pivot.x * p.size.x, p.pivotPosition.y - p.pivot.y * p.size.y, p.size.x,
            p.size.y};
}

UiRect RectTransform::LocalRect() const {
    if (node()) {
        const UiLayout layout = LayoutOf(*node());
        if (layout.valid()) return layout.rect;
    }
    // With no canvas there is no parent size to stretch over, so sizeDelta alone is the size.
    return RectAroundPivot(sizeDelta, pivot);
}

Canvas* RectTransform::GetCanvas() const {
    return node() ? Canvas::Of(*node()) : nullptr;
}

UiCorners RectTransform::CanvasCorners() const {
    return node() ? LayoutOf(*node()).CanvasCorners() : UiCorners{};
}

UiWorldCorners RectTransform::WorldCorners() const {
    return node() ? LayoutOf(*node()).WorldCorners() : UiWorldCorners{};
}

UiCorners RectTransform::ScreenCorners() const {
    if (!node()) return {};
    return LayoutOf(*node()).ScreenCorners().value_or(UiCorners{});
}

UiRect RectTransform::ScreenRect() const {
    const UiCorners c = ScreenCorners();
    // Rotation can make any corner the extreme one, so all four are compared.
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
    if (!node()) return false;
    const std::optional<UiCorners> c = LayoutOf(*node()).ScreenCorners();
    return c && QuadContains(*c, screenPoint);
}

void RectTransform::OnDestroy() {
    // The tweens below capture the raw pointer in their getters and setters, so they must not
    // outlive it.
    TweenManager::ForgetTarget(this);
}

TweenPtr DoAnchorPos(RectTransform* rect, const Vec2& end, double duration) {
    return To<Vec2>([rect] { return rect->anchoredPosition; },
                    [rect](const Vec2& v) { rect->anchoredPosition = v; }, end, duration, rect);
}

TweenPtr DoAnchorPosX(RectTransform* rect, float end, double duration) {
    return To<float>([rect] { return rect->anchoredPosition.x; },
                     [rect](const float& x) { rect->anchoredPosition.x = x; }, end, duration, rect);
}

TweenPtr DoAnchorPosY(RectTransform* rect, float end, double duration) {
    return To<float>([rect] { return rect->anchoredPosition.y; },
                     [rect](const float& y) { rect->anchoredPosition.y = y; }, end, duration, rect);
}

TweenPtr DoSizeDelta(RectTransform* rect, const Vec2& end, double duration) {
    return To<Vec2>([rect] { return rect->sizeDelta; }, [rect](const Vec2& v) { rect->sizeDelta = v; }, end,
                    duration, rect);
}

}  // namespace dw
