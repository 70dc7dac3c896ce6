// The world: the roots of the active scene, the nodes that live on across scene loads, the
// component lifecycle and the one frame loop that drives everything else.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/node.h"

namespace dw {

class World {
  public:
    // The application's one world.
    static World& Get();

    // Creates a root node of the active scene.
    Node* CreateRoot(std::string name);
    // Takes a node (for instance a fresh template copy) as a root of the active scene.
    Node* AddRoot(std::unique_ptr<Node> node);
    // Roots in order: the active scene's first, then those that live across scene loads.
    std::vector<Node*> Roots() const;
    // Calls f on each root in the order of Roots(), without building a list; stops early
    // when f returns true. f must not add or remove roots.
    template <class F>
    void ForEachRoot(F&& f) const {
        for (auto* roots : {&sceneRoots_, &persistentRoots_})
            for (auto& r : *roots) {
                if (r->destroyed_) continue;
                if constexpr (std::is_same_v<decltype(f(r.get())), bool>) {
                    if (f(r.get())) return;
                } else {
                    f(r.get());
                }
            }
    }
    // A node by hierarchy path from the roots ("AllLevel/Map_1/Floor_1_3"), or null. Where
    // siblings share a name, each is tried in order until the whole path matches.
    Node* FindByPath(std::string_view path) const;
    // The first node of that name anywhere, in depth-first order, or null.
    Node* FindByName(std::string_view name) const;

    // Destruction is deferred to the end of the frame: the node stops taking part at once
    // (no more Start or Update), its components get OnDestroy and memory is freed later.
    void Destroy(Node* node);
    void Destroy(Component* component);
    // Keeps a root node (and its subtree) alive when the scene changes.
    void DontDestroyOnLoad(Node* node);
    bool IsPersistent(const Node* node) const;

    // Destroys every root of the active scene now; persistent roots stay.
    void UnloadSceneRoots();
    // Destroys everything, persistent roots included, and resets tweens and timers.
    void Clear();

    // One frame: pending Starts, Updates, delayed calls and routines, tweens, destruction.
    void Frame(double deltaTime);

    // Takes a node as a scene root; wasActive says whether it was active before the move.
    void AdoptRoot(std::unique_ptr<Node> node, bool wasActive);

    // Called by Node when a subtree joins this world or changes its active state.
    void OnComponentAttached(Component* component);

    // Counts every change that can alter which components run or in what order: nodes and
    // components added, removed, moved, enabled or disabled. Caches built from the tree
    // (the list of running components, the main camera) are valid while it stays the same.
    std::uint64_t changeCount() const { return changeCount_; }
    void Changed() { ++changeCount_; }

  private:
    World() = default;
    friend class Node;

    void RunAwake(Component* c);
    void StartPending();
    void UpdateComponents();
    void FlushDestroyed();
    void MarkDestroyed(Node* node);
    void CollectActive(Node* node, std::vector<Component*>& out) const;
    // Rebuilds active_ when the tree changed since it was built.
    void RefreshActive();

    std::vector<std::unique_ptr<Node>> sceneRoots_;
    std::vector<std::unique_ptr<Node>> persistentRoots_;
    std::vector<Node*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    std::vector<Node*> topsScratch_;
    // The running components in tree order, rebuilt only after a change.
    std::vector<Component*> active_;
    std::uint64_t changeCount_ = 1;
    std::uint64_t activeBuiltAt_ = 0;
    std::uint64_t startsScannedAt_ = 0;
};

}  // namespace dw
