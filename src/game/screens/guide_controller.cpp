/*
 * Points a cut-out in a screen mask at a target rectangle by writing its centre and size into the
 * mask's material. GuideController picks the rectangular or circular shape, puts the matching
 * material on the mask and hands the call on. GuideBase turns the target into canvas units, and
 * its Update then moves the centre and shrinks or grows the size over time, while the shapes
 * decide which size values are written. The controller also decides which taps the mask holds
 * back.
 */
#include "game/screens/guide_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/frame_clock.h"
#include "engine/log.h"

namespace dw {

namespace {

// Far beyond any screen: pointed at nothing, the cut-out opens the whole display.
constexpr float kOpen = 2000.0f;

Vec4 ToVec4(const Vec3& v) {
    return Vec4(v.x, v.y, v.z, 0.0f);
}

}  // namespace

void GuideBase::Guide(const Canvas* canvas, RectTransform* newTarget, TranslateType translateType,
                      float time) {
    // Read again on each call, because the controller may just have swapped the image's material
    // for the other shape's.
    if (auto* image = node()->GetComponent<Image>()) material = image->material;
    target = newTarget;
    if (target && canvas) {
        // Through the screen into the canvas's own units, so a target under another canvas
        // still lines up with the mask.
        const UiCorners screen = target->ScreenCorners();
        for (int i = 0; i < 4; ++i) {
            const Vec2 p = ScreenToLocalPoint(*canvas->node(), screen[i]).value_or(Vec2(0.0f));
            targetCorners[i] = Vec3(p.x, p.y, 0.0f);
        }
        // Corners run bottom left, top left, top right, bottom right, so 0 and 3 span the width
        // and 0 and 1 the height. With x from 100 to 300 and y from -50 to 50 the centre is (200,
        // 0).
        center = Vec3((targetCorners[0].x + targetCorners[3].x) * 0.5f,
                      (targetCorners[0].y + targetCorners[1].y) * 0.5f, 0.0f);
        // A time of zero has to jump here, since Update divides by centerTime.
        if (translateType == TranslateType::Direct || time <= 0.0f) {
            if (material) material->SetVector("_Center", ToVec4(center));
            isMoving = false;
        } else {
            // Starts from the centre the material shows now, so a call made during a move carries
            // on from there without a jump.
            const Vec4 now = material ? material->GetVector("_Center") : Vec4(0.0f);
            startCenter = Vec3(now.x, now.y, now.z);
            centerTimer = 0.0f;
            centerTime = time;
            isMoving = true;
        }
    } else {
        center = Vec3(0.0f);
        targetCorners = {Vec3(-kOpen, -kOpen, 0), Vec3(-kOpen, kOpen, 0), Vec3(kOpen, kOpen, 0),
                         Vec3(kOpen, -kOpen, 0)};
        if (material) material->SetVector("_Center", ToVec4(center));
        isMoving = false;
        isScaling = false;
    }
    WriteSize();
}

void GuideBase::Guide(const Canvas* canvas, RectTransform* newTarget, float scale, float time,
                      TranslateType translateType, float moveTime) {
    // This has to come first: it stores the final size, which StartScale multiplies to get the
    // starting one.
    Guide(canvas, newTarget, translateType, moveTime);
    if (!newTarget) return;
    StartScale(scale);
    scaleTimer = 0.0f;
    scaleTime = time;
    isScaling = true;
    if (time <= 0.0f) {
        isScaling = false;
        WriteSize();
    }
}

void GuideBase::Update() {
    const float dt = static_cast<float>(Time::deltaTime());
    if (isMoving) {
        // The timers count the fraction done, not seconds: a 0.1 s frame of a 0.5 s move adds 0.2.
        centerTimer += dt / centerTime;
        const float t = std::clamp(centerTimer, 0.0f, 1.0f);
        if (material) material->SetVector("_Center", ToVec4(startCenter + (center - startCenter) * t));
        if (centerTimer >= 1.0f) {
            isMoving = false;
            centerTimer = 0.0f;
        }
    }
    if (isScaling) {
        scaleTimer += dt / scaleTime;
        if (scaleTimer >= 1.0f) {
            isScaling = false;
            scaleTimer = 0.0f;
            // Writes the exact final size, so a long last frame can't overshoot it.
            WriteSize();
        } else {
            ScaleTo(scaleTimer);
        }
    }
}

// Both values are half extents, measured from the centre. They are kept even without a material,
// as StartScale builds on them.
void RectGuide::WriteSize() {
    width = (targetCorners[3].x - targetCorners[0].x) * 0.5f;
    height = (targetCorners[1].y - targetCorners[0].y) * 0.5f;
    if (!material) return;
    material->SetFloat("_SliderX", width);
    material->SetFloat("_SliderY", height);
}

void RectGuide::StartScale(float scale) {
    scaleWidth = width * scale;
    scaleHeight = height * scale;
    if (!material) return;
    material->SetFloat("_SliderX", scaleWidth);
    material->SetFloat("_SliderY", scaleHeight);
}

// Blends from the scaled size to the real one: width 100 with scale 3 starts at 300, is 200 at
// fraction 0.5 and ends at 100.
void RectGuide::ScaleTo(float fraction) {
    if (!material) return;
    material->SetFloat("_SliderX", scaleWidth + (width - scaleWidth) * fraction);
    material->SetFloat("_SliderY", scaleHeight + (height - scaleHeight) * fraction);
}

void CircleGuide::WriteSize() {
    const float w = (targetCorners[3].x - targetCorners[0].x) * 0.5f;
    const float h = (targetCorners[1].y - targetCorners[0].y) * 0.5f;
    // Half the diagonal, so the circle passes through the corners and the whole target shows. Half
    // extents of 30 and 40 give a radius of 50.
    r = std::sqrt(w * w + h * h);
    if (material) material->SetFloat("_Slider", r);
}

void CircleGuide::StartScale(float scale) {
    scaleR = r * scale;
    if (material) material->SetFloat("_Slider", scaleR);
}

void CircleGuide::ScaleTo(float fraction) {
    if (material) material->SetFloat("_Slider", scaleR + (r - scaleR) * fraction);
}

void GuideController::Awake() {
    mask = node()->GetComponent<Image>();
    if (!mask) {
        Log::Error("mask 初始化失败!");
        SetEnabled(false);
        return;
    }
    if (!rectMat || !circleMat) {
        Log::Error("材质未赋值!");
        // Without its hole the mask would hide and hold the whole screen.
        mask->SetEnabled(false);
        SetEnabled(false);
        return;
    }
    circleGuide = node()->GetComponent<CircleGuide>();
    rectGuide = node()->GetComponent<RectGuide>();
    // Both Guide overloads do nothing until this is true, so they have an effect only after Awake
    // has found the mask, both materials and both shapes.
    ready_ = circleGuide && rectGuide;
}

GuideBase* GuideController::Shape(GuideType type) const {
    // The cast gives the two branches a common type, as the shape classes are unrelated apart from
    // their base.
    return type == GuideType::Circle ? static_cast<GuideBase*>(circleGuide) : rectGuide;
}

void GuideController::Guide(const Canvas* canvas, RectTransform* newTarget, GuideType type,
                            TranslateType translateType, float time) {
    if (!ready_) return;
    target = newTarget;
    guideType = type;
    // Must be set before the shape's Guide, which takes its material from this image; a sliding
    // move also reads its starting centre from it.
    mask->material = type == GuideType::Circle ? circleMat : rectMat;
    Shape(type)->Guide(canvas, newTarget, translateType, time);
}

void GuideController::Guide(const Canvas* canvas, RectTransform* newTarget, GuideType type, float scale,
                            float time, TranslateType translateType, float moveTime) {
    if (!ready_) return;
    target = newTarget;
    guideType = type;
    mask->material = type == GuideType::Circle ? circleMat : rectMat;
    Shape(type)->Guide(canvas, newTarget, scale, time, translateType, moveTime);
}

// Gives the centre as drawn at this moment, so during a move it lies between the old target and
// the new one.
Vec3 GuideController::Center() const {
    const GuideBase* shape = ready_ ? Shape(guideType) : nullptr;
    if (!shape || !shape->material) return Vec3(0.0f);
    const Vec4 c = shape->material->GetVector("_Center");
    return Vec3(c.x, c.y, c.z);
}

// True means the mask takes the tap. The test uses the target's rectangle and not the drawn hole,
// so a tap inside the circle but outside the rectangle is still held.
bool GuideController::IsRaycastLocationValid(Vec2 screenPoint) const {
    // A target that is gone or hidden frees the screen rather than trap the player.
    if (!target || !target->node()->activeInHierarchy()) return false;
    return !target->ContainsScreenPoint(screenPoint);
}

}  // namespace dw
