/*
 * Slides panels whose vertical travel grows with a canvas taller than its reference. ScreenSlide
 * keeps the unstretched position and writes the stretched one to the rectangle. DoSlide tweens the
 * unstretched value, so its end point is given in reference units.
 */
#include "game/screens/screen_slide.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace dw {

namespace {

// The canvas the panel is laid out on: the outermost one above it.
const Canvas* RootCanvas(const Node* n) {
    const Canvas* root = nullptr;
    for (; n; n = n->parent())
        if (const auto* canvas = n->GetComponent<Canvas>()) root = canvas;
    return root;
}

}  // namespace

float ScreenSlide::Stretch() const {
    const Canvas* canvas = RootCanvas(node());
    if (!canvas || canvas->referenceResolution.y <= 0.0f) return 1.0f;
    // A canvas 2400 high against a reference of 1920 gives 1.25, so a y of -400 lands at -500; a
    // shorter canvas keeps 1.
    return std::max(1.0f, canvas->size().y / canvas->referenceResolution.y);
}

void ScreenSlide::SetPosition(Vec2 position) {
    position_ = position;
    if (auto* rect = node()->GetComponent<RectTransform>())
        rect->anchoredPosition = Vec2(position.x, position.y * Stretch());
}

ScreenSlide* SlidesWithScreenHeight(RectTransform* rect) {
    if (!rect) return nullptr;
    auto* slide = rect->node()->GetComponent<ScreenSlide>();
    if (!slide) {
        slide = rect->node()->AddComponent<ScreenSlide>();
        // The offset is read only when the component is new. Later it already holds the stretch,
        // and reading it again would apply that twice.
        slide->SetPosition(rect->anchoredPosition);
    }
    return slide;
}

TweenPtr DoSlide(RectTransform* rect, Vec2 end, double duration) {
    ScreenSlide* slide = SlidesWithScreenHeight(rect);
    return To<Vec2>([slide] { return slide->position(); }, [slide](const Vec2& v) { slide->SetPosition(v); },
                    end, duration, rect);
}

}  // namespace dw
