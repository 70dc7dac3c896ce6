/*
 * Checks where UI rectangles land on the screen, whether taps reach them, and how tweens move and
 * fade them. The tests hang small node trees under a canvas, and those on layout compare the
 * resulting rectangles with values worked out by hand. World, screen size, default projection and
 * event system are global, so the fixture resets them after each test. The tween tests advance
 * time themselves in fixed steps, which turns a duration into an exact number of frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/frame_clock.h"
#include "engine/log.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui.h"
#include "engine/world.h"

namespace dw {
namespace {

// Fixed step of the tween tests: 0.35 s is 21 frames and 0.5 s is 30.
constexpr double kDt = 1.0 / 60.0;

class UiLayoutTest : public ::testing::Test {
  protected:
    // Undoes the global state a test may have changed. Without this, a projection or screen size
    // set by one test would shift the rectangles of the next.
    void TearDown() override {
        World::Get().Clear();
        Screen::SetSize(1280, 720);
        Canvas::SetDefaultWorldToScreen(nullptr);
        EventSystem::Reset();
    }

    static Canvas* ScreenCanvas(const std::string& name = "Canvas") {
        Node* n = World::Get().CreateRoot(name);
        n->AddComponent<RectTransform>();
        return n->AddComponent<Canvas>();
    }

    // Filled by position in the tables below, so the order of these fields matters: all five have
    // the same type and a swap would still compile.
    struct Placed {
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };

    // Sets the five layout fields directly and leaves the node's own position, rotation and scale
    // alone, so a test can change those separately.
    static RectTransform* Rect(Node* parent, const std::string& name, const Placed& p) {
        Node* n = parent->CreateChild(name);
        auto* rt = n->AddComponent<RectTransform>();
        rt->anchorMin = p.anchorMin;
        rt->anchorMax = p.anchorMax;
        rt->pivot = p.pivot;
        rt->anchoredPosition = p.anchoredPosition;
        rt->sizeDelta = p.sizeDelta;
        return rt;
    }

    // The tolerance is a hundredth of a pixel, enough for float rounding in factors such as 2/3.
    // All four sides are checked even if one fails, and the label tells which case it was.
    static void ExpectRect(const UiRect& got, const UiRect& want, const std::string& what) {
        EXPECT_NEAR(got.x, want.x, 0.01f) << what;
        EXPECT_NEAR(got.y, want.y, 0.01f) << what;
        EXPECT_NEAR(got.width, want.width, 0.01f) << what;
        EXPECT_NEAR(got.height, want.height, 0.01f) << what;
    }
};

// The factor blends the width ratio and the height ratio to a 1920 x 1080 reference, with match 0
// taking the width alone and match 1 the height alone. For 2400 x 1080 the ratios are 1.25 and 1,
// and half-way in log space gives sqrt(1.25), about 1.118, not the plain average 1.125.
TEST_F(UiLayoutTest, ScaleFactorFollowsTheScreenAgainstTheReferenceResolution) {
    struct Case {
        int w, h;
        float match;
        float want;
    };
    const std::vector<Case> cases = {
        {1920, 1080, 0.5f, 1.0f},
        {1280, 720, 0.5f, 2.0f / 3.0f},
        // A 20:9 phone: half-way (in log space) between the width's 1.25 and the height's 1.
        {2400, 1080, 0.5f, std::sqrt(1.25f)},
        {2400, 1080, 0.0f, 1.25f},
        {2400, 1080, 1.0f, 1.0f},
        {3840, 2160, 0.5f, 2.0f},
    };
    // One canvas serves all the cases, so its factor and size must follow each change of screen
    // size and match value.
    Canvas* canvas = ScreenCanvas();
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        canvas->matchWidthOrHeight = c.match;
        const std::string what =
            std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match);
        EXPECT_NEAR(canvas->scaleFactor(), c.want, 1e-5f) << what;
        // Canvas size times factor must give back the pixels: at 2400 x 1080 with match 0 the
        // canvas is 1920 x 864 units, and 1.25 times that is the screen again.
        EXPECT_NEAR(canvas->size().x * canvas->scaleFactor(), static_cast<float>(c.w), 0.01f)
            << what << ": the canvas covers the screen";
        EXPECT_NEAR(canvas->size().y * canvas->scaleFactor(), static_cast<float>(c.h), 0.01f) << what;
    }
}

// Anchors are fractions of the parent, while offsets and sizes are canvas units that grow with s.
// Where the two anchors differ on an axis, sizeDelta is added to the stretched length instead of
// being the length itself.
TEST_F(UiLayoutTest, AnchoredRectanglesLandOnTheScreenAtTwoScreenSizes) {
    struct Case {
        std::string name;
        Placed placed;
        // The expected screen rectangle from the screen size W × H and the scale factor s.
        UiRect (*want)(float W, float H, float s);
    };
    const std::vector<Case> cases = {
        {"bottom-left corner button",
         {{0, 0}, {0, 0}, {0, 0}, {100, 50}, {200, 100}},
         [](float, float, float s) {
             return UiRect{100 * s, 50 * s, 200 * s, 100 * s};
         }},
        {"top-right corner button",
         {{1, 1}, {1, 1}, {1, 1}, {-20, -20}, {100, 80}},
         [](float W, float H, float s) {
             // The top-right pivot sits 20 units in from the corner, so the left edge is 20 + 100
             // units from the right side and the bottom edge 20 + 80 units from the top.
             return UiRect{W - 120 * s, H - 100 * s, 100 * s, 80 * s};
         }},
        {"centred panel below the middle",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -100}, {300, 100}},
         [](float W, float H, float s) {
             // The centre is 100 units below the middle and the panel is 100 high, which puts its
             // bottom edge 150 below.
             return UiRect{W / 2 - 150 * s, H / 2 - 150 * s, 300 * s, 100 * s};
         }},
        {"full-screen backdrop with a margin",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -60}},
         [](float W, float H, float s) {
             // A negative sizeDelta shrinks the stretched rectangle, and the central pivot splits
             // the loss evenly: 40 units of width become 20 on either side.
             return UiRect{20 * s, 30 * s, W - 40 * s, H - 60 * s};
         }},
        {"bar stretched along the bottom",
         {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 120}},
         [](float W, float, float s) {
             return UiRect{0, 10 * s, W, 120 * s};
         }},
        {"column stretched up the right edge, pivot outside",
         {{1, 0}, {1, 1}, {0, 0.5f}, {-150, 0}, {100, -200}},
         [](float W, float H, float s) {
             // The pivot is on the left edge, so the column starts 150 units in from the right and
             // ends 50 units in. Its height loses 200 units, 100 at either end.
             return UiRect{W - 150 * s, 100 * s, 100 * s, H - 200 * s};
         }},
    };
    Canvas* canvas = ScreenCanvas();
    std::vector<RectTransform*> rects;
    // Built once, in table order, so that index i pairs a rectangle with its case and the second
    // screen size tests a new layout of existing widgets.
    for (const Case& c : cases) rects.push_back(Rect(canvas->node(), c.name, c.placed));

    for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
        Screen::SetSize(w, h);
        const float s = canvas->scaleFactor();
        for (size_t i = 0; i < cases.size(); ++i)
            ExpectRect(rects[i]->ScreenRect(), cases[i].want(float(w), float(h), s),
                       cases[i].name + " on " + std::to_string(w) + "x" + std::to_string(h));
    }
}

// Rect() is measured in the parent's space from the parent's pivot, while ScreenRect() goes
// through the scale and rotation of the ancestors.
TEST_F(UiLayoutTest, ChildrenFollowTheirParentsScaleAndRotationAboutThePivot) {
    Screen::SetSize(1920, 1080);  // scale factor 1, canvas origin at the screen centre (960, 540)
    Canvas* canvas = ScreenCanvas();
    RectTransform* panel =
        Rect(canvas->node(), "Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}});
    RectTransform* corner = Rect(panel->node(), "Corner", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 50}});
    // The panel spans -200 to 200 by -100 to 100 about its central pivot, so a 100 x 50 child in
    // its top-right corner starts at (100, 50).
    ExpectRect(corner->Rect(), {100, 50, 100, 50}, "in the panel's space: its top-right corner");

    panel->node()->SetLocalScale({2, 2, 1});
    ExpectRect(corner->Rect(), {100, 50, 100, 50}, "the panel's scale does not change its own space");
    ExpectRect(corner->ScreenRect(), {960 + 200, 540 + 100, 200, 100}, "on screen the scale doubles it");
    EXPECT_EQ(corner->GetCanvas(), canvas);

    // A bar turned a quarter about its centre stands upright.
    RectTransform* bar =
        Rect(canvas->node(), "Bar", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 20}});
    bar->node()->SetLocalEulerAngles({0, 0, 90});
    // The bar was 910 to 1010 wide and 530 to 550 high; turned about (960, 540) it spans 950 to
    // 970 and 490 to 590. The hit test below has to use the turned shape.
    ExpectRect(bar->ScreenRect(), {950, 490, 20, 100}, "rotated 90 degrees");
    EXPECT_TRUE(bar->ContainsScreenPoint({960, 585}));
    EXPECT_FALSE(bar->ContainsScreenPoint({1005, 540})) << "where the bar was before it turned";

    // A node without a RectTransform fills its parent.
    Node* group = panel->node()->CreateChild("Group");
    RectTransform* inner = Rect(group, "Inner", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}});
    // The panel is still scaled by two, so its corner at (-200, -100) lands 400 and 200 pixels
    // from the centre and the 10-unit child measures 20.
    ExpectRect(inner->ScreenRect(), {960 - 400, 540 - 200, 20, 20}, "at the panel's bottom-left corner");
}

TEST_F(UiLayoutTest, NodeLocalPositionDoesNotMoveAWidget) {
    Screen::SetSize(1920, 1080);
    Canvas* canvas = ScreenCanvas();
    RectTransform* r = Rect(canvas->node(), "R", {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50}});
    // Set after the layout fields, so an implementation that added the node's position would move
    // the rectangle to 510.
    r->node()->SetLocalPosition({500, 500, 0});
    ExpectRect(r->ScreenRect(), {10, 10, 50, 50}, "the anchors place it");
}

TEST_F(UiLayoutTest, WorldCanvasReachesTheScreenThroughItsProjection) {
    // A pad sign: a 2 × 1 world-unit canvas at (1, 2, 0), made of 200 × 100 canvas units.
    Node* pad = World::Get().CreateRoot("Pad");
    Node* canvasNode = pad->CreateChild("Canvas");
    canvasNode->SetLocalPosition({1, 2, 0});
    // 200 x 100 units at 0.01 make 2 x 1 world units, spanning x 0 to 2 and y 1.5 to 2.5 around
    // the node.
    canvasNode->SetLocalScale(Vec3(0.01f));
    auto* canvasRect = canvasNode->AddComponent<RectTransform>();
    canvasRect->sizeDelta = {200, 100};
    auto* canvas = canvasNode->AddComponent<Canvas>();
    canvas->renderMode = Canvas::RenderMode::WorldSpace;
    RectTransform* button =
        Rect(canvasNode, "SwitchBtn", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
    button->node()->AddComponent<Image>();
    int clicks = 0;
    button->node()->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });

    // Corner 0 is the bottom left and corner 2 the one diagonally opposite. The 100-unit button is
    // one world unit wide, centred on (1, 2).
    const UiWorldCorners world = button->WorldCorners();
    EXPECT_TRUE(NearlyEqual(world[0], {0.5f, 1.5f, 0})) << "bottom-left in the world";
    EXPECT_TRUE(NearlyEqual(world[2], {1.5f, 2.5f, 0})) << "top-right in the world";

    // Swallows whatever is logged while the canvas has no projection; the sink is taken away again
    // before the rest of the test.
    Log::SetSink([](std::string_view, std::string_view) {});
    EXPECT_EQ(EventSystem::Tap({740, 560}), nullptr) << "no projection yet: the sign is not on screen";
    EXPECT_FALSE(EventSystem::IsPointerOverUI({740, 560}));
    Log::SetSink(nullptr);

    // 100 pixels per world unit, the world origin at the screen centre.
    Canvas::SetDefaultWorldToScreen([](const Vec3& p) { return Vec2(640 + p.x * 100, 360 + p.y * 100); });
    // The world corner (0.5, 1.5) maps to (640 + 50, 360 + 150), and one world unit is 100 pixels.
    // The tap at (740, 560) is therefore the button's centre.
    ExpectRect(button->ScreenRect(), {690, 510, 100, 100}, "through the global projection");
    EXPECT_EQ(EventSystem::Tap({740, 560}), button->node());
    EXPECT_EQ(EventSystem::Tap({640, 360}), nullptr) << "beside the sign";
    // Three taps were made, but only the one that hit may call the listener.
    EXPECT_EQ(clicks, 1);

    // A canvas's own projection wins over the global one.
    canvas->worldToScreen = [](const Vec3& p) { return Vec2(p.x * 10, p.y * 10); };
    ExpectRect(button->ScreenRect(), {5, 15, 10, 10}, "through the canvas's projection");
}

TEST_F(UiLayoutTest, AnchoredPositionTweensReachTheirValueAndStopWithTheirRectangle) {
    Canvas* canvas = ScreenCanvas();
    RectTransform* r =
        Rect(canvas->node(), "SwitchBtn", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 0}, {120, 120}});
    auto frames = [](int n) {
        for (int i = 0; i < n; ++i) World::Get().Frame(kDt);
    };

    bool done = false;
    DoAnchorPosY(r, 100.0f, 0.35)->SetEase(Ease::Linear)->OnComplete([&] { done = true; });
    EXPECT_TRUE(TweenManager::IsTweening(r)) << "the rectangle is the tween's target";
    // After 20 of 21 frames the linear tween stands near 95.2, so neither the end value nor the
    // callback may have arrived.
    frames(20);
    EXPECT_LT(r->anchoredPosition.y, 100.0f);
    EXPECT_FALSE(done);
    frames(1);
    EXPECT_FLOAT_EQ(r->anchoredPosition.y, 100.0f) << "21 frames are 0.35 s";
    EXPECT_FLOAT_EQ(r->anchoredPosition.x, 30.0f) << "the other axis is left alone";
    EXPECT_TRUE(done);

    DoAnchorPos(r, {-50, 10}, 0.5)->SetEase(Ease::Linear);
    frames(15);
    // The tween starts from where the last one ended, (30, 100), and 15 of its 30 frames bring it
    // midway to (-50, 10).
    EXPECT_NEAR(r->anchoredPosition.x, -10.0f, 1e-3f) << "half-way";
    EXPECT_NEAR(r->anchoredPosition.y, 55.0f, 1e-3f);
    frames(15);
    EXPECT_EQ(r->anchoredPosition, Vec2(-50, 10));

    // Endless loops never complete on their own, so only the destruction of the target can end
    // this tween.
    DoAnchorPosX(r, 0.0f, 1.0)->SetLoops(-1, LoopType::Yoyo);
    frames(2);
    World::Get().Destroy(r->node());
    frames(1);
    EXPECT_FALSE(TweenManager::IsTweening(r)) << "a destroyed rectangle takes its tweens with it";
    // These frames run with the rectangle gone; a tween left behind would write to a dead
    // component here.
    frames(5);
}

TEST_F(UiLayoutTest, GraphicAndGroupFadesDriveTheirAlpha) {
    Canvas* canvas = ScreenCanvas();
    auto* image = canvas->node()->CreateChild("Bg")->AddComponent<Image>();
    image->color = {1, 1, 1, 0};
    // The group sits on the canvas node, the image's parent, so its alpha reaches the image by
    // inheritance.
    auto* group = canvas->node()->AddComponent<CanvasGroup>();
    DoFade(image, 1.0f, 0.5)->SetEase(Ease::Linear);
    DoFade(group, 0.0f, 0.5)->SetEase(Ease::Linear);
    for (int i = 0; i < 15; ++i) World::Get().Frame(kDt);
    EXPECT_NEAR(image->color.w, 0.5f, 1e-4f);
    EXPECT_NEAR(CanvasGroup::AlphaOf(*image->node()), 0.5f, 1e-4f);
    const std::vector<UiDrawItem> drawn = CollectUiDrawList();
    ASSERT_EQ(drawn.size(), 1u);
    // Half-way, the image has risen to 0.5 and the group has fallen to 0.5, so the draw list must
    // carry 0.5 x 0.5.
    EXPECT_NEAR(drawn[0].alpha, 0.25f, 1e-4f) << "the platform draws the product";
}

}  // namespace
}  // namespace dw
