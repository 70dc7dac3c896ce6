// What a widget shows: the base of images and texts. A graphic fills its node's rectangle and,
// when it is a raycast target, catches the pointer there.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/math.h"
#include "engine/node.h"
#include "engine/tween/tween.h"

namespace dw {

class RectTransform;

// A material for UI drawing with named float and vector properties ("_Center", "_Slider"),
// for shaders such as a cut-out mask. Shared: a change shows on every graphic using it.
struct UiMaterial {
    std::string name;
    std::unordered_map<std::string, Vec4> vectors;
    std::unordered_map<std::string, float> floats;

    void SetVector(const std::string& property, const Vec4& v) { vectors[property] = v; }
    // Zero when unset.
    Vec4 GetVector(const std::string& property) const {
        auto it = vectors.find(property);
        return it == vectors.end() ? Vec4(0.0f) : it->second;
    }
    void SetFloat(const std::string& property, float v) { floats[property] = v; }
    float GetFloat(const std::string& property) const {
        auto it = floats.find(property);
        return it == floats.end() ? 0.0f : it->second;
    }
    bool HasProperty(const std::string& property) const {
        return vectors.count(property) > 0 || floats.count(property) > 0;
    }
};

using UiMaterialPtr = std::shared_ptr<UiMaterial>;

// A component on a graphic's node (or above it) that can refuse the graphic a hit at a
// point: a mask with a hole lets taps through the hole. Derive a component from both
// Component and this.
class RaycastFilter {
  public:
    virtual ~RaycastFilter() = default;
    // True when the graphic should catch a pointer at this screen point.
    virtual bool IsRaycastLocationValid(Vec2 screenPoint) const = 0;
};

class Graphic : public Component {
  public:
    Color color{1.0f};
    // Off: the pointer goes through this graphic.
    bool raycastTarget = true;
    // Optional; the platform draws with a default material when empty.
    UiMaterialPtr material;

    const Color& GetColor() const { return color; }
    void SetColor(const Color& c) { color = c; }
    float alpha() const { return color.w; }
    void SetAlpha(float a) { color.w = a; }

    RectTransform* rectTransform() const;

    // Whether the graphic's shape covers a point given as a fraction of its rectangle (0 to 1
    // from the bottom-left corner). The whole rectangle by default.
    virtual bool ShapeContains(Vec2 uv) const {
        (void)uv;
        return true;
    }

    // Tweens of this graphic stop when it goes.
    void OnDestroy() override;
};

// Base for concrete graphics: copies member by member for templates.
template <class Derived>
class GraphicOf : public Graphic {
  public:
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

// Colour tweens of a graphic; the graphic is the target.
TweenPtr DoFade(Graphic* graphic, float alpha, double duration);
TweenPtr DoColor(Graphic* graphic, const Color& color, double duration);

}  // namespace dw
