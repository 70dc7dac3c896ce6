// The display on every screen shape, and its novice hint overlays.
#include <gtest/gtest.h>

#include <functional>

#include "engine/frame_clock.h"
#include "engine/ui/ui.h"
#include "game/screens/hud_layout.h"
#include "game/screens/menu_manager.h"
#include "game/screens/novice_guide.h"
#include "world_fixture.h"

namespace dw::testing {
namespace {

// Builds the display without a level and measures its nodes as rectangles in screen pixels, with y
// growing from the bottom edge. The rectangles follow Screen::SetSize at once, so no frame is
// needed between a new size and a measurement.
class HudShapesTest : public WorldFixture {
  protected:
    // The screen size outlives a test, so it is put back for whichever test runs next.
    void TearDown() override {
        Screen::SetSize(1280, 720);
        WorldFixture::TearDown();
    }
    MenuManager* Hud() {
        MenuManager* menu = BuildHud();
        Frames(1);
        return menu;
    }
    static UiRect OnScreen(Node* n) { return n->GetComponent<RectTransform>()->ScreenRect(); }
    // A gap on one axis is enough, and touching edges count as apart: a rectangle from 0 to 10
    // does not overlap one that starts at 10.
    static bool Apart(const UiRect& a, const UiRect& b) {
        return a.x >= b.x + b.width || b.x >= a.x + a.width || a.y >= b.y + b.height || b.y >= a.y + a.height;
    }
    // Half a pixel of slack on every side absorbs rounding in the scaled layout.
    static void ExpectOnScreen(Node* n, int w, int h) {
        const UiRect r = OnScreen(n);
        EXPECT_GE(r.x, -0.5f) << n->name();
        EXPECT_GE(r.y, -0.5f) << n->name();
        EXPECT_LE(r.x + r.width, w + 0.5f) << n->name();
        EXPECT_LE(r.y + r.height, h + 0.5f) << n->name();
    }
};

TEST_F(HudShapesTest, EveryShapeFromFourThirdsToUltraWideSquareAndPortraitKeepsTheControlsApart) {
    struct Shape {
        int w, h;
        bool landscape;
    };
    const Shape shapes[] = {{1024, 768, true},  {1600, 1200, true}, {2048, 1536, true}, {1920, 1080, true},
                            {1280, 720, true},  {1560, 720, true},  {2340, 1080, true}, {2400, 1080, true},
                            {2520, 1080, true}, {3440, 1440, true}, {720, 720, false},  {1000, 1000, false},
                            {720, 1280, false}, {1080, 2400, false}};
    MenuManager* menu = Hud();
    Node* handle = menu->playerMoveHandle;
    const char* const movePaths[] = {"Direction/Top",   "Direction/Down", "Direction/Left",
                                     "Direction/Right", "Handle/Revoke",  "Handle/Reset"};
    const char* const screenButtons[] = {hud_paths::kBagButton, hud_paths::kStoryButton,
                                         hud_paths::kSkinButton, hud_paths::kSettingsButton};
    // The display starts in the left-hand layout, so that pass must come first. The right-hand
    // mode is switched on once and then holds for all the shapes of the second pass.
    for (bool rightHand : {false, true}) {
        if (rightHand) menu->OnRightHandMode();
        for (const Shape& s : shapes) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + (rightHand ? " right hand" : ""));
            Screen::SetSize(s.w, s.h);
            // One home button, four screen buttons and six move buttons make 11 controls.
            // Comparing each with those before it covers all 55 pairs once.
            std::vector<Node*> controls{menu->homeBtn};
            for (const char* p : screenButtons) controls.push_back(menu->node()->Find(p));
            for (const char* p : movePaths) controls.push_back(handle->Find(p));
            for (size_t i = 0; i < controls.size(); ++i) {
                ExpectOnScreen(controls[i], s.w, s.h);
                for (size_t j = 0; j < i; ++j)
                    EXPECT_TRUE(Apart(OnScreen(controls[i]), OnScreen(controls[j])))
                        << controls[i]->name() << " overlaps " << controls[j]->name();
            }
            EXPECT_TRUE(Apart(OnScreen(handle->Find("Direction")), OnScreen(handle->Find("Handle"))));
            ExpectOnScreen(menu->mainBtn, s.w, s.h);
            ExpectOnScreen(menu->resetAdLoading, s.w, s.h);
            for (Node* tip : {menu->bagTip, menu->storyTip, menu->skinTip}) ExpectOnScreen(tip, s.w, s.h);
            // The hint overlays start at the third child of the handle. Their first child is what
            // gets measured, not the overlay node itself.
            for (int k = 2; k < handle->childCount(); ++k)
                ExpectOnScreen(handle->GetChild(k)->GetChild(0), s.w, s.h);

            // The pad and the action group keep to the bottom corners of their hand.
            const UiRect pad = OnScreen(handle->Find("Direction"));
            const UiRect actions = OnScreen(handle->Find("Handle"));
            // The corner margin follows the shorter side, so it suits wide and tall screens alike:
            // 0.12 × 1080 = 129.6 pixels at 1920 × 1080.
            const float edge = 0.12f * std::min(s.w, s.h);
            const UiRect& left = rightHand ? actions : pad;
            const UiRect& right = rightHand ? pad : actions;
            EXPECT_LE(left.x, edge);
            EXPECT_GE(right.x + right.width, s.w - edge);
            EXPECT_LE(pad.y, edge);
            // Landscape screens scale by their height, so a control is the same share of it.
            if (s.landscape) {
                // The button is 190 units high on a layout 1080 high, so at 1280 × 720 it should
                // measure 720 × 190 / 1080 = 126.7 pixels.
                EXPECT_NEAR(OnScreen(handle->Find("Handle/Revoke")).height, s.h * 190.0f / 1080.0f, 1.0f);
            }
        }
    }
}

