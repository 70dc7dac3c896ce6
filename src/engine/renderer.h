// What the renderer draws: a named mesh with a material on a node. Headless runs keep the
// data; the platform's renderer reads it.
#pragma once

#include <memory>
#include <string>

#include "engine/math.h"
#include "engine/node.h"
#include "engine/tween/tween.h"

namespace dw {

// Shared by every renderer that uses it, so a colour tween of a material shows on all of them.
struct Material {
    std::string name;
    Color color{1.0f};
    std::string texture;  // optional texture resource name
};

using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr MakeMaterial(std::string name, Color color, std::string texture = {}) {
    return std::make_shared<Material>(Material{std::move(name), color, std::move(texture)});
}

class MeshRenderer : public ComponentOf<MeshRenderer> {
  public:
    std::string mesh;  // name of a mesh the platform knows how to build
    MaterialPtr material;
    bool castShadows = true;
    bool receiveShadows = true;
    // The platform renderer's handle for `mesh`, found once and checked against the name.
    mutable int meshHandle = -1;
};

// Tweens a material's colour (alpha included).
TweenPtr DoMaterialColor(const MaterialPtr& material, const Color& color, double duration);

}  // namespace dw
