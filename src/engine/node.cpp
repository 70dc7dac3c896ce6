/*
 * Keeps the node tree, its transforms and the enable callbacks of its components in step. Parents
 * own their children through unique_ptr, while parent_ and world_ are plain back pointers. Only
 * the local pose is stored; world values are worked out through the parents on demand. A move runs
 * DetachFromParent and then AdoptChild, which compares the active state before and after, so that
 * OnEnable and OnDisable follow real changes only. Touched feeds the change log, and
 * World::Changed is called for names, flags and structure, but not for poses.
 */
#include "engine/node.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/world.h"

#include <glm/gtc/matrix_transform.hpp>

namespace dw {

// The flag is stored first, so isActiveAndEnabled already gives the new answer inside the
// callback. The world hears of the change even when no callback is due, as on an inactive node or
// a component that has not awoken.
void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (node_ && node_->world()) node_->world()->Changed();
    if (!node_ || !node_->world() || !node_->activeInHierarchy() || !awoken_ || destroyed_) return;
    if (enabled)
        OnEnable();
    else
        OnDisable();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && node_ && node_->activeInHierarchy();
}

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() = default;

void Node::SetName(std::string name) {
    name_ = std::move(name);
    // Lookups by name (the main camera) are cached until the tree changes.
    if (world_) world_->Changed();
}

Node* Node::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index].get();
}

Node* Node::FindChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name && !c->destroyed_) return c.get();
    return nullptr;
}

// Empty parts are skipped, so "A//B" and "/A/B" both resolve like "A/B", and an empty path returns
// this node. The first name without a match makes current null, which ends the loop and is
// returned.
Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty() && current) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty()) current = current->FindChild(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(current);
}

int Node::siblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    const int from = siblingIndex();
    // The index is the place after the move. With A B C D, moving A to 2 first leaves B C D and
    // then gives B C A D. The last valid place is size - 1, because the erase shortens the list
    // before the insert.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    auto self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + index, std::move(self));
    parent_->Touched();
    if (world_) world_->Changed();
}

std::string Node::HierarchyPath() const {
    std::vector<const Node*> chain;
    for (const Node* n = this; n; n = n->parent_) chain.push_back(n);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->name_;
    }
    return path;
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = parent_; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

Node* Node::CreateChild(std::string name) {
    auto child = std::make_unique<Node>(std::move(name));
    Node* raw = child.get();
    AdoptChild(std::move(child), -1, false);
    return raw;
}

void Node::SetParent(Node* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    // Without this test a node could become its own ancestor, and the walks up parent_ would not
    // end.
    if (parent == this || (parent && parent->IsChildOf(this))) {
        Log::Error("Node '" + name_ + "' cannot be put under its own subtree");
        return;
    }
    World* targetWorld = parent ? parent->world_ : world_;
    if (!parent && !world_) {
        Log::Error("Node '" + name_ + "' is not in the world and cannot become a root");
        return;
    }
    // The world pose and the active state depend on the parent chain, so they must be read before
    // the detach clears parent_.
    const Vec3 pos = position();
    const Quat rot = rotation();
    const Vec3 scale = lossyScale();
    const bool wasActive = activeInHierarchy();

    std::unique_ptr<Node> self = DetachFromParent();
    if (!self) return;
    if (parent) {
        parent->AdoptChild(std::move(self), -1, wasActive);
    } else {
        targetWorld->AdoptRoot(std::move(self), wasActive);
    }
    if (keepWorldPose) {
        SetPosition(pos);
        SetRotation(rot);
        // The local scale is the old world scale divided by the new parent's: 6 under a parent of
        // 2 becomes 3. A parent scale of zero has no quotient, so the world value is then used as
        // the local one.
        const Vec3 ps = parent ? parent->lossyScale() : Vec3(1.0f);
        auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
        SetLocalScale(Vec3(safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)));
    }
}

// Hands ownership of this node to the caller, or null when no list holds it. The pointer is moved
// out before the erase, which would otherwise delete the node while its own method runs. world_
// keeps its value, since AdoptChild reads it to tell a move within the world from a first entry.
std::unique_ptr<Node> Node::DetachFromParent() {
    if (world_) world_->Changed();
    Touched();
    if (parent_) {
        parent_->Touched();
        auto& siblings = parent_->children_;
        for (auto it = siblings.begin(); it != siblings.end(); ++it) {
            if (it->get() == this) {
                std::unique_ptr<Node> self = std::move(*it);
                siblings.erase(it);
                parent_ = nullptr;
                return self;
            }
        }
        return nullptr;
    }
    if (world_) {
        auto& roots = world_->IsPersistent(this) ? world_->persistentRoots_ : world_->sceneRoots_;
        for (auto it = roots.begin(); it != roots.end(); ++it) {
            if (it->get() == this) {
                std::unique_ptr<Node> self = std::move(*it);
                roots.erase(it);
                return self;
            }
        }
    }
    return nullptr;
}

