/*
 * Drives the step-by-step guide and checks when a step starts, how the cut-out in its mask moves,
 * which taps get past the mask and what ends it. Most tests build a small scene with Make, ask for
 * a step with ExcuteStep, let simulated frames pass with Seconds, then read the mask's material or
 * tap the screen. The last two build the game's whole display with BuildHud and feed the guide
 * through Report. Time moves only when a test runs frames, so every delay has to be waited out
 * before its result can be checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/frame_clock.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "game/collection/story_manager.h"
#include "game/persistence/data.h"
#include "game/screens/guide_controller.h"
#include "game/screens/hud_layout.h"
#include "game/screens/language_manager.h"
#include "game/screens/menu_manager.h"
#include "game/screens/novice_guide.h"
#include "game/screens/novice_guide_layout.h"
#include "game/screens/ui_kit.h"
#include "world_fixture.h"

namespace dw::testing {
namespace {

// A canvas of one unit per pixel centred on the 1280x720 screen, a button to highlight at
// (200, 100) from the centre (100 by 50), another one elsewhere, and the guide over both.
struct Options {
    // Each flag leaves out one thing the mask needs, so that its failure can be tested alone;
    // steps is the number of Step children.
    bool image = true;
    bool materials = true;
    int steps = 2;
};

// The scene is built by Make from the test body, not in a set-up method, because tests want
// different options and some build it more than once.
class NoviceGuideTest : public WorldFixture {
  protected:
    // Appends to steps and creates a new root, so a second call in one test must be preceded by
    // clearing both the world and steps.
    void Make(Options o = {}) {
        Screen::SetSize(1280, 720);
        Node* root = World::Get().CreateRoot("Canvas");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>()->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
        target = ui_kit::Place(root->CreateChild("Target"), ui_kit::kCentre, Vec2(200, 100), Vec2(100, 50));
        ui_kit::MakeButton(target->node(), Color(1.0f))->onClick.AddListener([this] { ++targetTaps; });
        Node* other = root->CreateChild("Other");
        ui_kit::Place(other, ui_kit::kCentre, Vec2(-300, -200), Vec2(100, 100));
        ui_kit::MakeButton(other, Color(1.0f))->onClick.AddListener([this] { ++otherTaps; });

        panelNode = root->CreateChild("Guide");
        // The guide starts hidden; ExcuteStep is what switches it on.
        panelNode->SetActive(false);
        ui_kit::Stretch(panelNode);
        if (o.image) ui_kit::Fill(panelNode, Color(0, 0, 0, 0.6f), true);
        panelNode->AddComponent<RectGuide>();
        panelNode->AddComponent<CircleGuide>();
        controller = panelNode->AddComponent<GuideController>();
        if (o.materials) {
            controller->rectMat = std::make_shared<UiMaterial>();
            controller->circleMat = std::make_shared<UiMaterial>();
        }
        // All steps highlight the same button and wait half a second. Only the event name tells
        // them apart: Event0 ends step 0, Event1 ends step 1.
        for (int i = 0; i < o.steps; ++i) {
            Node* n = panelNode->CreateChild("Step" + std::to_string(i));
            auto* step = n->AddComponent<Step>();
            step->EventName = "Event" + std::to_string(i);
            step->target = target;
            step->delayTime = 0.5f;
            step->guideController = controller;
            steps.push_back(step);
        }
        // The panel is not handed the steps. It has to find them itself, which the first test
        // checks through panel->steps.
        panel = panelNode->AddComponent<NoviceGuidePanel>();
    }
    void TearDown() override {
        // The fixture has a function named Screen too, but a name before :: is looked up only
        // among types and namespaces, so this still means the class.
        Screen::SetSize(1280, 720);
        // A static flag that would otherwise carry over into the next test.
        MenuManager::noviceWaiting = false;
        WorldFixture::TearDown();
    }
    // Runs whole frames at 60 per second, rounded to the nearest: 0.45 gives 27 frames, and 1.0 /
    // 60 gives exactly one.
    static void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(std::lround(s * 60)); ++i) World::Get().Frame(1.0 / 60.0);
    }
    // The mask has no material until a step has started, so call this only after that.
    UiMaterial& Mat() const { return *controller->mask->material; }
    // Screen points: the canvas centre is the screen's.
    static Vec2 Screen(Vec2 canvas) { return canvas + Vec2(640, 360); }
    bool Logged(const std::string& text) const {
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& l) { return l.find(text) != l.npos; });
    }

    RectTransform* target = nullptr;
    Node* panelNode = nullptr;
    GuideController* controller = nullptr;
    NoviceGuidePanel* panel = nullptr;
    std::vector<Step*> steps;
    int targetTaps = 0, otherTaps = 0;
};

TEST_F(NoviceGuideTest, AStepStartsAfterItsDelayAndASecondRequestMeanwhileIsIgnored) {
    Make();
    panel->ExcuteStep(0);
    EXPECT_TRUE(panelNode->activeSelf());
    EXPECT_EQ(NoviceGuidePanel::_instance, panel);
    ASSERT_EQ(panel->steps.size(), 2u);
    // Make never switches the step nodes off, so the panel has done it.
    EXPECT_FALSE(steps[0]->node()->activeSelf());
    EXPECT_FALSE(steps[1]->node()->activeSelf());
    EXPECT_TRUE(panel->isExcuting);

    panel->ExcuteStep(1);  // ignored: step 0 is still waiting
    // 27 frames fall short of the 30 that the delay takes; the 6 frames added below bring it to
    // 33.
    Seconds(0.45);
    EXPECT_FALSE(steps[0]->node()->activeSelf());
    EXPECT_EQ(controller->mask->material, nullptr);

    Seconds(0.1);
    EXPECT_TRUE(steps[0]->node()->activeSelf());
    EXPECT_FALSE(steps[1]->node()->activeSelf());
    EXPECT_FALSE(panel->isExcuting);
    EXPECT_EQ(panel->currentStep, 0);
    // An ASSERT, because Mat() dereferences the material in the lines that follow.
    ASSERT_EQ(controller->mask->material, controller->rectMat);
    const Vec4 c = Mat().GetVector("_Center");
    EXPECT_NEAR(c.x, 200.0f, 1e-3f);
    EXPECT_NEAR(c.y, 100.0f, 1e-3f);
    // The sliders are half extents: the 100 by 50 target gives 50 and 25, around its centre at
    // (200, 100).
    EXPECT_NEAR(Mat().GetFloat("_SliderX"), 50.0f, 1e-3f);
    EXPECT_NEAR(Mat().GetFloat("_SliderY"), 25.0f, 1e-3f);
}

TEST_F(NoviceGuideTest, OnlyTheCurrentStepsEventAdvancesAndTheLastOneFinishesInPlace) {
    Make();
    int finished = 0;
    panel->onFinshGuide.AddListener([&] { ++finished; });
    panel->ExcuteStep(0);
    Seconds(0.6);

    // Event1 belongs to a step that is not current and Other to none; neither may move the guide.
    panel->NextStep("Event1");
    panel->NextStep("Other");
    EXPECT_FALSE(panel->isExcuting);
    EXPECT_EQ(panel->currentStep, 0);
    EXPECT_TRUE(steps[0]->node()->activeSelf());

    panel->NextStep("Event0");
    // Between steps the mask opens to the whole screen.
    EXPECT_EQ(controller->target, nullptr);
    // Half the screen is 640 by 360, so a half extent of 2000 uncovers all of it even around a
    // centre at (200, 100).
    EXPECT_GE(Mat().GetFloat("_SliderX"), 2000.0f);
    EXPECT_FALSE(steps[0]->node()->activeSelf());
    // The next step waits out its own half second before it shows.
    Seconds(0.6);
    EXPECT_EQ(panel->currentStep, 1);
    EXPECT_TRUE(steps[1]->node()->activeSelf());

    // After the last step the guide only fires onFinshGuide. The panel, the step and the highlight
    // stay up, so hiding them is left to the listener.
    panel->NextStep("Event1");
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(panelNode->activeSelf());
    EXPECT_TRUE(steps[1]->node()->activeSelf());
    EXPECT_EQ(controller->target, target);
}

TEST_F(NoviceGuideTest, ARequestOutsideTheListLeavesThePanelBusy) {
    Make();
    // Only 0 and 1 exist. No step starts, so isExcuting is not cleared, and the later request for
    // step 0 is dropped just as a second request during a delay is.
    panel->ExcuteStep(5);
    Seconds(1.0);
    EXPECT_TRUE(panelNode->activeSelf());
    EXPECT_TRUE(panel->isExcuting);
    panel->ExcuteStep(0);
    Seconds(1.0);
    EXPECT_FALSE(steps[0]->node()->activeSelf());
}

TEST_F(NoviceGuideTest, TheCutOutShrinksFromItsScaleToTheTargetInItsTime) {
    struct Case {
        GuideType shape;
        const char* property;
        float full;
    };
    // The circle reaches the corners of the target: its radius is half the diagonal, about 55.9
    // for 100 by 50.
    const float diagonal = std::sqrt(50.0f * 50.0f + 25.0f * 25.0f);
    for (const Case& c :
         {Case{GuideType::Rect, "_SliderX", 50.0f}, Case{GuideType::Circle, "_Slider", diagonal}}) {
        // Each shape gets a fresh scene, so nothing of the first cut-out is left when the second
        // is measured.
        World::Get().Clear();
        steps.clear();
        Make();
        steps[0]->guideType = c.shape;
        steps[0]->scale = 2.0f;
        steps[0]->scaleTime = 1.0f;
        steps[0]->delayTime = 0.0f;
        panel->ExcuteStep(0);
        // With no delay, one frame is enough to start the step, and the cut-out is still near
        // twice its final size.
        Seconds(1.0 / 60);
        EXPECT_EQ(controller->mask->material,
                  c.shape == GuideType::Circle ? controller->circleMat : controller->rectMat);
        // For the rectangle the slider runs from 100 to 50 in 60 frames, about 0.83 a frame. The
        // tolerance of 2 therefore allows for a frame or two of offset.
        EXPECT_NEAR(Mat().GetFloat(c.property), 2.0f * c.full, c.full * 0.04f) << c.property;
        Seconds(0.5);
        EXPECT_NEAR(Mat().GetFloat(c.property), 1.5f * c.full, c.full * 0.04f) << c.property;
        Seconds(0.55);
        // After 1 + 30 + 33 = 64 frames the one-second shrink is over, and the value must rest on
        // the target size, not merely near it.
        EXPECT_FLOAT_EQ(Mat().GetFloat(c.property), c.full) << c.property;
    }
}

TEST_F(NoviceGuideTest, ASlowCutOutGlidesAndCarriesItsPointer) {
    Make({.steps = 1});
    Node* hand = steps[0]->node()->CreateChild("Hand");
    // targetPos is the transform the step moves along with the cut-out.
    steps[0]->targetPos = ui_kit::Place(hand, ui_kit::kCentre, Vec2(0, 0), Vec2(10, 10));
    steps[0]->translateType = TranslateType::Slow;
    steps[0]->transTime = 1.0f;
    steps[0]->delayTime = 0.0f;
    panel->ExcuteStep(0);
    Seconds(0.5);
    // The centre travels from 0 to 200 in 60 frames, so it is near 100 halfway. One frame is worth
    // 3.3 units, hence the tolerance of 4.
    EXPECT_NEAR(controller->Center().x, 100.0f, 4.0f);
    EXPECT_NEAR(hand->localPosition().x, controller->Center().x, 4.0f);
    Seconds(0.6);
    EXPECT_NEAR(controller->Center().x, 200.0f, 1e-3f);
    EXPECT_NEAR(controller->Center().y, 100.0f, 1e-3f);
    EXPECT_NEAR(hand->localPosition().y, 100.0f, 1e-3f);
}

TEST_F(NoviceGuideTest, OnlyTheHighlightedControlTakesTapsAndAnOpenMaskTakesNone) {
    Make();
    panel->ExcuteStep(0);
    // Shown but pointed at nothing yet: every tap goes through.
    EXPECT_NE(EventSystem::Tap(Screen(Vec2(-300, -200))), nullptr);
    EXPECT_EQ(otherTaps, 1);
    Seconds(0.6);

    // Now that the step has started, a tap outside the target hits nothing: null comes back and
    // the counter stands still.
    EXPECT_EQ(EventSystem::Tap(Screen(Vec2(-300, -200))), nullptr);
    EXPECT_EQ(otherTaps, 1);
    // Canvas point (200, 100) is screen point (840, 460), the middle of the target.
    EXPECT_EQ(EventSystem::Tap(Screen(Vec2(200, 100))), target->node());
    EXPECT_EQ(targetTaps, 1);

    // Hide opens the mask but leaves the node active, so the taps below pass through a guide that
    // is still there.
    panel->Hide();
    EXPECT_TRUE(panelNode->activeSelf());
    EXPECT_NE(EventSystem::Tap(Screen(Vec2(-300, -200))), nullptr);
    EXPECT_EQ(otherTaps, 2);
    // A highlighted control that goes away frees the screen.
    panel->NextStep("Event0");
    // Hide did not change the current step, so Event0 still moved on to step 1, which highlights
    // the same target once its delay is over.
    Seconds(0.6);
    // No frame runs before the next tap, so the mask has to notice the missing target at the tap
    // itself.
    target->node()->SetActive(false);
    EXPECT_NE(EventSystem::Tap(Screen(Vec2(-300, -200))), nullptr);
}

TEST_F(NoviceGuideTest, AMaskWithoutItsImageOrMaterialsFailsAtCreationAndBlocksNothing) {
    struct Case {
        Options options;
        const char* message;
    };
    for (const Case& c :
         {Case{{.image = false}, "mask 初始化失败!"}, Case{{.materials = false}, "材质未赋值!"}}) {
        World::Get().Clear();
        steps.clear();
        // Without this the second case could pass on a message left by the first.
        log.clear();
        Make(c.options);
        // The step is still requested and its delay waited out, to show that a failed mask stays
        // harmless while the guide runs.
        panel->ExcuteStep(0);
        Seconds(0.6);
        EXPECT_TRUE(Logged(c.message)) << c.message;
        EXPECT_FALSE(controller->ready());
        EXPECT_NE(EventSystem::Tap(Screen(Vec2(-300, -200))), nullptr) << c.message;
    }
}

// The display's own guide, in each language, once the house has sent the player out: the pad,
// undo, reset and a fragment, each with its hint over the dimmed screen.
TEST_F(NoviceGuideTest, TheDisplaysGuideWalksThroughTheFirstMovesInEachLanguage) {
    // The display and its texts come from the game's real assets here; the usual root is put back
    // at the end.
    Resources::SetRoot(DRIFTWOOD_ASSETS);
    for (int language : {0, 1, 2}) {
        SCOPED_TRACE(language);
        World::Get().Clear();
        // Stored before the language manager and the display are built, so that both come up in
        // this language.
        PlayerPrefs::SetString(Data::languageData,
                               R"({"language":)" + std::to_string(language) + R"(,"isSetLanguage":true})");
        LanguageManager::Ensure();
        MenuManager* menu = BuildHud();
        Frames(1);
        ASSERT_NE(menu->guidePanel, nullptr);
        ContinueNoviceGuide(menu);
        EXPECT_FALSE(menu->guidePanel->activeSelf()) << "nothing runs unless the house sent the player";
        // The flag works once: ContinueNoviceGuide starts the guide only when it is set, and
        // clears it.
        MenuManager::noviceWaiting = true;
        ContinueNoviceGuide(menu);
        EXPECT_FALSE(MenuManager::noviceWaiting);
        Seconds(2.5);
        auto* guide = menu->guidePanel->GetComponent<NoviceGuidePanel>();
        ASSERT_EQ(guide->steps.size(), 4u);
        auto centre = [&](const char* path) {
            return menu->node()->Find(path)->GetComponent<RectTransform>()->ScreenRect().center();
        };
        Node* handle = menu->playerMoveHandle;
        // True when overlay k is the only one showing among the children from index 2 on. Step i
        // has its overlay at child i + 2, and -1 matches no child, so it asks for none at all.
        auto overlayShown = [&](int k) {
            for (int i = 2; i < handle->childCount(); ++i)
                if (handle->GetChild(i)->activeSelf() != (i == k)) return false;
            return true;
        };

        // There is one event fewer than there are targets, since the reset step is ended by a tap
        // and not by a report.
        const char* const events[] = {"Move", "Revoke"};
        const char* const targets[] = {"Direction", "Revoke", "Reset"};
        const char* const through[] = {"PlayerMoveHandle/Direction/Top", "PlayerMoveHandle/Handle/Revoke",
                                       "PlayerMoveHandle/Handle/Reset"};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(events[i]);
            EXPECT_EQ(guide->currentStep, i);
            EXPECT_EQ(guide->guideController->target->node()->name(), targets[i]);
            EXPECT_TRUE(overlayShown(i + 2));
            EXPECT_EQ(EventSystem::Tap(centre(hud_paths::kSettingsButton)), nullptr);  // eaten by the mask
            // The first target is the whole pad, yet the tap has to land on the Top button inside
            // it: children of the highlighted node get through as well.
            EXPECT_EQ(EventSystem::Tap(centre(through[i])), menu->node()->Find(through[i]));
            NoviceGuidePanel::Report(events[i]);
            Seconds(1.0);
        }
        // No advert is ready, so the reset button cannot be pressed: a tap on the dim moves on.
        EXPECT_EQ(guide->currentStep, 2);
        EXPECT_EQ(guide->guideController->target->node()->name(), targets[2]);
        EXPECT_TRUE(overlayShown(4));
        // The tap falls in the cut-out, where the button cannot be pressed, so nothing takes it
        // and the step stays.
        EXPECT_EQ(EventSystem::Tap(centre(through[2])), nullptr);
        EXPECT_EQ(guide->currentStep, 2);
        // In the earlier steps this same tap gave null. Here the panel takes it and goes on to the
        // fragment.
        EXPECT_EQ(EventSystem::Tap(centre(hud_paths::kSettingsButton)), menu->guidePanel);
        Seconds(1.0);
        EXPECT_EQ(guide->currentStep, 3);
        EXPECT_TRUE(overlayShown(5));
        // The hints read the current language, right to left in Arabic.
        const LanguageData& texts = *LanguageManager::Instance()->languageData;
        const Text* hint = handle->Find("NoviceFragment/Bubble/Text")->GetComponent<Text>();
        EXPECT_EQ(hint->text, texts.noviceFragment);
        EXPECT_FALSE(hint->text.empty());
        EXPECT_EQ(hint->rightToLeft, language == 2);
        EXPECT_EQ(handle->Find("NoviceMove/Bubble/Text")->GetComponent<Text>()->text, texts.noviceMove);
        // The fragment is in the world: nothing is held back while the player looks for it.
        EXPECT_EQ(guide->guideController->target, nullptr);
        EXPECT_NE(EventSystem::Tap(centre(hud_paths::kSettingsButton)), nullptr);
        // The last event closes the guide here, whereas in the small scene it leaves the panel up.
        NoviceGuidePanel::Report("Fragment");
        EXPECT_FALSE(menu->guidePanel->activeSelf());
        EXPECT_TRUE(overlayShown(-1));
    }
    Resources::SetRoot("assets");
}

// Opened over the guide, the story screen puts it away, and brings it back when it closes.
TEST_F(NoviceGuideTest, TheStoryScreenHidesTheGuideWhileItIsOpen) {
    MenuManager* menu = BuildHud();
    Frames(1);
    auto* stories = StoryManager::Instance();
    ASSERT_NE(stories, nullptr);
    // Opened and closed with no guide running, to show that closing restores only a guide that was
    // there before.
    stories->OpenStoryList();
    stories->CloseStoryList();
    EXPECT_FALSE(menu->guidePanel->activeSelf()) << "no guide: closing brings none";

    MenuManager::noviceWaiting = true;
    ContinueNoviceGuide(menu);
    Seconds(2.5);
    // Ends the first three steps by name, each with a second for the next to start, and so reaches
    // the fragment step, whose mask lets the story button be tapped.
    for (const char* event : {"Move", "Revoke", "Reset"}) {
        NoviceGuidePanel::Report(event);
        Seconds(1.0);
    }
    const Vec2 story =
        menu->node()->Find(hud_paths::kStoryButton)->GetComponent<RectTransform>()->ScreenRect().center();
    ASSERT_EQ(EventSystem::Tap(story), menu->node()->Find(hud_paths::kStoryButton));
    EXPECT_FALSE(menu->guidePanel->activeSelf());
    NoviceGuidePanel::Report("Fragment");  // under the screen nothing hears it
    stories->CloseStoryList();
    EXPECT_TRUE(menu->guidePanel->activeSelf());
    auto* guide = menu->guidePanel->GetComponent<NoviceGuidePanel>();
    // The fragment reported under the story screen was lost, not queued, so the guide returns at
    // the same step and needs the event again to finish.
    EXPECT_EQ(guide->currentStep, 3);
    EXPECT_TRUE(guide->steps[3]->node()->activeSelf());
    NoviceGuidePanel::Report("Fragment");
    EXPECT_FALSE(menu->guidePanel->activeSelf());
}

}  // namespace
}  // namespace dw::testing
