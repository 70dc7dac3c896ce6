/*
 * Drives the UI event system from end to end: builds small canvases of buttons, toggles, sliders
 * and scroll lists in the global World, taps them by screen position or by node, and checks what
 * was hit and what fired. Buttons made by the fixture append their names to one shared click list,
 * so its content and order show which widget reacted. EventSystem::Tap and TapNode act at once,
 * without a frame. The press, drag and slider tests instead add an EventSystemComponent, change
 * the Input state and run a World frame for it to be handled. World, Screen, Input and the static
 * hooks outlive a test, so whatever a test changes there has to be put back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/frame_clock.h"
#include "engine/input.h"
#include "engine/template.h"
#include "engine/ui/ui.h"
#include "engine/world.h"

namespace dw {
namespace {

constexpr double kDt = 1.0 / 60.0;

// Screen 1920 × 1080 against the 1920 × 1080 reference: one canvas unit per pixel, and a
// widget anchored at the bottom-left corner sits at its anchored position in pixels.
class UiEventTest : public ::testing::Test {
  protected:
    void SetUp() override { Screen::SetSize(1920, 1080); }
    // Undoes the global state that the tests share. It leaves Input and the default
    // world-to-screen projection alone, so a test that sets either has to reset it in its own last
    // lines.
    void TearDown() override {
        World::Get().Clear();
        EventSystem::Reset();
        Image::SetAlphaLookup(nullptr);
        Screen::SetSize(1280, 720);
    }

    static Node* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        Node* n = World::Get().CreateRoot(name);
        n->AddComponent<RectTransform>();
        n->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return n;
    }

    // An image whose bottom-left corner is at `at` (pixels), `size` big.
    static Node* Panel(Node* parent, const std::string& name, Vec2 at, Vec2 size) {
        Node* n = parent->CreateChild(name);
        auto* rt = n->AddComponent<RectTransform>();
        // With both anchors and the pivot at zero, the anchored position is the offset from the
        // parent's bottom-left corner to this node's. Nested panels therefore add up: a child at
        // (0, 0) in a panel at (100, 100) starts at pixel (100, 100).
        rt->anchorMin = rt->anchorMax = rt->pivot = Vec2(0.0f);
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        n->AddComponent<Image>();
        return n;
    }

    // A button that records its clicks under its name.
    Node* MakeButton(Node* parent, const std::string& name, Vec2 at, Vec2 size = {200, 100}) {
        Node* n = Panel(parent, name, at, size);
        // The name is captured by copy because the listener outlives this call. Capturing the
        // fixture is fine since TearDown clears the World, and the listeners with it, while the
        // fixture still exists.
        n->AddComponent<Button>()->onClick.AddListener([this, name] { clicks.push_back(name); });
        return n;
    }

    static void Frame() { World::Get().Frame(kDt); }

    std::vector<std::string> clicks;
};

TEST_F(UiEventTest, LaterSiblingDrawsOnTopAndTakesTheTap) {
    Node* canvas = MakeCanvas("Hud");
    Node* a = MakeButton(canvas, "A", {100, 100});
    Node* b = MakeButton(canvas, "B", {200, 150});

    // A covers x 100 to 300 and y 100 to 200, B covers x 200 to 400 and y 150 to 250. The point
    // (250, 175) is the middle of their overlap, so both must be reported.
    const std::vector<RaycastResult> hits = EventSystem::RaycastAll({250, 175});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].node, b) << "topmost first";
    EXPECT_EQ(hits[1].node, a);

    EXPECT_EQ(EventSystem::Tap({250, 175}), b) << "where they overlap";
    EXPECT_EQ(EventSystem::Tap({120, 120}), a) << "where only A is";
    EXPECT_EQ(EventSystem::Tap({1000, 1000}), nullptr) << "on nothing";
    EXPECT_EQ(clicks, (std::vector<std::string>{"B", "A"}));

    // Index 0 makes B the first child, so A now comes later and wins the same point without either
    // rectangle moving.
    b->SetSiblingIndex(0);
    EXPECT_EQ(EventSystem::Tap({250, 175}), a) << "reordered: A is now the later sibling";
}

TEST_F(UiEventTest, CanvasSortingOrderDecidesBetweenCanvases) {
    // Each case gives the sorting orders of two canvases, created in that order, and the button
    // expected to win where they overlap.
    struct Case {
        int firstOrder, secondOrder;
        std::string winner;
    };
    const std::vector<Case> cases = {
        {5, 0, "First"},
        {0, 5, "Second"},
        {0, 0, "Second"},  // equal: the later canvas draws on top
        {-3, -4, "First"},
    };
    for (const Case& c : cases) {
        clicks.clear();
        MakeButton(MakeCanvas("C1", c.firstOrder), "First", {100, 100});
        MakeButton(MakeCanvas("C2", c.secondOrder), "Second", {150, 120});
        // First spans (100, 100) to (300, 200) and Second (150, 120) to (350, 220). The tap is
        // inside both, so only the canvas order can decide.
        EventSystem::Tap({200, 150});
        EXPECT_EQ(clicks, std::vector<std::string>{c.winner})
            << "orders " << c.firstOrder << " and " << c.secondOrder;
        // Without this the canvases of earlier cases would stay in the World and compete for the
        // next tap.
        World::Get().Clear();
    }
}

TEST_F(UiEventTest, ScreenCanvasesCoverWorldCanvases) {
    // Projects a world position by dropping z, so world units on the sign are pixels and its
    // button can be tapped at known coordinates.
    Canvas::SetDefaultWorldToScreen([](const Vec3& p) { return Vec2(p.x, p.y); });
    Node* sign = World::Get().CreateRoot("Sign");
    sign->AddComponent<RectTransform>()->sizeDelta = {1920, 1080};
    auto* world = sign->AddComponent<Canvas>();
    world->renderMode = Canvas::RenderMode::WorldSpace;
    // Far above the Hud canvas's 0, so the Hud can only win if the render mode is compared before
    // the sorting order.
    world->sortingOrder = 100;
    sign->SetLocalPosition({960, 540, 0});
    MakeButton(sign, "WorldButton", {0, 0}, {1920, 1080});
    MakeButton(MakeCanvas("Hud"), "HudButton", {100, 100});

    EventSystem::Tap({150, 150});
    // Outside HudButton, which ends at (300, 200). This tap shows that the world button can be hit
    // at all, and so that the first tap went to the Hud by priority.
    EventSystem::Tap({1500, 900});
    EXPECT_EQ(clicks, (std::vector<std::string>{"HudButton", "WorldButton"}));
    // TearDown does not reset the projection, and it would otherwise carry over into later tests.
    Canvas::SetDefaultWorldToScreen(nullptr);
}

TEST_F(UiEventTest, WhatTheHitTestSkipsLetsTheTapThroughToTheButtonBelow) {
    struct Case {
        std::string name;
        // Receives the top button after the scene is built. Its parent is the plain Holder node
        // and its grandparent the Front canvas, so a case can act on any of the three levels.
        std::function<void(Node* top)> change;
        std::string reached;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](Node*) {}, "Top"},
        {"inactive node", [](Node* top) { top->SetActive(false); }, "Bottom"},
        {"inactive parent", [](Node* top) { top->parent()->SetActive(false); }, "Bottom"},
        {"not a raycast target", [](Node* top) { top->GetComponent<Image>()->raycastTarget = false; },
         "Bottom"},
        {"graphic disabled", [](Node* top) { top->GetComponent<Image>()->SetEnabled(false); }, "Bottom"},
        {"group above lets raycasts through",
         [](Node* top) { top->parent()->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, "Bottom"},
        {"transparent group still blocks",
         [](Node* top) { top->parent()->AddComponent<CanvasGroup>()->alpha = 0; }, "Top"},
        {"group that ignores its parents",
         [](Node* top) {
             // The holder's group alone would let the tap through, as an earlier case shows. The
             // button's own group cuts that inheritance, so the button blocks again.
             top->parent()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
             top->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
         },
         "Top"},
        {"clipped away by a mask",
         [](Node* top) {
             // The holder keeps the button where it was but shows only its first 120 × 120.
             auto* holder = top->parent()->AddComponent<RectTransform>();
             // Puts the holder at the canvas's bottom-left corner, so the button still starts at
             // (100, 100). The mask shows x and y from 0 to 120 only, which leaves the tap at
             // (150, 150) inside the button but outside the visible part.
             holder->anchorMin = holder->anchorMax = holder->pivot = Vec2(0.0f);
             holder->sizeDelta = {120, 120};
             top->parent()->AddComponent<RectMask>();
         },
         "Bottom"},
        {"disabled canvas",
         [](Node* top) { top->parent()->parent()->GetComponent<Canvas>()->SetEnabled(false); }, "Bottom"},
    };
    for (const Case& c : cases) {
        clicks.clear();
        MakeButton(MakeCanvas("Back"), "Bottom", {100, 100});
        // Sorting order 1 against Back's 0 puts Top over Bottom. Both buttons have the same
        // rectangle, so the tap reaches Bottom only when Top is skipped.
        Node* front = MakeCanvas("Front", 1);
        Node* holder = front->CreateChild("Holder");
        Node* top = MakeButton(holder, "Top", {100, 100});
        c.change(top);
        EventSystem::Tap({150, 150});
        EXPECT_EQ(clicks, std::vector<std::string>{c.reached}) << c.name;
        World::Get().Clear();
    }
}

// The counterpart of the skipping test: here the top graphic is still hit, so it uses up the tap
// even though it has nothing to press. Tap then returns null instead of trying the widget
// underneath.
TEST_F(UiEventTest, WidgetThatCannotBeUsedSwallowsTheTap) {
    struct Case {
        std::string name;
        std::function<void(Node* top)> change;
    };
    // The last case removes only the Button. The Image stays behind as a raycast target, and that
    // is enough to block.
    const std::vector<Case> cases = {
        {"button not interactable", [](Node* top) { top->GetComponent<Button>()->interactable = false; }},
        {"group above not interactable",
         [](Node* top) { top->parent()->AddComponent<CanvasGroup>()->interactable = false; }},
        {"a plain panel on top", [](Node* top) { top->RemoveComponent(top->GetComponent<Button>()); }},
    };
    for (const Case& c : cases) {
        clicks.clear();
        Node* canvas = MakeCanvas("Hud");
        MakeButton(canvas, "Bottom", {100, 100});
        Node* top = MakeButton(canvas->CreateChild("Holder"), "Top", {100, 100});
        c.change(top);
        Frame();  // lets a removed component go
        EXPECT_EQ(EventSystem::Tap({150, 150}), nullptr) << c.name;
        EXPECT_TRUE(clicks.empty()) << c.name << ": neither the widget nor the one below fires";
        World::Get().Clear();
    }
}

TEST_F(UiEventTest, TapOnALabelPressesTheButtonAboveIt) {
    Node* button = MakeButton(MakeCanvas("Hud"), "Play", {100, 100});
    Node* label = Panel(button, "Label", {0, 0}, {200, 100});
    // Panel gives every node an Image. It is swapped for a Text so that the label's text is the
    // graphic being hit.
    label->RemoveComponent(label->GetComponent<Image>());
    label->AddComponent<Text>()->text = "Play";
    EXPECT_EQ(EventSystem::RaycastAll({150, 150}).front().node, label);
    // The hit is the label, but Tap returns the node that handled it: the search for a control
    // goes up from the hit node to its ancestors.
    EXPECT_EQ(EventSystem::Tap({150, 150}), button);
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
}

TEST_F(UiEventTest, AlphaThresholdLetsTapsThroughTheClearPartOfASprite) {
    Node* canvas = MakeCanvas("Hud");
    MakeButton(canvas, "Below", {0, 0}, {400, 100});
    Node* round = MakeButton(canvas, "Round", {0, 0}, {400, 100});
    auto* image = round->GetComponent<Image>();
    image->sprite = "half";
    image->alphaHitThreshold = 0.5f;
    // The sprite is clear on its left half.
    Image::SetAlphaLookup([](std::string_view sprite, Vec2 uv) -> std::optional<float> {
        // No value means that nothing is known about the sprite, which is different from an alpha
        // of 0. The last part of the test relies on that difference.
        if (sprite != "half") return std::nullopt;
        return uv.x < 0.5f ? 0.0f : 1.0f;
    });
    // Both buttons are 400 wide, so x = 100 gives u = 0.25 and alpha 0, below the threshold of
    // 0.5, and the tap falls through to Below. At x = 300, u is 0.75 and alpha 1, so Round takes
    // it.
    EventSystem::Tap({100, 50});
    EventSystem::Tap({300, 50});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Below", "Round"}));

    clicks.clear();
    image->sprite = "unknown";
    // The same point that fell through before. The lookup now returns no value, so the threshold
    // is not applied and Round's whole rectangle counts.
    EventSystem::Tap({100, 50});
    EXPECT_EQ(clicks, std::vector<std::string>{"Round"}) << "a sprite without pixels is hit everywhere";
}

// A full-screen mask with a hole over one target: only the target can be tapped.
class HoleMask : public ComponentOf<HoleMask>, public RaycastFilter {
  public:
    // Not owned. While it is null the filter rejects every point, so the mask blocks nothing.
    RectTransform* hole = nullptr;
    // The answer is about the mask itself: true means that the mask is hit here, false that the
    // ray passes on to what lies below. Hence it is true outside the hole and false inside.
    bool IsRaycastLocationValid(Vec2 screenPoint) const override {
        return hole && !hole->ContainsScreenPoint(screenPoint);
    }
};

TEST_F(UiEventTest, RaycastFilterOpensAHoleInAGraphic) {
    Node* canvas = MakeCanvas("Hud");
    Node* target = MakeButton(canvas, "Target", {100, 100});
    MakeButton(canvas, "Other", {800, 100});
    Node* mask = Panel(canvas, "Mask", {0, 0}, {1920, 1080});
    auto* filter = mask->AddComponent<HoleMask>();

    EventSystem::Tap({150, 150});
    // Other covers x 800 to 1000, so this point is on a button under the full-screen mask and,
    // later, outside the hole.
    EventSystem::Tap({850, 150});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Target", "Other"}))
        << "no hole target: every tap goes through";

    clicks.clear();
    filter->hole = target->GetComponent<RectTransform>();
    EventSystem::Tap({150, 150});
    EventSystem::Tap({850, 150});
    EXPECT_EQ(clicks, std::vector<std::string>{"Target"}) << "the mask catches the tap outside the hole";
    // A graphic that only blocks still counts as UI, although the tap there pressed nothing.
    EXPECT_TRUE(EventSystem::IsPointerOverUI({850, 150}));
}

TEST_F(UiEventTest, TogglesInAGroupKeepOneOn) {
    Node* canvas = MakeCanvas("Settings");
    auto* group = canvas->AddComponent<ToggleGroup>();
    std::vector<std::string> changes;
    std::vector<Toggle*> toggles;
    const std::vector<std::string> names = {"Chinese", "English", "Arabic"};
    for (size_t i = 0; i < names.size(); ++i) {
        // The toggles start at x = 100, 400 and 700 and are 200 wide, so the taps below at x = 450
        // and x = 750 land on the second and the third.
        Node* n = Panel(canvas, names[i], {100.0f + 300.0f * float(i), 100}, {200, 100});
        auto* t = n->AddComponent<Toggle>();
        t->graphic = Panel(n, "Checkmark", {0, 0}, {20, 20})->GetComponent<Image>();
        t->SetGroup(group);
        t->onValueChanged.AddListener(
            [&changes, name = names[i]](bool on) { changes.push_back(name + (on ? " on" : " off")); });
        toggles.push_back(t);
    }
    // The group picks its default toggle during a frame, not when the toggles join, so this has to
    // run before the first check.
    Frame();
    EXPECT_TRUE(toggles[0]->isOn()) << "a group that may not be all off turns its first toggle on";
    changes.clear();

    EXPECT_EQ(EventSystem::Tap({450, 150}), toggles[1]->node());
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->isOn());
    // The order matters to listeners: the old toggle reports off before the new one reports on.
    EXPECT_EQ(changes, (std::vector<std::string>{"Chinese off", "English on"}));
    EXPECT_FALSE(toggles[0]->graphic->enabled()) << "the check mark follows";
    EXPECT_TRUE(toggles[1]->graphic->enabled());

    changes.clear();
    EventSystem::Tap({450, 150});
    EXPECT_TRUE(toggles[1]->isOn()) << "the last toggle on stays on";
    EXPECT_TRUE(changes.empty());

    // Only the callbacks are suppressed. The group rule still applies, so English goes off
    // silently and Arabic is the single active toggle.
    toggles[2]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{toggles[2]});
    EXPECT_TRUE(changes.empty()) << "without notify nobody hears";

    group->allowSwitchOff = true;
    EventSystem::Tap({750, 150});
    EXPECT_FALSE(group->AnyTogglesOn()) << "switching off allowed";
    EXPECT_EQ(changes, std::vector<std::string>{"Arabic off"});

    // A toggle on its own just flips.
    Node* lone = Panel(canvas, "Music", {100, 500}, {100, 100});
    auto* music = lone->AddComponent<Toggle>();
    EXPECT_TRUE(EventSystem::TapNode(lone));
    EXPECT_TRUE(music->isOn());
    EXPECT_TRUE(EventSystem::TapNode(lone));
    EXPECT_FALSE(music->isOn());
}

// SetGroup stores a reference to another component, so a copy is right only if that reference is
// redirected to the group inside the same copy. Otherwise all copies would share one choice.
TEST_F(UiEventTest, TemplateCopiesOfAToggleGroupKeepToThemselves) {
    Template list("LanguageList");
    auto* group = list.root()->AddComponent<ToggleGroup>();
    for (const char* name : {"A", "B"})
        list.root()->CreateChild(name)->AddComponent<Toggle>()->SetGroup(group);

    Node* first = list.Instantiate(nullptr);
    Node* second = list.Instantiate(nullptr);
    auto* firstGroup = first->GetComponent<ToggleGroup>();
    // Stops the test here on a wrong count, since the next check indexes the first toggle.
    ASSERT_EQ(firstGroup->toggles().size(), 2u);
    EXPECT_EQ(firstGroup->toggles()[0]->node()->parent(), first)
        << "the copy's toggles join the copy's group";
    EXPECT_EQ(second->Find("A")->GetComponent<Toggle>()->group(), second->GetComponent<ToggleGroup>());
    // If the copies had joined this group too, it would hold 6 toggles: its own 2 and 2 from each
    // copy.
    EXPECT_EQ(group->toggles().size(), 2u) << "the template's group keeps only its own";

    // The order is deliberate: in a shared group, turning on A in the second copy would switch off
    // B in the first.
    first->Find("B")->GetComponent<Toggle>()->SetIsOn(true);
    second->Find("A")->GetComponent<Toggle>()->SetIsOn(true);
    EXPECT_TRUE(first->Find("B")->GetComponent<Toggle>()->isOn())
        << "another copy's choice does not reach it";
}

TEST_F(UiEventTest, PointerIsOverUIOnlyAboveAWidget) {
    MakeButton(MakeCanvas("Hud"), "Pad", {100, 100});
    Input::MoveMouse({150, 150});
    EXPECT_TRUE(EventSystem::IsPointerOverUI());
    Input::MoveMouse({900, 700});
    EXPECT_FALSE(EventSystem::IsPointerOverUI());

    // While fingers are down they count, not the mouse.
    Input::SetTouches({Touch{0, {150, 150}, {0, 0}, TouchPhase::Began}});
    EXPECT_TRUE(EventSystem::IsPointerOverUI()) << "a finger resting on the pad";
    // The mouse is moved back over the pad while the finger is away from it, so the false result
    // below can only come from the finger. The check before it had the two the other way round.
    Input::MoveMouse({150, 150});
    Input::SetTouches({Touch{0, {900, 700}, {5, 0}, TouchPhase::Moved}});
    EXPECT_FALSE(EventSystem::IsPointerOverUI()) << "a finger dragging over the world";
    Input::Clear();
}

// TapNode addresses a node directly and does no hit test, so the control's own state decides and
// not what is drawn over it. It returns whether the control was pressed.
TEST_F(UiEventTest, TapNodePressesOnlyWhatCanBePressed) {
    struct Case {
        std::string name;
        std::function<void(Node*)> change;
        bool pressed;
    };
    const std::vector<Case> cases = {
        {"a button", [](Node*) {}, true},
        {"inactive", [](Node* n) { n->SetActive(false); }, false},
        {"not interactable", [](Node* n) { n->GetComponent<Button>()->interactable = false; }, false},
        {"button disabled", [](Node* n) { n->GetComponent<Button>()->SetEnabled(false); }, false},
        {"behind another widget",
         [](Node* n) {
             // A later sibling over the whole screen. A tap by position would stop at this panel,
             // while TapNode still presses the button.
             Panel(n->parent(), "Cover", {0, 0}, {1920, 1080});
         },
         true},
    };
    for (const Case& c : cases) {
        clicks.clear();
        Node* n = MakeButton(MakeCanvas("Hud"), "Revoke", {100, 100});
        c.change(n);
        EXPECT_EQ(EventSystem::TapNode(n), c.pressed) << c.name;
        EXPECT_EQ(clicks.size(), c.pressed ? 1u : 0u) << c.name;
        World::Get().Clear();
    }
    EXPECT_FALSE(EventSystem::TapNode(MakeCanvas("Hud"))) << "no control on the node";
    EXPECT_FALSE(EventSystem::TapNode(nullptr));
}

TEST_F(UiEventTest, MousePressAndReleaseOverTheSameButtonIsATap) {
    // This component turns the Input state into presses and releases during World frames. The
    // other tests call EventSystem directly and do without it.
    World::Get().CreateRoot("EventSystem")->AddComponent<EventSystemComponent>();
    Node* canvas = MakeCanvas("Hud");
    MakeButton(canvas, "Left", {100, 100});
    MakeButton(canvas, "Right", {400, 100});
    // Input only records the change; the frame run straight after it delivers it. Press and
    // release therefore fall into separate frames.
    auto press = [](Vec2 at) {
        Input::MoveMouse(at);
        Input::PressMouseButton(0);
        World::Get().Frame(kDt);
    };
    auto release = [](Vec2 at) {
        Input::MoveMouse(at);
        Input::ReleaseMouseButton(0);
        World::Get().Frame(kDt);
    };

    press({150, 150});
    EXPECT_TRUE(clicks.empty()) << "nothing happens on the press";
    // Five pixels from the press and still on Left, so it remains a tap.
    release({155, 150});
    EXPECT_EQ(clicks, std::vector<std::string>{"Left"});

    clicks.clear();
    press({150, 150});
    release({450, 150});
    EXPECT_TRUE(clicks.empty()) << "pressed on one button, released on another";

    // Press and release within one frame (a script's click).
    Input::MoveMouse({450, 150});
    // Both changes are made before any frame runs, so the button is already up again when the
    // frame looks. The press must still be noticed.
    Input::PressMouseButton(0);
    Input::ReleaseMouseButton(0);
    World::Get().Frame(kDt);
    EXPECT_EQ(clicks, std::vector<std::string>{"Right"});

    // A finger works the same way.
    clicks.clear();
    // Both touches carry 3 as their first value, which ties the press and the release to one
    // finger across the two frames.
    Input::SetTouches({Touch{3, {150, 150}, {0, 0}, TouchPhase::Began}});
    World::Get().Frame(kDt);
    Input::SetTouches({Touch{3, {152, 150}, {2, 0}, TouchPhase::Ended}});
    World::Get().Frame(kDt);
    EXPECT_EQ(clicks, std::vector<std::string>{"Left"});
    Input::Clear();
}

TEST_F(UiEventTest, DraggingAScrollListMovesItsContentWithinBoundsAndIsNoTap) {
    World::Get().CreateRoot("EventSystem")->AddComponent<EventSystemComponent>();
    Node* canvas = MakeCanvas("Hud");
    // A 400 × 100 viewport showing part of a 1000 × 100 row of buttons.
    Node* view = Panel(canvas, "Viewport", {100, 100}, {400, 100});
    view->AddComponent<RectMask>();
    auto* scroll = view->AddComponent<ScrollRect>();
    // Limits scrolling to x, so the 10 pixels of upward movement in the first drag must have no
    // effect.
    scroll->vertical = false;
    Node* content = view->CreateChild("Content");
    auto* contentRect = content->AddComponent<RectTransform>();
    contentRect->anchorMin = contentRect->anchorMax = contentRect->pivot = Vec2(0.0f);
    contentRect->sizeDelta = {1000, 100};
    scroll->content = contentRect;
    for (int i = 0; i < 5; ++i) MakeButton(content, "Item" + std::to_string(i), {200.0f * float(i), 0});

    EXPECT_EQ(scroll->normalizedPosition(), Vec2(0.0f));
    // Item2 starts at 400 in the content and so spans x 500 to 700 on screen, while the viewport
    // ends at 500.
    EXPECT_EQ(EventSystem::Tap({650, 150}), nullptr) << "Item2 lies beyond the viewport, clipped away";

    // Takes three frames: press, move halfway, then reach the end and release. The middle frame
    // gives the drag movement while the button is held, before the release arrives.
    auto drag = [](Vec2 from, Vec2 to) {
        Input::MoveMouse(from);
        Input::PressMouseButton(0);
        World::Get().Frame(kDt);
        Input::MoveMouse((from + to) * 0.5f);
        World::Get().Frame(kDt);
        Input::MoveMouse(to);
        Input::ReleaseMouseButton(0);
        World::Get().Frame(kDt);
    };
    // The content follows the pointer, so Item1 is under it at both ends: 450 - 100 = 350 in the
    // content at the press, and 150 - 100 + 300 = 350 at the release. Only recognising the drag
    // prevents a click.
    drag({450, 150}, {150, 160});
    EXPECT_TRUE(clicks.empty()) << "a drag is no tap";
    EXPECT_EQ(contentRect->anchoredPosition, Vec2(-300, 0)) << "follows the pointer along x only";
    // The content is 1000 wide and the viewport 400, which leaves 600 to scroll. Having moved 300,
    // it is halfway.
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-5f);
    // With the content shifted by -300, x = 450 is 450 - 100 + 300 = 650 in the content, inside
    // Item3's 600 to 800.
    EXPECT_EQ(EventSystem::Tap({450, 150}), content->Find("Item3"));

    // Asks for another 2150 to the left, far past the end. The position is held at 400 - 1000 =
    // -600, where the content's right edge meets the viewport's.
    drag({150, 150}, {-2000, 150});
    EXPECT_EQ(contentRect->anchoredPosition, Vec2(-600, 0)) << "stops at the content's right edge";
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1.0f, 1e-5f);

    scroll->SetHorizontalNormalizedPosition(0.0f);
    EXPECT_EQ(contentRect->anchoredPosition, Vec2(0, 0));

    // The tap on Item3 above was recorded and has to be dropped before the next check.
    clicks.clear();
    Input::MoveMouse({150, 150});
    Input::PressMouseButton(0);
    World::Get().Frame(kDt);
    Input::MoveMouse({155, 150});  // under the drag threshold
    Input::ReleaseMouseButton(0);
    World::Get().Frame(kDt);
    EXPECT_EQ(clicks, std::vector<std::string>{"Item0"}) << "a small wobble is still a tap";
    Input::Clear();
}

TEST_F(UiEventTest, SliderTakesTheValueUnderThePointer) {
    World::Get().CreateRoot("EventSystem")->AddComponent<EventSystemComponent>();
    Node* canvas = MakeCanvas("Loading");
    Node* bar = Panel(canvas, "Progress", {100, 100}, {1000, 50});
    auto* slider = bar->AddComponent<Slider>();
    // The size is zero, so the width of the fill comes from its anchors alone, which the slider
    // moves.
    auto* fill = Panel(bar, "Fill", {0, 0}, {0, 0})->GetComponent<RectTransform>();
    slider->fillRect = fill;
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });

    slider->SetValue(1.02f);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f) << "held within the range";
    EXPECT_EQ(fill->anchorMax, Vec2(1, 1)) << "the fill spans the bar";

    // The bar runs from x = 100 to 1100, so the value is (350 - 100) / 1000 = 0.25. The press sets
    // it at once, without waiting for a release.
    Input::MoveMouse({350, 120});
    Input::PressMouseButton(0);
    World::Get().Frame(kDt);
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    Input::MoveMouse({850, 120});
    World::Get().Frame(kDt);
    EXPECT_FLOAT_EQ(slider->value(), 0.75f) << "dragging moves it along";
    Input::ReleaseMouseButton(0);
    World::Get().Frame(kDt);
    // The first entry is the limited value and not the 1.02 passed in. The release adds none,
    // because the pointer had not moved since 0.75.
    EXPECT_EQ(values, (std::vector<float>{1.0f, 0.25f, 0.75f}));
    EXPECT_NEAR(fill->ScreenRect().width, 750.0f, 1e-3f);

    slider->SetValueWithoutNotify(0.5f);
    // The value changed to 0.5, but the listener was not called, so the count is still 3.
    EXPECT_EQ(values.size(), 3u);
    Input::Clear();
}

}  // namespace
}  // namespace dw