void Node::AdoptChild(std::unique_ptr<Node> child, int index, bool wasActive) {
    Node* raw = child.get();
    const bool wasInWorld = raw->world_ != nullptr;
    raw->parent_ = this;
    Touched();
    raw->Touched();
    if (world_ || raw->world_) (world_ ? world_ : raw->world_)->Changed();
    // A negative index, or one at or past the end, appends.
    if (index < 0 || index >= childCount())
        children_.push_back(std::move(child));
    else
        children_.insert(children_.begin() + index, std::move(child));
    // A subtree entering the world gets world_ set throughout and its active components reported
    // as attached. One moving within the world keeps its components as they are and needs only the
    // callbacks for a changed active state.
    if (world_ && !wasInWorld) {
        raw->SetWorldRecursive(world_);
    } else if (!world_ && wasInWorld) {
        raw->SetWorldRecursive(nullptr);
    } else if (world_) {
        raw->NotifyActiveChanged(wasActive);
    }
}

void Node::SetWorldRecursive(World* world) {
    world_ = world;
    // Children come first, so the components of a subtree are reported to the world from the
    // leaves up.
    for (auto& c : children_) c->SetWorldRecursive(world);
    if (world && activeInHierarchy())
        for (auto& comp : components_) world->OnComponentAttached(comp.get());
}

bool Node::activeInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->activeSelf_ || n->destroyed_) return false;
    return true;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Taken before the flag flips. Under an inactive parent it is false both before and after, so
    // NotifyActiveChanged returns without calling anything.
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    Touched();
    if (world_) {
        world_->Changed();
        NotifyActiveChanged(wasActive);
    }
}

void Node::NotifyActiveChanged(bool wasActive) {
    const bool isActive = activeInHierarchy();
    if (wasActive == isActive) return;
    // Copy the list of components first: OnEnable may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (isActive) {
            // A component that has not awoken goes to the world as newly attached instead of
            // getting OnEnable here. On the way down, one that never awoke gets no OnDisable
            // either.
            if (!c->awoken_)
                world_->OnComponentAttached(c);
            else if (c->enabled_)
                c->OnEnable();
        } else if (c->awoken_ && c->enabled_) {
            c->OnDisable();
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* child = children_[i].get();
        // A child that is switched off itself was inactive before and stays so, so its whole
        // subtree can be skipped.
        if (child->activeSelf_) child->NotifyActiveChanged(wasActive);
    }
}

void Node::SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    Touched();
}

Mat4 Node::localToWorld() const {
    // Read from right to left: a point is scaled, then rotated, then moved. The product is rebuilt
    // up to the root on each call, so a changed ancestor needs no invalidation.
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
             glm::scale(Mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorld() * m : m;
}

Mat4 Node::worldToLocal() const {
    return glm::inverse(localToWorld());
}

Vec3 Node::position() const {
    if (!parent_) return localPosition_;
    // The parent's full matrix applies: local x 1 under an unrotated parent at x 5 with scale 2
    // gives 5 + 2 * 1 = 7.
    return Vec3(parent_->localToWorld() * Vec4(localPosition_, 1.0f));
}

void Node::SetPosition(const Vec3& p) {
    localPosition_ = parent_ ? Vec3(parent_->worldToLocal() * Vec4(p, 1.0f)) : p;
    Touched();
}

Quat Node::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Node::SetRotation(const Quat& q) {
    // Solves parent * local = q for local, hence the inverse on the left; the other order would
    // give a different rotation.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    Touched();
}

Vec3 Node::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Vec3 Node::TransformPoint(const Vec3& local) const {
    return Vec3(localToWorld() * Vec4(local, 1.0f));
}

Vec3 Node::InverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocal() * Vec4(world, 1.0f));
}

void Node::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->node_ = this;
    components_.push_back(std::move(component));
    if (world_) world_->Changed();
    // On an inactive node nothing is reported yet; NotifyActiveChanged does it once the node
    // becomes active.
    if (world_ && activeInHierarchy()) world_->OnComponentAttached(raw);
}

void Node::RemoveComponent(Component* component) {
    if (world_) {
        world_->Destroy(component);
        return;
    }
    // Outside a world the component is freed at once and gets no OnDisable or OnDestroy call.
    std::erase_if(components_, [&](const std::unique_ptr<Component>& c) { return c.get() == component; });
}

}  // namespace dw
