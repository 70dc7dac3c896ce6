// The novice guide's mask: a full-screen dimming image with one cut-out around a target, a
// rectangle or a circle, that glides and shrinks onto it. Only taps inside the target get
// through the mask.
#pragma once

#include <array>

#include "engine/math.h"
#include "engine/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace dw {

enum class GuideType { Rect = 0, Circle = 1 };
enum class TranslateType { Direct = 0, Slow = 1 };

// What both cut-out shapes share: where the centre is, how it moves and the shrink timer.
class GuideBase : public Component {
  public:
    UiMaterialPtr material;
    Vec3 center{0.0f};
    RectTransform* target = nullptr;
    std::array<Vec3, 4> targetCorners{};  // bottom-left, top-left, top-right, bottom-right
    float scaleTimer = 0.0f;
    float scaleTime = 1.0f;
    bool isScaling = false;
    Vec3 startCenter{0.0f};
    float centerTimer = 0.0f;
    float centerTime = 1.0f;
    bool isMoving = false;

    virtual void Guide(const Canvas* canvas, RectTransform* target, TranslateType translateType, float time);
    virtual void Guide(const Canvas* canvas, RectTransform* target, float scale, float time,
                       TranslateType translateType, float moveTime);
    void Update() override;

  protected:
    // The target's size written to the material, and the shrink's size at a fraction.
    virtual void WriteSize() = 0;
    virtual void StartScale(float scale) = 0;
    virtual void ScaleTo(float fraction) = 0;
};

class RectGuide : public GuideBase {
  public:
    float width = 0.0f, height = 0.0f;  // half-extents of the target
    float scaleWidth = 0.0f, scaleHeight = 0.0f;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<RectGuide>(*this); }

  protected:
    void WriteSize() override;
    void StartScale(float scale) override;
    void ScaleTo(float fraction) override;
};

class CircleGuide : public GuideBase {
  public:
    float r = 0.0f;  // half of the target's diagonal
    float scaleR = 0.0f;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<CircleGuide>(*this); }

  protected:
    void WriteSize() override;
    void StartScale(float scale) override;
    void ScaleTo(float fraction) override;
};

class GuideController : public ComponentOf<GuideController>, public RaycastFilter {
  public:
    CircleGuide* circleGuide = nullptr;
    RectGuide* rectGuide = nullptr;
    UiMaterialPtr rectMat, circleMat;
    Image* mask = nullptr;
    RectTransform* target = nullptr;
    GuideType guideType = GuideType::Rect;

    // Finds the mask image and the two shapes; an incomplete setup is reported and the
    // controller stays off, so the guide never blocks the screen.
    void Awake() override;
    // False once creation failed.
    bool ready() const { return ready_; }

    void Guide(const Canvas* canvas, RectTransform* target, GuideType guideType, TranslateType translateType,
               float time);
    void Guide(const Canvas* canvas, RectTransform* target, GuideType guideType, float scale, float time,
               TranslateType translateType, float moveTime);
    // The active shape's current centre, in canvas units.
    Vec3 Center() const;

    bool IsRaycastLocationValid(Vec2 screenPoint) const override;

  private:
    GuideBase* Shape(GuideType type) const;
    bool ready_ = false;
};

}  // namespace dw