TEST_F(HudShapesTest, EveryPanelOpensWhollyOnScreenFromFourThirdsToUltraWideAndInAPortraitWindow) {
    const std::pair<int, int> shapes[] = {{1024, 768}, {1280, 720}, {2340, 1080}, {3440, 1440},
                                          {720, 720},  {720, 1280}, {1080, 2400}};
    // Each panel where it stands once open: the screens spring to scale 1, the box panels
    // slide to the middle.
    const char* const panels[] = {"BagScreen/Content", "BagScreen/MakeDone/Content", "StoryList/Content",
                                  "SkinList/Content",  "SettingsList/Content",       "BoxTip",
                                  "GetBoxItem/Content"};
    MenuManager* menu = Hud();
    for (const char* path : panels) {
        Node* panel = menu->node()->Find(path);
        ASSERT_NE(panel, nullptr) << path;
        // A scale on any node between the panel and the display's root shrinks the measured
        // rectangle, so the whole chain is set to 1. This gives the open pose without waiting for
        // a tween.
        for (Node* n = panel; n != menu->node(); n = n->parent()) n->SetLocalScale(Vec3(1.0f));
        for (Node* slid : {menu->boxTip->node(), menu->getBoxItem->node()})
            slid->GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(0));
        for (auto [w, h] : shapes) {
            SCOPED_TRACE(std::string(path) + " at " + std::to_string(w) + "x" + std::to_string(h));
            Screen::SetSize(w, h);
            ExpectOnScreen(panel, w, h);
            // Not only inside: clear of the edge by a margin a thumb can see.
            const UiRect r = OnScreen(panel);
            // Takes the smaller of the left and right gaps and asks for one hundredth of the
            // shorter side, 7.2 pixels at 1280 × 720. Top and bottom are held by the check above.
            EXPECT_GE(std::min(r.x, w - r.x - r.width), 0.01f * std::min(w, h));
        }
    }
    // The reward's backdrop keeps every tap off the world on any shape.
    for (auto [w, h] : shapes) {
        Screen::SetSize(w, h);
        // The reward's node still stands in the middle, where the loop above put it. At its usual
        // rest it would lie below the screen and cover nothing.
        const UiRect r = OnScreen(menu->getBoxItem->node());
        EXPECT_NEAR(r.width, w, 1.0f) << w << "x" << h;
        EXPECT_NEAR(r.height, h, 1.0f) << w << "x" << h;
    }
}

