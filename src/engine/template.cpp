/*
 * Deep-copies node trees and hands the copies to a parent node or to the world. Both ways to
 * instantiate go through Copy, which works in two passes: it first builds every node and
 * component, then lets the components move their node references onto the copies.
 */
#include "engine/template.h"

#include "engine/world.h"

namespace dw {

Template::Template(std::string name) : root_(std::make_unique<Node>(std::move(name))) {}

std::unique_ptr<Node> Template::Copy(const Node& source) {
    // Leads from each source node to its copy, and is complete only when the loop below ends.
    NodeMap map;
    // Copy node by node, depth first, keeping the child order.
    struct Frame {
        const Node* src;
        Node* dst;
    };
    auto root = std::make_unique<Node>(source.name());
    std::vector<Frame> stack{{&source, root.get()}};
    std::vector<std::pair<const Component*, Component*>> comps;
    while (!stack.empty()) {
        Frame f = stack.back();
        stack.pop_back();
        map[f.src] = f.dst;
        f.dst->SetLocalPosition(f.src->localPosition());
        f.dst->SetLocalRotation(f.src->localRotation());
        f.dst->SetLocalScale(f.src->localScale());
        f.dst->SetActive(f.src->activeSelf());
        f.dst->SetLayer(f.src->layer());
        for (auto& c : f.src->components()) {
            if (c->destroyed()) continue;
            std::unique_ptr<Component> clone = c->Clone();
            Component* raw = clone.get();
            f.dst->Attach(std::move(clone));
            comps.emplace_back(c.get(), raw);
        }
        std::vector<Frame> children;
        for (auto& child : f.src->children()) {
            if (child->isDestroyed()) continue;
            children.push_back({child.get(), f.dst->CreateChild(child->name())});
        }
        // Pushed in reverse so that the first child is popped first: with children A and B, A's
        // whole subtree is copied before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    // Must wait for the full map, since a component may refer to a node visited after its own.
    for (auto& [from, to] : comps) to->OnCloned(map);
    return root;
}

Node* Template::Instantiate(Node* parent) const {
    return dw::Instantiate(*root_, parent);
}

Node* Instantiate(const Node& source, Node* parent) {
    std::unique_ptr<Node> copy = Template::Copy(source);
    // Taken before the move below empties `copy`; the parent or the world owns the node from then
    // on.
    Node* raw = copy.get();
    if (parent) {
        parent->AdoptChild(std::move(copy), -1, false);
    } else {
        World::Get().AddRoot(std::move(copy));
    }
    return raw;
}

}  // namespace dw
