// Owns the templates a scene was authored with, for as long as the scene lives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/renderer.h"
#include "engine/template.h"

namespace dw {

class TemplateStore : public Component {
  public:
    Template* Add(std::string name) {
        templates_.push_back(std::make_unique<Template>(std::move(name)));
        return templates_.back().get();
    }
    MaterialPtr AddMaterial(std::string name, Color color) {
        materials_.push_back(MakeMaterial(std::move(name), color));
        return materials_.back();
    }
    // A scene's store is never copied from a template; a copy starts empty.
    std::unique_ptr<Component> Clone() const override { return std::make_unique<TemplateStore>(); }

  private:
    std::vector<std::unique_ptr<Template>> templates_;
    std::vector<MaterialPtr> materials_;
};

}  // namespace dw
