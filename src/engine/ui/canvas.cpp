/*
 * Maps canvas units to screen pixels and flattens the node tree into the sorted list that drawing
 * and hit tests read. CollectUiDrawList sends a Walker down from the world's roots; a WalkState
 * passed by value carries layout, fade, clip and sort keys from parent to child, and graphics that
 * pass the checks become entries. The entries are then sorted and reduced to their UiDrawItem. The
 * default projection and the walker are function statics, so callers share them.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/frame_clock.h"
#include "engine/log.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"

namespace dw {

namespace {

Canvas::WorldToScreen& DefaultProjection() {
    static Canvas::WorldToScreen projection;
    return projection;
}

}  // namespace

void Canvas::SetDefaultWorldToScreen(WorldToScreen projection) {
    DefaultProjection() = std::move(projection);
}

const Canvas::WorldToScreen& Canvas::defaultWorldToScreen() {
    return DefaultProjection();
}

// The two ratios are blended as logarithms, so opposite stretches cancel. On a 3840x540 screen
// with a 1920x1080 reference and match 0.5, the ratios 2 and 0.5 give logs 1 and -1, which average
// to 0 and a scale of 1; a plain average would give 1.25. A screen or reference side of zero or
// less has no usable logarithm and yields 1.
float Canvas::scaleFactor() const {
    if (scaleMode == ScaleMode::ConstantPixelSize) return constantScaleFactor;
    const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    if (sw <= 0 || sh <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(sw / referenceResolution.x);
    const float logHeight = std::log2(sh / referenceResolution.y);
    const float scale = std::exp2(logWidth + (logHeight - logWidth) * match);
    // Capping the scale at sw / minimumWidth keeps the width in units, sw / scale, at or above
    // minimumWidth. With sw 1080 and minimumWidth 1600, a scale of 1 drops to 0.675 and the canvas
    // becomes 1600 units wide.
    return minimumWidth > 0.0f ? std::min(scale, sw / minimumWidth) : scale;
}

Vec2 Canvas::size() const {
    return rect().size();
}

UiRect Canvas::rect() const {
    const Node* n = node();
    // A nested canvas takes its rectangle from the layout like any other node; the sizing below
    // applies to a root canvas, or to one without a node.
    if (n && !isRootCanvas()) return LayoutOf(*n).rect;
    const RectTransform* rt = n ? n->GetComponent<RectTransform>() : nullptr;
    const Vec2 pivot = rt ? rt->pivot : Vec2(0.5f);
    Vec2 s;
    if (renderMode == RenderMode::ScreenSpace) {
        const float f = scaleFactor();
        // A constantScaleFactor of 0 or less would divide by zero or flip the size, so 1 stands in
        // for it.
        s = Vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) /
            (f > 0 ? f : 1.0f);
    } else {
        s = rt ? rt->sizeDelta : Vec2(100.0f);
    }
    // The pivot lies at (0, 0), so a 1920x1080 canvas with pivot 0.5 starts at (-960, -540).
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

bool Canvas::isRootCanvas() const {
    for (const Node* n = node() ? node()->parent() : nullptr; n; n = n->parent())
        if (n->GetComponent<Canvas>()) return false;
    return true;
}

// Keeps overwriting root on the way up, so the last canvas met, the topmost, wins. Disabled
// canvases count too, here as in isRootCanvas and Of.
const Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (const Node* n = node() ? node()->parent() : nullptr; n; n = n->parent())
        if (const Canvas* c = n->GetComponent<Canvas>()) root = c;
    return root;
}

Canvas* Canvas::Of(const Node& node) {
    Canvas* root = nullptr;
    for (const Node* n = &node; n; n = n->parent())
        if (Canvas* c = n->GetComponent<Canvas>()) root = c;
    return root;
}

Vec3 Canvas::CanvasToWorld(Vec2 p) const {
    if (renderMode == RenderMode::ScreenSpace || !node()) {
        const UiRect r = rect();
        // Subtracting the rectangle's minimum moves the origin from the pivot to the bottom left
        // corner before scaling. At scale 1, the pivot of a centred 1920x1080 canvas lands on
        // pixel (960, 540).
        return Vec3((p - r.min()) * scaleFactor(), 0.0f);
    }
    return node()->TransformPoint(Vec3(p, 0.0f));
}

std::optional<Vec2> Canvas::CanvasToScreen(Vec2 p) const {
    if (renderMode == RenderMode::ScreenSpace || !node()) return Vec2(CanvasToWorld(p));
    return WorldToScreenPoint(CanvasToWorld(p));
}

std::optional<Vec2> Canvas::WorldToScreenPoint(const Vec3& world) const {
    // The canvas's own projection wins over the shared default. An empty std::function must not be
    // called, hence the test before either one.
    if (worldToScreen) return worldToScreen(world);
    if (DefaultProjection()) return DefaultProjection()(world);
    return std::nullopt;
}

namespace {

// What a node inherits from above. Walk takes it by value, so changes made for one node reach its
// descendants but not its siblings. An invalid layout means no canvas has been met yet, and an
// empty clip means nothing is clipped.
struct WalkState {
    UiLayout layout;
    const Canvas* sortCanvas = nullptr;
    int tier = 0;  // screen canvases draw above world canvases
    int bucket = -1;
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    std::optional<UiRect> clip;
};

// One graphic with its sort keys, compared in the order tier, sortingOrder, bucket, order.
struct Entry {
    UiDrawItem item;
    int tier;
    int sortingOrder;
    int bucket;
    int order;
};

struct Walker {
    std::vector<Entry> entries;
    int nextBucket = 0;
    int nextOrder = 0;

    void Walk(const Node& n, WalkState st) {
        if (!n.activeSelf() || n.isDestroyed()) return;
        // Groups are applied before the canvas check, so a group above the root canvas also
        // counts. Nested alphas of 0.5 and 0.5 give 0.25; if the inner group ignores its parents,
        // it restarts at 0.5.
        if (const CanvasGroup* g = n.GetComponent<CanvasGroup>(); g && g->enabled()) {
            if (g->ignoreParentGroups) {
                st.alpha = g->alpha;
                st.blocksRaycasts = g->blocksRaycasts;
            } else {
                st.alpha *= g->alpha;
                st.blocksRaycasts = st.blocksRaycasts && g->blocksRaycasts;
            }
        }
        const Canvas* canvas = n.GetComponent<Canvas>();
        // A disabled canvas shows nothing of its subtree.
        if (canvas && !canvas->enabled()) return;
        // The first canvas on the way down becomes the root and starts the layout. Returning when
        // a world canvas has no projection drops its whole subtree, including any canvas nested in
        // it.
        if (canvas && !st.layout.valid()) {
            if (canvas->renderMode == Canvas::RenderMode::WorldSpace && !canvas->worldToScreen &&
                !Canvas::defaultWorldToScreen()) {
                WarnNoProjection(n);
                return;
            }
            st.layout.canvas = canvas;
            st.layout.rect = canvas->rect();
            st.layout.toCanvas = Mat4(1.0f);
            st.sortCanvas = canvas;
            st.tier = canvas->renderMode == Canvas::RenderMode::ScreenSpace ? 1 : 0;
            // Buckets keep canvases of equal sortingOrder from interleaving: all graphics of the
            // one met first sort below those of the next.
            st.bucket = nextBucket++;
        } else if (st.layout.valid()) {
            st.layout = st.layout.Child(n);
            // The nested canvas gets its own sortingOrder and bucket but keeps the root's tier, so
            // it cannot move between world and screen canvases. With a sortingOrder equal to its
            // parent's, it draws above all graphics in the parent's bucket, even later siblings.
            if (canvas && canvas->overrideSorting) {
                st.sortCanvas = canvas;
                st.bucket = nextBucket++;
            }
        }
        if (st.layout.valid()) {
            // The mask is applied before the node's own graphic is recorded, so that graphic is
            // clipped as well.
            if (const RectMask* mask = n.GetComponent<RectMask>(); mask && mask->enabled()) Clip(st);
            if (Graphic* g = n.GetComponent<Graphic>(); g && g->enabled()) {
                if (std::optional<UiCorners> corners = st.layout.ScreenCorners()) {
                    UiDrawItem item{g,       st.sortCanvas,    *corners, st.alpha * g->color.w,
                                    st.clip, st.blocksRaycasts};
                    entries.push_back({item, st.tier, st.sortCanvas->sortingOrder, st.bucket, nextOrder++});
                }
            }
        }
        for (auto& child : n.children()) Walk(*child, st);
    }

    // Narrows the clip to the upright box around the node's screen corners, so a rotated mask
    // clips to its bounding box rather than its exact shape. Without screen corners the inherited
    // clip stays as it was.
    static void Clip(WalkState& st) {
        const std::optional<UiCorners> c = st.layout.ScreenCorners();
        if (!c) return;
        Vec2 lo = (*c)[0], hi = (*c)[0];
        for (const Vec2& p : *c) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        if (st.clip) {
            lo = glm::max(lo, st.clip->min());
            // Taking the maximum with lo turns disjoint rectangles into an empty one instead of a
            // negative size. For x, a clip of 0 to 100 and a mask of 150 to 200 give lo 150 and hi
            // 150, so width 0.
            hi = glm::max(lo, glm::min(hi, st.clip->max()));
        }
        st.clip = UiRect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }

    static void WarnNoProjection(const Node& n) {
        // One flag serves all canvases, so only the first one found without a projection is
        // logged, not one per frame.
        static bool warned = false;
        if (warned) return;
        warned = true;
        Log::Warning("world canvas '" + n.HierarchyPath() +
                     "' has no world-to-screen projection; it is not drawn or hit until one is set");
    }
};

}  // namespace

std::vector<UiDrawItem> CollectUiDrawList() {
    std::vector<UiDrawItem> out;
    CollectUiDrawList(out);
    return out;
}

void CollectUiDrawList(std::vector<UiDrawItem>& out) {
    // The walker's entries keep their storage between calls; the game draws from one thread.
    static Walker walker;
    walker.entries.clear();
    // The counters restart with the entries, so bucket and order depend only on this walk.
    walker.nextBucket = walker.nextOrder = 0;
    World::Get().ForEachRoot([](Node* root) { walker.Walk(*root, WalkState{}); });
    // order is unique, so this sort is as stable as a stable one, without its buffer.
    std::sort(walker.entries.begin(), walker.entries.end(), [](const Entry& a, const Entry& b) {
        if (a.tier != b.tier) return a.tier < b.tier;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.bucket != b.bucket) return a.bucket < b.bucket;
        return a.order < b.order;
    });
    out.clear();
    for (Entry& e : walker.entries) out.push_back(e.item);
}

}  // namespace dw
