/*
 * Owns the node trees and takes components from Awake to OnDestroy. Frame starts new components,
 * updates the running ones, advances timers and tweens, and then frees what was destroyed. Destroy
 * marks and queues, so pointers held by a running pass stay valid until FlushDestroyed. Changes to
 * the tree raise changeCount_, and the cached list active_ is rebuilt when its recorded count
 * differs.
 */
#include "engine/world.h"

#include <algorithm>

#include "engine/frame_clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/save_writer.h"
#include "engine/scene_manager.h"
#include "engine/timers.h"
#include "engine/tween/tween_manager.h"

namespace dw {

World& World::Get() {
    static World world;
    return world;
}

Node* World::CreateRoot(std::string name) {
    return AddRoot(std::make_unique<Node>(std::move(name)));
}

Node* World::AddRoot(std::unique_ptr<Node> node) {
    // Read before the move, since AdoptRoot clears the parent and with it the old active state. A
    // node without a world counts as inactive.
    const bool wasActive = node->world_ && node->activeInHierarchy();
    Node* raw = node.get();
    AdoptRoot(std::move(node), wasActive);
    return raw;
}

void World::AdoptRoot(std::unique_ptr<Node> node, bool wasActive) {
    Node* raw = node.get();
    const bool wasInWorld = raw->world_ == this;
    raw->parent_ = nullptr;
    sceneRoots_.push_back(std::move(node));
    Changed();
    // A node new to this world has its whole subtree entered into it. One that was already here
    // has merely changed place, so it is told of a possible change in active state instead. Either
    // way it is in sceneRoots_ first, so code run from here can find it.
    if (!wasInWorld)
        raw->SetWorldRecursive(this);
    else
        raw->NotifyActiveChanged(wasActive);
}

std::vector<Node*> World::Roots() const {
    std::vector<Node*> roots;
    roots.reserve(sceneRoots_.size() + persistentRoots_.size());
    for (auto& r : sceneRoots_)
        if (!r->destroyed_) roots.push_back(r.get());
    for (auto& r : persistentRoots_)
        if (!r->destroyed_) roots.push_back(r.get());
    return roots;
}

namespace {
// Names need not be unique among siblings, so every child of a matching name is tried before
// the path is given up.
Node* FindPath(Node* node, std::string_view rest) {
    if (rest.empty()) return node;
    const size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    const std::string_view tail =
        slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    // Skips empty parts, so "A//B" and "A/B" lead to the same node, and a trailing slash changes
    // nothing.
    if (part.empty()) return FindPath(node, tail);
    for (auto& child : node->children()) {
        if (child->isDestroyed() || child->name() != part) continue;
        if (Node* found = FindPath(child.get(), tail)) return found;
    }
    return nullptr;
}
}  // namespace

Node* World::FindByPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    // "AllLevel/Map_1/Floor_1_3" splits into the root name "AllLevel" and the rest
    // "Map_1/Floor_1_3". A path without a slash leaves the rest empty, and FindPath then returns
    // the root itself.
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    Node* found = nullptr;
    ForEachRoot([&](Node* root) {
        // A root with the right name but no matching subtree leaves found null, so the walk goes
        // on to the next root of that name.
        if (root->name() == rootName) found = FindPath(root, rest);
        return found != nullptr;
    });
    return found;
}

namespace {
Node* FindDepthFirst(Node* node, std::string_view name) {
    if (node->name() == name) return node;
    for (auto& child : node->children())
        if (!child->isDestroyed())
            if (Node* found = FindDepthFirst(child.get(), name)) return found;
    return nullptr;
}
}  // namespace

Node* World::FindByName(std::string_view name) const {
    Node* found = nullptr;
    ForEachRoot([&](Node* root) { return (found = FindDepthFirst(root, name)) != nullptr; });
    return found;
}

void World::Destroy(Node* node) {
    if (!node || node->destroyed_) return;
    MarkDestroyed(node);
    pendingDestroy_.push_back(node);
}

