/*
 * Turns mouse and touch input into taps, slider moves and scroll drags. A press records the
 * control and drag handler under it in a map keyed by pointer id; moves look that entry up and
 * feed the handler, and a release removes it and decides whether it was a tap. Hit tests walk the
 * draw list backwards, so what is drawn last is hit first. The map is one static State, shared by
 * all callers and cleared by Reset.
 */
#include "engine/ui/event_system.h"

#include <climits>
#include <map>
#include <set>

#include "engine/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/world.h"

namespace dw {

namespace {

// The mouse shares the map with finger ids, so it takes a value at the far end of the int range to
// stay apart from them.
constexpr int kMousePointer = INT_MIN;

struct Pointer {
    Vec2 pressPosition{0.0f};
    // Compared with the control under the release, never followed: it may be gone by then.
    const Node* clickTarget = nullptr;
    // Followed only after checking it is still in the world.
    Component* dragHandler = nullptr;
    bool dragging = false;
};

struct State {
    std::map<int, Pointer> pointers;
};

State& S() {
    static State state;
    return state;
}

// A filter on the node or on any ancestor can veto the hit; destroyed or disabled filters have no
// say.
bool Refuses(const Node& node, Vec2 screenPoint) {
    for (const Node* n = &node; n; n = n->parent())
        for (auto& c : n->components()) {
            if (c->destroyed() || !c->enabled()) continue;
            if (auto* filter = dynamic_cast<const RaycastFilter*>(c.get()))
                if (!filter->IsRaycastLocationValid(screenPoint)) return true;
        }
    return false;
}

// The first enabled Button or Toggle at or above the node a pointer landed on.
Node* ClickHandler(Node* hit) {
    for (Node* n = hit; n; n = n->parent()) {
        if (const Button* b = n->GetComponent<Button>(); b && b->enabled()) return n;
        if (const Toggle* t = n->GetComponent<Toggle>(); t && t->enabled()) return n;
    }
    return nullptr;
}

// The nearest handler wins, so a slider inside a scroll list takes the drag from the list. On one
// node, the slider comes before the scroll list.
Component* DragHandler(Node* hit) {
    for (Node* n = hit; n; n = n->parent()) {
        if (Slider* s = n->GetComponent<Slider>(); s && s->enabled()) return s;
        if (ScrollRect* r = n->GetComponent<ScrollRect>(); r && r->enabled()) return r;
    }
    return nullptr;
}

bool PressControl(Node* n) {
    // An enabled button decides alone: if Press returns false, a toggle on the same node is not
    // tried.
    if (Button* b = n->GetComponent<Button>(); b && b->enabled()) return b->Press();
    if (Toggle* t = n->GetComponent<Toggle>(); t && t->enabled()) return t->Press();
    return false;
}

// Searches by comparing addresses and never reads through c, which may point to a component
// already freed. A destroyed node rules out its whole subtree.
bool InTree(const Node& n, const Component* c) {
    if (n.isDestroyed()) return false;
    for (auto& own : n.components())
        if (own.get() == c) return !own->destroyed();
    for (auto& child : n.children())
        if (InTree(*child, c)) return true;
    return false;
}

bool StillThere(const Component* c) {
    if (!c) return false;
    bool found = false;
    World::Get().ForEachRoot([&](Node* root) { return found = InTree(*root, c); });
    return found;
}

Node* TopNode(Vec2 screenPoint) {
    const std::vector<RaycastResult> hits = EventSystem::RaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front().node;
}

// A press on empty space is recorded too, with null handlers, and a new press replaces an old
// entry under the same id.
void PointerDown(int id, Vec2 position) {
    Node* top = TopNode(position);
    Pointer p;
    p.pressPosition = position;
    p.clickTarget = ClickHandler(top);
    p.dragHandler = DragHandler(top);
    S().pointers[id] = p;
    // A slider jumps to the point pressed.
    if (auto* slider = dynamic_cast<Slider*>(p.dragHandler)) slider->SetFromScreenPoint(position);
}

void PointerMove(int id, Vec2 position) {
    auto it = S().pointers.find(id);
    if (it == S().pointers.end()) return;
    Pointer& p = it->second;
    // Must come before the casts below, since dynamic_cast reads the object and the handler may
    // have been destroyed since the press.
    const bool alive = StillThere(p.dragHandler);
    // Once set, dragging stays set, even if the pointer returns to its start. A press at (100,
    // 100) moved to (106, 108) has gone exactly 10 pixels and counts as a drag.
    if (!p.dragging && glm::length(position - p.pressPosition) >= EventSystem::kDragThreshold) {
        p.dragging = true;
        if (auto* scroll = alive ? dynamic_cast<ScrollRect*>(p.dragHandler) : nullptr)
            scroll->BeginDrag(p.pressPosition);
    }
    if (!p.dragging || !alive) return;
    if (auto* scroll = dynamic_cast<ScrollRect*>(p.dragHandler)) scroll->Drag(position);
    if (auto* slider = dynamic_cast<Slider*>(p.dragHandler)) slider->SetFromScreenPoint(position);
}

void PointerUp(int id, Vec2 position) {
    auto it = S().pointers.find(id);
    if (it == S().pointers.end()) return;
    // Copied because erasing the entry ends the original's life. Erasing before the press also
    // means a repeated release for this id finds nothing and returns.
    const Pointer p = it->second;
    S().pointers.erase(it);
    bool scrolled = false;
    if (auto* scroll = StillThere(p.dragHandler) ? dynamic_cast<ScrollRect*>(p.dragHandler) : nullptr) {
        scrolled = p.dragging;
        scroll->EndDrag();
    }
    // Only a drag on a scroll list cancels the tap; any other movement still taps if it ends over
    // the control it began on.
    if (scrolled || !p.clickTarget) return;
    Node* handler = ClickHandler(TopNode(position));
    if (handler && handler == p.clickTarget) PressControl(handler);
}

}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPoint) {
    const std::vector<UiDrawItem> items = CollectUiDrawList();
    std::vector<RaycastResult> hits;
    // Graphics that fail a test are skipped, not treated as blockers, so the point falls through
    // to what lies beneath.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        Graphic* g = it->graphic;
        if (!it->blocksRaycasts || !g->raycastTarget) continue;
        if (it->clip && !it->clip->Contains(screenPoint)) continue;
        if (!QuadContains(it->screenCorners, screenPoint)) continue;
        const std::optional<Vec2> uv = QuadFractions(it->screenCorners, screenPoint);
        // The shape test needs the point as fractions of the quad; where none can be computed, the
        // quad test alone decides.
        if (uv && !g->ShapeContains(*uv)) continue;
        if (Refuses(*g->node(), screenPoint)) continue;
        hits.push_back({g, g->node(), it->canvas});
    }
    return hits;
}

