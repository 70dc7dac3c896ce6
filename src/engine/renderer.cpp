#include "engine/renderer.h"

#include "engine/tween/value_tween.h"

namespace dw {

TweenPtr DoMaterialColor(const MaterialPtr& material, const Color& color, double duration) {
    Material* m = material.get();
    // The tween holds the material alive as long as it runs.
    return To<Color>([material] { return material->color; },
                     [material](const Color& c) { material->color = c; }, color, duration, m);
}

}  // namespace dw
