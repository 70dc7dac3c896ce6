// A camera on a node: orthographic for the island view, perspective where a scene asks for it.
#pragma once

#include "engine/math.h"
#include "engine/node.h"
#include "engine/tween/tween.h"

namespace dw {

class Camera : public ComponentOf<Camera> {
  public:
    bool orthographic = true;
    float orthographicSize = 5.0f;  // half the view's height in world units
    // On a screen narrower than this aspect (width / height), the orthographic view keeps the
    // width it would have at this aspect and grows taller instead, so an island framed for a
    // landscape phone is not cut at the sides in portrait. 0: the height is kept on every screen.
    float keepsWidthOfAspect = 0.0f;
    float fieldOfView = 60.0f;  // vertical, degrees, for perspective
    float nearClip = 0.1f;
    float farClip = 200.0f;
    Color backgroundColor{0.33f, 0.62f, 0.78f, 1.0f};

    // The scene's main camera: the first enabled camera on an active node named "Main Camera",
    // else the first enabled camera found.
    static Camera* main();

    // Screen point (pixels, origin bottom left) of a world point, for a screen of w × h.
    Vec2 WorldToScreenPoint(const Vec3& world, int screenWidth, int screenHeight) const;
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
    // Half the orthographic view's height on a screen of this aspect.
    float OrthographicHalfHeight(float aspect) const;
};

// Tweens the camera's orthographic size.
TweenPtr DoOrthoSize(Camera* camera, float size, double duration);

}  // namespace dw