bool EventSystem::IsPointerOverUI(Vec2 screenPoint) {
    return !RaycastAll(screenPoint).empty();
}

bool EventSystem::IsPointerOverUI() {
    // While there are touches the mouse position is ignored, even if no finger is over a widget.
    if (Input::touchCount() > 0) {
        for (int i = 0; i < Input::touchCount(); ++i)
            if (IsPointerOverUI(Input::GetTouch(i).position)) return true;
        return false;
    }
    return IsPointerOverUI(Input::mousePosition());
}

Node* EventSystem::Tap(Vec2 screenPoint) {
    Node* handler = ClickHandler(TopNode(screenPoint));
    return handler && PressControl(handler) ? handler : nullptr;
}

bool EventSystem::TapNode(Node* node) {
    if (!node || node->isDestroyed() || !node->activeInHierarchy()) return false;
    return PressControl(node);
}

void EventSystem::Update() {
    State& s = S();
    const Vec2 mouse = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) PointerDown(kMousePointer, mouse);
    // Moving on the release frame too lets the final position count towards the drag threshold
    // before PointerUp decides on a tap. The order down, move, up also handles a press and release
    // within one frame.
    if (Input::GetMouseButton(0) || Input::GetMouseButtonUp(0)) PointerMove(kMousePointer, mouse);
    if (Input::GetMouseButtonUp(0)) PointerUp(kMousePointer, mouse);

    std::set<int> fingers;
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        fingers.insert(t.fingerId);
        switch (t.phase) {
            case TouchPhase::Began:
                PointerDown(t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                PointerMove(t.fingerId, t.position);
                break;
            case TouchPhase::Ended:
                // A quick swipe may cross the threshold only in its last report; without this move
                // it would end as a tap on a list entry.
                PointerMove(t.fingerId, t.position);
                PointerUp(t.fingerId, t.position);
                break;
        }
    }
    // A finger that vanished without ending is no tap.
    std::erase_if(s.pointers, [&](const auto& entry) {
        // The mouse is never among the fingers, so without this exception its press would be
        // dropped on every update.
        return entry.first != kMousePointer && fingers.count(entry.first) == 0;
    });
}

void EventSystem::Reset() {
    S() = State{};
}

void EventSystemComponent::Update() {
    EventSystem::Update();
}

}  // namespace dw
