/*
 * Binds colour tweens to a graphic and decides whether a point on an image counts as a hit. The
 * tweens hold the raw graphic pointer and name it as their target, so OnDestroy must make the
 * tween manager forget that target before the pointer dangles.
 */
#include "engine/ui/graphic.h"

#include "engine/tween/tween_manager.h"
#include "engine/tween/value_tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace dw {

RectTransform* Graphic::rectTransform() const {
    return node() ? node()->GetComponent<RectTransform>() : nullptr;
}

void Graphic::OnDestroy() {
    TweenManager::ForgetTarget(this);
}

TweenPtr DoFade(Graphic* graphic, float alpha, double duration) {
    return DoFade([graphic] { return graphic->color; }, [graphic](const Color& c) { graphic->color = c; },
                  alpha, duration, graphic);
}

TweenPtr DoColor(Graphic* graphic, const Color& color, double duration) {
    return DoColor([graphic] { return graphic->color; }, [graphic](const Color& c) { graphic->color = c; },
                   color, duration, graphic);
}

namespace {
// Built on first use, so setting the lookup during static initialization still finds a constructed
// object.
Image::AlphaLookup& Lookup() {
    static Image::AlphaLookup lookup;
    return lookup;
}
}  // namespace

void Image::SetAlphaLookup(AlphaLookup lookup) {
    Lookup() = std::move(lookup);
}

bool Image::ShapeContains(Vec2 uv) const {
    if (alphaHitThreshold <= 0.0f || sprite.empty() || !Lookup()) return true;
    const std::optional<float> a = Lookup()(sprite, uv);
    // With a threshold of 0.5, an alpha of 0.5 hits and 0.49 does not.
    return !a || *a >= alphaHitThreshold;
}

}  // namespace dw
