// Templates: a node tree with its components, authored once and copied into the world.
#pragma once

#include <memory>
#include <string>

#include "engine/node.h"

namespace dw {

class Template {
  public:
    explicit Template(std::string name);

    // The template's own tree, outside the world: edit it to author the template.
    Node* root() const { return root_.get(); }
    const std::string& name() const { return root_->name(); }

    // A deep copy under `parent` (a scene root when null), keeping the template's local
    // transform. Components are copied and their node references moved onto the copies.
    Node* Instantiate(Node* parent) const;

    // A deep copy of any tree, detached from the world.
    static std::unique_ptr<Node> Copy(const Node& source);

  private:
    std::unique_ptr<Node> root_;
};

// Instantiates a copy of a live node (or a template's node) under `parent`.
Node* Instantiate(const Node& source, Node* parent);

}  // namespace dw