// Works from the top down: a node's components get OnDisable before those of its children.
// Children destroyed earlier are skipped, so their components are not disabled a second time.
void World::MarkDestroyed(Node* node) {
    // Disabled first, so that components see OnDisable before OnDestroy, as on any removal.
    if (node->activeInHierarchy()) {
        for (auto& c : node->components_)
            if (c->awoken_ && c->enabled_ && !c->destroyed_) c->OnDisable();
    }
    node->destroyed_ = true;
    Changed();
    for (auto& c : node->components_) Timers::ForgetOwner(c.get());
    for (auto& child : node->children_)
        if (!child->destroyed_) MarkDestroyed(child.get());
}

void World::Destroy(Component* component) {
    if (!component || component->destroyed_) return;
    // OnDisable answers an earlier OnEnable, so a component that never woke or is not active now
    // does not get it.
    if (component->awoken_ && component->enabled_ && component->node_ &&
        component->node_->activeInHierarchy())
        component->OnDisable();
    component->destroyed_ = true;
    Changed();
    Timers::ForgetOwner(component);
    pendingComponentDestroy_.push_back(component);
}

void World::DontDestroyOnLoad(Node* node) {
    if (!node || node->world_ != this) return;
    if (node->parent_) {
        Log::Warning("Only a root node can live across scene loads: '" + node->name() + "'");
        return;
    }
    for (auto it = sceneRoots_.begin(); it != sceneRoots_.end(); ++it) {
        if (it->get() == node) {
            // Ownership moves between the lists while the node stays at the same address, so
            // pointers to it remain good and its components see no lifecycle call. The erase
            // invalidates the iterator, hence the return straight after.
            persistentRoots_.push_back(std::move(*it));
            sceneRoots_.erase(it);
            Changed();
            return;
        }
    }
}

bool World::IsPersistent(const Node* node) const {
    // The lists hold roots, so a node deeper in a tree is judged by its topmost ancestor.
    if (!node) return false;
    while (node && node->parent_) node = node->parent_;
    return std::any_of(persistentRoots_.begin(), persistentRoots_.end(),
                       [&](const std::unique_ptr<Node>& r) { return r.get() == node; });
}

namespace {
// Children come before their parent, so a parent's OnDestroy runs after those of its whole
// subtree. Timers and tweens are dropped after OnDestroy, which also catches any that OnDestroy
// itself set up.
void DestroyComponents(Node* node) {
    for (auto& child : node->children()) DestroyComponents(child.get());
    for (auto& c : node->components()) {
        if (c->awoken()) c->OnDestroy();
        Timers::ForgetOwner(c.get());
        TweenManager::ForgetTarget(c.get());
    }
    TweenManager::ForgetTarget(node);
}
}  // namespace

void World::UnloadSceneRoots() {
    for (auto& root : sceneRoots_) MarkDestroyed(root.get());
    // Every root is marked before the first OnDestroy, so lookups made there skip the whole old
    // scene. The list is moved out because OnDestroy may create roots: those go into sceneRoots_
    // and cannot disturb the walk. The old nodes are freed when `roots` goes out of scope.
    auto roots = std::move(sceneRoots_);
    sceneRoots_.clear();
    Changed();
    for (auto& root : roots) DestroyComponents(root.get());
    // Anything pending in the old scene is freed with it.
    pendingDestroy_.clear();
    pendingComponentDestroy_.clear();
}

void World::Clear() {
    // Whatever ends with the world (a test, the game), what it saved is on disk afterwards.
    SaveWriter::Flush();
    UnloadSceneRoots();
    auto roots = std::move(persistentRoots_);
    persistentRoots_.clear();
    Changed();
    for (auto& root : roots) MarkDestroyed(root.get());
    for (auto& root : roots) DestroyComponents(root.get());
    // The nodes are freed before the tweens, timers and input are cleared, so nothing a destructor
    // leaves there survives.
    roots.clear();
    pendingDestroy_.clear();
    pendingComponentDestroy_.clear();
    TweenManager::Clear();
    Timers::Clear();
    Input::Clear();
    Time::Reset();
    SceneManager::Reset();
}

void World::OnComponentAttached(Component* c) {
    if (c->awoken_ || c->destroyed_) return;
    RunAwake(c);
}

