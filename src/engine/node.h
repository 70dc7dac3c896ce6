// The scene graph: nodes with a name, one parent, ordered children, a local transform and
// components attached to them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/math.h"

namespace dw {

class Node;
class World;

// Maps each node of a template to its copy while a tree is instantiated, so that copied
// components can point at the copies instead of the template's own nodes.
using NodeMap = std::unordered_map<const Node*, Node*>;

// Behaviour attached to a node. Lifecycle: Awake when it joins an active node in the world,
// Start before its first frame, Update every frame while enabled and active, OnDestroy once.
class Component {
  public:
    virtual ~Component() = default;

    Node* node() const { return node_; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on a node that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Runs the method of this name for a delayed call ("HideHandleBtn", "Excute", ...);
    // returns false when the component has no such method.
    virtual bool InvokeMethod(std::string_view method) {
        (void)method;
        return false;
    }
    bool destroyed() const { return destroyed_; }
    bool awoken() const { return awoken_; }

    // A copy of this component for a template instance; node references inside it can be
    // remapped through `map` in OnCloned.
    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual void OnCloned(const NodeMap& map) { (void)map; }

  private:
    friend class Node;
    friend class World;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
};

// Base for components that are copied member by member when a template is instantiated.
template <class Derived>
class ComponentOf : public Component {
  public:
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

class Node {
  public:
    explicit Node(std::string name = "Node");
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Identity and hierarchy.
    const std::string& name() const { return name_; }
    void SetName(std::string name);
    Node* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Node* GetChild(int index) const;
    // The first direct child with this name, or null.
    Node* FindChild(std::string_view name) const;
    // A child path such as "Canvas/SwitchBtn", resolved one name at a time.
    Node* Find(std::string_view path) const;
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    // "A/B/C": the names from the scene root down to this node.
    std::string HierarchyPath() const;
    bool IsChildOf(const Node* ancestor) const;

    // Creates a child at the end of the child list, with an identity local transform.
    Node* CreateChild(std::string name);
    // Moves this node under `parent` (null: a scene root). With keepWorldPose the world
    // position, rotation and scale stay as they are; otherwise the local values do.
    void SetParent(Node* parent, bool keepWorldPose = true);

    // Active flags.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Layer for ray casts (0 to 31).
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    // Local transform.
    const Vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p) {
        localPosition_ = p;
        Touched();
    }
    const Quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q);
    Vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(QuatFromEuler(e)); }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s) {
        localScale_ = s;
        Touched();
    }

    // World transform.
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 position() const;
    void SetPosition(const Vec3& p);
    Quat rotation() const;
    void SetRotation(const Quat& q);
    Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(QuatFromEuler(e)); }
    // Scale in the world, ignoring any shear from rotated parents.
    Vec3 lossyScale() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    void RemoveComponent(Component* component);

    // The world this node belongs to, or null for a template's nodes.
    World* world() const { return world_; }
    bool isDestroyed() const { return destroyed_; }

    // Children in order (read-only view).
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }

    // While a log is set, every node whose local pose, active flag, parent or list of children
    // changes is appended to it, once per change. For a tool that must know what some play
    // touched (the solver) without comparing the whole tree; null stops the logging.
    static void SetChangeLog(std::vector<Node*>* log) { changeLog_ = log; }
    static std::vector<Node*>* changeLog() { return changeLog_; }

  private:
    friend class World;
    friend class Template;

    void Touched() {
        if (changeLog_) changeLog_->push_back(this);
    }
    static inline std::vector<Node*>* changeLog_ = nullptr;
    friend Node* Instantiate(const Node& source, Node* parent);

    void Attach(std::unique_ptr<Component> component);
    std::unique_ptr<Node> DetachFromParent();
    // wasActive: whether the child was active in the hierarchy before the move.
    void AdoptChild(std::unique_ptr<Node> child, int index, bool wasActive);
    void SetWorldRecursive(World* world);
    void NotifyActiveChanged(bool wasActive);

    std::string name_;
    Node* parent_ = nullptr;
    World* world_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_ = QuatIdentity();
    Vec3 localScale_{1.0f};
    bool activeSelf_ = true;
    bool destroyed_ = false;
    int layer_ = 0;
};

}  // namespace dw
