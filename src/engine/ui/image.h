// Images: a sprite by name (with an optional hit test on its alpha) or a whole texture.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace dw {

class Image : public GraphicOf<Image> {
  public:
    // The sprite's resource name; empty draws a plain rectangle in `color`.
    std::string sprite;
    // Above 0, only the parts of the sprite whose alpha reaches this value catch the pointer
    // (a round button in a square rectangle). Needs the alpha lookup below.
    float alphaHitThreshold = 0.0f;
    bool preserveAspect = false;
    // Above 0, a 9-slice: this many sprite pixels on every side keep their size (corners,
    // rims) while the middle stretches, so one panel picture fits any rectangle.
    float sliceBorder = 0.0f;

    // The sprite's alpha at a point given as a fraction of the sprite (0 to 1 from the bottom
    // left); null when the sprite is unknown. Set by whoever loads sprite pixels; without it,
    // or for an unknown sprite, the whole rectangle is hit.
    using AlphaLookup = std::function<std::optional<float>(std::string_view sprite, Vec2 uv)>;
    static void SetAlphaLookup(AlphaLookup lookup);

    bool ShapeContains(Vec2 uv) const override;
};

class RawImage : public GraphicOf<RawImage> {
  public:
    // The texture's resource name (a texture made at run time registers under a name too).
    std::string texture;
    // The part of the texture shown, as fractions of it.
    UiRect uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace dw