void World::RunAwake(Component* c) {
    // Set before Awake, so that attaching the component again from inside Awake returns early in
    // OnComponentAttached. The conditions for OnEnable are tested after Awake because Awake may
    // disable or destroy its own component.
    c->awoken_ = true;
    Changed();
    c->Awake();
    if (!c->destroyed_ && c->enabled_ && c->node_ && c->node_->activeInHierarchy()) c->OnEnable();
}

// Lists a parent's components before those of its children, which gives the order of Start and
// Update. An inactive or destroyed node cuts off its whole subtree.
void World::CollectActive(Node* node, std::vector<Component*>& out) const {
    if (!node->activeSelf_ || node->destroyed_) return;
    for (auto& c : node->components_)
        if (c->enabled_ && !c->destroyed_ && c->awoken_) out.push_back(c.get());
    for (auto& child : node->children_) CollectActive(child.get(), out);
}

void World::RefreshActive() {
    // The recorded count starts at 0 and changeCount_ at 1, so the first call builds the list.
    if (activeBuiltAt_ == changeCount_) return;
    active_.clear();
    ForEachRoot([&](Node* root) { CollectActive(root, active_); });
    activeBuiltAt_ = changeCount_;
}

void World::StartPending() {
    // Only a change can bring a component that has not started yet.
    if (startsScannedAt_ == changeCount_) return;
    RefreshActive();
    // Recorded before any Start runs. If the count is 7 here and a Start raises it to 8, the next
    // frame sees 7 against 8 and scans again, which is how components added by a Start get theirs.
    startsScannedAt_ = changeCount_;
    // Start may change the tree; active_ stays as it is until the next refresh.
    for (Component* c : active_) {
        if (c->started_ || c->destroyed_) continue;
        c->started_ = true;
        c->Start();
    }
}

void World::UpdateComponents() {
    RefreshActive();
    const std::uint64_t builtAt = changeCount_;
    // Components added or disabled during this pass are checked again before each call.
    for (Component* c : active_) {
        // The refreshed list can hold components that a Start has just added. They have not
        // started, so they wait for the next frame's StartPending before their first Update.
        if (c->destroyed_ || !c->started_) continue;
        // While nothing has changed, the list is known to be right and the walk up the tree is
        // spared.
        if (changeCount_ != builtAt && !c->isActiveAndEnabled()) continue;
        c->Update();
    }
}

void World::FlushDestroyed() {
    // Destroying can destroy more (OnDestroy of a manager may remove other nodes).
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        // Taken out of the member list because OnDestroy may queue more; those wait for the next
        // round of the outer loop.
        auto components = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (Component* c : components) {
            Node* owner = c->node_;
            if (c->awoken_) c->OnDestroy();
            TweenManager::ForgetTarget(c);
            Changed();
            if (owner && !owner->destroyed_)
                std::erase_if(owner->components_,
                              [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        auto nodes = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        // Only the topmost destroyed nodes are freed; their subtrees go with them. Decide
        // which those are before freeing anything.
        std::vector<Node*>& tops = topsScratch_;
        tops.clear();
        for (Node* n : nodes) {
            bool ancestorDestroyed = false;
            // If A and its descendant B are both queued, B has a destroyed ancestor and is left
            // out. Freeing A frees B too, so B must not be detached on its own afterwards.
            for (Node* p = n->parent_; p; p = p->parent_) ancestorDestroyed |= p->destroyed_;
            if (!ancestorDestroyed && std::find(tops.begin(), tops.end(), n) == tops.end()) tops.push_back(n);
        }
        for (Node* n : tops) {
            // OnDestroy runs while the node still hangs in its tree, so it can reach its parent
            // and children. `owned` then frees the subtree at the end of each pass.
            DestroyComponents(n);
            std::unique_ptr<Node> owned = n->DetachFromParent();
            Changed();
        }
    }
}

// The order matters: Start comes before a component's first Update, and freeing comes after
// updates, timers and tweens, all of which may still hold pointers to what was destroyed in this
// frame.
void World::Frame(double deltaTime) {
    Time::BeginFrame(deltaTime);
    SceneManager::Update();
    StartPending();
    UpdateComponents();
    Timers::Update(deltaTime);
    TweenManager::Update(deltaTime);
    FlushDestroyed();
    Input::EndFrame();
}

}  // namespace dw