TEST_F(HudShapesTest, TheBoxPanelsRestWhollyBelowEveryShapeOfScreenBeforeAndAfterTheirSlide) {
    const std::pair<int, int> shapes[] = {{1280, 720}, {1024, 768}, {3440, 1440},
                                          {720, 720},  {720, 1280}, {1080, 2400}};
    MenuManager* menu = Hud();
    // Pairs each panel with its own calls to open and close, so that both go through the same
    // timeline below.
    struct Panel {
        const char* name;
        Node* node;
        std::function<void()> open, close;
    };
    const Panel panels[] = {
        {"box panel", menu->boxTip->node(), [menu] { menu->OpenUsedBox(); }, [menu] { menu->CloseBoxTip(); }},
        {"reward", menu->getBoxItem->node(), [menu] { menu->GetBoxItemList(); },
         [menu] { menu->CloseGetBoxItemList(); }},
    };
    // The same two panels are opened again on every shape without being rebuilt, so their resting
    // place has to follow the new size.
    for (auto [w, h] : shapes) {
        Screen::SetSize(w, h);
        for (const Panel& panel : panels) {
            SCOPED_TRACE(std::string(panel.name) + " at " + std::to_string(w) + "x" + std::to_string(h));
            // Height of the panel's top edge above the bottom of the screen; zero or less means
            // that nothing of it shows. It is measured anew at every call because the panel moves
            // between the checks.
            auto top = [&] {
                const UiRect r = OnScreen(panel.node);
                return r.y + r.height;
            };
            panel.open();
            ASSERT_TRUE(panel.node->activeSelf());
            // No frame has run since the panel was opened, so this catches one that flashes up in
            // place before its slide begins.
            EXPECT_LE(top(), 0.5f) << "shown at its rest, below the bottom edge";
            Frames(30);
            EXPECT_GT(top(), 0.5f * h) << "slid up into place";
            panel.close();
            // The slide takes 24 frames, and one more makes sure it has ended. The panel must
            // still be active here and inactive ten frames later, so hiding comes after the slide
            // and does not cut it short.
            Frames(25);  // the 0.4 s slide back
            ASSERT_TRUE(panel.node->activeSelf()) << "hidden only a little later";
            EXPECT_LE(top(), 0.5f) << "back at its rest, out of sight";
            Frames(10);
            EXPECT_FALSE(panel.node->activeSelf());
        }
    }
}

TEST_F(HudShapesTest, NoviceHintsShowInTurnEachHidingTheOneBeforeAndHideNoviceHidesTheLast) {
    MenuManager* menu = Hud();
    Node* handle = menu->playerMoveHandle;
    // The loop below reaches child 4: the hints are children 2, 3 and 4, after the two groups of
    // controls.
    ASSERT_GE(handle->childCount(), 5);
    auto* guide = menu->guidePanel->GetComponent<NoviceGuidePanel>();
    ASSERT_NE(guide, nullptr);

    menu->HideNovice();
    EXPECT_TRUE(handle->GetChild(1)->activeSelf()) << "before any hint the undo and reset stay";
    std::vector<int> steps;
    for (int shown : {2, 3, 4}) {
        SCOPED_TRACE(shown);
        menu->ShowNovice();
        for (int k = 2; k < handle->childCount(); ++k)
            EXPECT_EQ(handle->GetChild(k)->activeSelf(), k == shown);
        Frames(150);  // the step's delay
        // The step is read before the guide is hidden, and hiding it leaves it free for the next
        // request. Children 2, 3 and 4 go with steps 0, 1 and 2.
        steps.push_back(guide->currentStep);
        guide->Hide();
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(handle->GetChild(0)->activeSelf());
    EXPECT_TRUE(handle->GetChild(1)->activeSelf());
    menu->HideNovice();
    EXPECT_FALSE(handle->GetChild(4)->activeSelf());
    EXPECT_FALSE(menu->guidePanel->activeSelf());

    // Past the last step the requests leave the guide busy and nothing else is touched.
    for (int i = 0; i < 4; ++i) menu->ShowNovice();
    // The index counts requests, not hints shown: three in the loop and four here make 7, although
    // the hints have run out.
    EXPECT_EQ(menu->nowNoviceIndex, 7);
    EXPECT_TRUE(handle->GetChild(1)->activeSelf());
}

}  // namespace
}  // namespace dw::testing
