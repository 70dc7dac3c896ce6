// Panels that rest out of sight below the screen and slide up into place (the box panel and
// the reward). Their places are kept in canvas units of a landscape screen, 1080 high, and
// stretched with the canvas height: a rest just below a landscape screen then stays below a
// tall portrait one, where the canvas is more than twice as high.
#pragma once

#include "engine/math.h"
#include "engine/node.h"
#include "engine/tween/tweens.h"

namespace dw {

class RectTransform;

class ScreenSlide : public ComponentOf<ScreenSlide> {
  public:
    // The panel's place in landscape units; setting it moves the rectangle.
    Vec2 position() const { return position_; }
    void SetPosition(Vec2 position);
    // How many landscape units one canvas unit of height is worth now: 1 on landscape
    // screens, more on taller ones.
    float Stretch() const;

    // The canvas may have changed shape while the panel was hidden.
    void OnEnable() override { SetPosition(position_); }

  private:
    Vec2 position_{0.0f};
};

// Makes the rectangle's anchored position, as it stands, its place in landscape units.
ScreenSlide* SlidesWithScreenHeight(RectTransform* rect);

// Slides the rectangle to `end` (landscape units) in `duration` seconds, as DoAnchorPos does,
// with the rectangle as the tween's target.
TweenPtr DoSlide(RectTransform* rect, Vec2 end, double duration);

}  // namespace dw
