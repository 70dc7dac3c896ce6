/*
 * Drives an animator state machine frame by frame and checks which state it is in, how far through
 * it is, and which exit and enter calls were made. A fixture builds one small controller, attaches
 * it to a node in the shared world and lets the behaviours on its states write into one log. Tests
 * either jump with Play, which acts at once, or set a trigger or integer, which is looked at when
 * the world next runs a frame. Time passes in fixed steps of a sixtieth of a second, so durations
 * can be stated as exact frame counts.
 */
#include "engine/animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/template.h"
#include "engine/world.h"

namespace dw {
namespace {

constexpr double kDt = 1.0 / 60.0;

// Writes every entry and exit into a shared log as "enter Kick" / "exit Kick".
class Recorder : public StateMachineBehaviour {
  public:
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    void OnStateEnter(Animator&, const AnimatorStateInfo& state) override {
        log_->push_back("enter " + state.name);
    }
    void OnStateExit(Animator&, const AnimatorStateInfo& state) override {
        log_->push_back("exit " + state.name);
    }

  private:
    // Borrowed from the fixture, not owned: a test may clear the vector between steps, but it has
    // to exist whenever a state is entered or left.
    std::vector<std::string>* log_;
};

// Like the game's status reset: leaving the state puts "Status" back to 0.
class ResetStatusOnExit : public StateMachineBehaviour {
  public:
    // Runs inside the state change itself, so the parameter is already 0 when the Play call that
    // caused the exit returns.
    void OnStateExit(Animator& animator, const AnimatorStateInfo&) override {
        animator.SetInteger("Status", 0);
    }
};

class AnimatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The player's states, shortened to round numbers.
        controller = std::make_shared<AnimatorController>("Player");
        // The arguments are name, seconds, looping and next state. Idle comes first because the
        // first state added is the one an animator starts in. Addresses are collected while more
        // states are still being added, so AddState must not move earlier ones.
        std::vector<AnimatorState*> states = {
            &controller->AddState("Idle", 2.0, true), &controller->AddState("Kick", 0.5, false, "Idle"),
            &controller->AddState("Chop", 1.2),       &controller->AddState("Open", 0.5, false, "Opened"),
            &controller->AddState("Opened", 1.0),     &controller->AddState("SitIdle", 1.0, true),
        };
        for (AnimatorState* s : states) s->AddBehaviour<Recorder>(&log);
        controller->AddInteger("Status");
        // The third argument names the trigger that fires the transition; the two below depend on
        // the value of Status instead.
        controller->AddTransition("Idle", "Open", "Open");
        controller->AddAnyStateTransition("SitIdle").When("Status", 2);
        controller->AddTransition("SitIdle", "Idle").When("Status", 0);

        node = World::Get().CreateRoot("PlayerModel");
        anim = node->AddComponent<Animator>();
        anim->SetController(controller);
    }
    // The world and the log sink outlive each test. A sink left in place would go on writing to a
    // vector local to the test that set it.
    void TearDown() override {
        World::Get().Clear();
        Log::SetSink(nullptr);
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) World::Get().Frame(kDt);
    }

    std::shared_ptr<AnimatorController> controller;
    std::vector<std::string> log;
    Node* node = nullptr;
    Animator* anim = nullptr;
};

TEST_F(AnimatorTest, StartsInTheFirstStateQuietly) {
    EXPECT_EQ(anim->currentStateName(), "Idle");
    EXPECT_EQ(anim->normalizedTime(), 0);
    EXPECT_TRUE(log.empty());
    // 90 frames are 1.5 s of a 2 s loop, hence 0.75; another 90 make 3 s, hence 1.5.
    Frames(90);
    EXPECT_DOUBLE_EQ(anim->normalizedTime(), 0.75) << "a looping state counts on";
    Frames(90);
    EXPECT_NEAR(anim->normalizedTime(), 1.5, 1e-9) << "its whole part counts the loops";
    EXPECT_EQ(anim->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, PlayedStateReachesItsEndOnTheExpectedFrameAndHolds) {
    struct Case {
        double start;
        float speed;
        // The rest of the state divided by the speed: from 0.75 at speed 0.5, 0.25 * 1.2 s = 0.3 s
        // takes 0.6 s, or 36 frames.
        int framesToEnd;  // "Chop" lasts 1.2 s: 72 frames at speed 1
    };
    const std::vector<Case> cases = {
        {0.0, 1.0f, 72},
        {0.5, 1.0f, 36},
        {0.5, 2.0f, 18},
        {0.75, 0.5f, 36},
    };
    for (const Case& c : cases) {
        const std::string what = "from " + std::to_string(c.start) + " at speed " + std::to_string(c.speed);
        anim->speed = c.speed;
        anim->Play("Chop", 0, c.start);
        EXPECT_DOUBLE_EQ(anim->normalizedTime(), c.start) << what;
        Frames(c.framesToEnd - 1);
        EXPECT_LT(anim->normalizedTime(), 1.0) << what << ": one frame before the end";
        Frames(1);
        // Compared exactly, since the end is held at 1.0 and neither rounding in the summed steps
        // nor later frames may show.
        EXPECT_EQ(anim->normalizedTime(), 1.0) << what << ": at the end";
        Frames(30);
        EXPECT_EQ(anim->currentStateName(), "Chop") << what << ": no next state, so it holds its last pose";
        EXPECT_EQ(anim->normalizedTime(), 1.0) << what;
    }
}

TEST_F(AnimatorTest, FinishedStateGoesOnToItsNextStateTellingItsBehavioursOnce) {
    anim->Play("Kick");
    // No frame has run yet: Play itself tells the old state first and then the new one.
    EXPECT_EQ(log, (std::vector<std::string>{"exit Idle", "enter Kick"}));
    log.clear();
    Frames(29);
    EXPECT_EQ(anim->currentStateName(), "Kick");
    EXPECT_TRUE(log.empty());
    Frames(1);
    EXPECT_EQ(anim->currentStateName(), "Idle") << "0.5 s: kicked, back to idle";
    EXPECT_NEAR(anim->normalizedTime(), 0.0, 1e-9);
    EXPECT_EQ(log, (std::vector<std::string>{"exit Kick", "enter Idle"}));
    Frames(200);
    EXPECT_EQ(log.size(), 2u) << "nothing more while idling";

    log.clear();
    anim->Play("Kick");
    anim->Play("Kick", 0, 0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"exit Idle", "enter Kick", "exit Kick", "enter Kick"}))
        << "playing the state that plays starts it again";
    EXPECT_DOUBLE_EQ(anim->normalizedTime(), 0.5);
}

TEST_F(AnimatorTest, TriggerTakesItsTransitionOnceAndIsUsedUp) {
    anim->SetTrigger("Open");
    EXPECT_TRUE(anim->IsTriggerSet("Open"));
    Frames(1);
    EXPECT_EQ(anim->currentStateName(), "Open");
    EXPECT_FALSE(anim->IsTriggerSet("Open")) << "used up";
    // Open already used one frame when the trigger was taken, so 31 frames have passed, just over
    // its 0.5 s.
    Frames(30);
    EXPECT_EQ(anim->currentStateName(), "Opened") << "the lid stays open";

    // Back in Idle the used-up trigger does not open it again.
    anim->Play("Idle");
    Frames(5);
    EXPECT_EQ(anim->currentStateName(), "Idle");

    // A trigger with no transition from the current state waits for one, until reset.
    anim->Play("Chop");
    // Chop has no transition on this trigger, so it stays set; without the reset below, Idle would
    // take it on its first frame.
    anim->SetTrigger("Open");
    Frames(3);
    EXPECT_EQ(anim->currentStateName(), "Chop");
    EXPECT_TRUE(anim->IsTriggerSet("Open"));
    anim->ResetTrigger("Open");
    anim->Play("Idle");
    Frames(3);
    EXPECT_EQ(anim->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, IntegerConditionsChooseTheTransition) {
    anim->SetInteger("Status", 1);
    Frames(2);
    EXPECT_EQ(anim->currentStateName(), "Idle") << "1 matches no condition";
    anim->SetInteger("Status", 2);
    Frames(1);
    EXPECT_EQ(anim->currentStateName(), "SitIdle");
    EXPECT_NEAR(anim->normalizedTime(), 1.0 / 60, 1e-9) << "taken first, then the frame's time passes in it";
    // Status is still 2, so the any-state transition matches on each of these frames; re-entering
    // SitIdle would put the time back to the start.
    Frames(30);
    EXPECT_EQ(anim->currentStateName(), "SitIdle");
    EXPECT_NEAR(anim->normalizedTime(), 31.0 / 60, 1e-9)
        << "the condition still holds but does not restart it";
    EXPECT_EQ(anim->GetInteger("Status"), 2);
    anim->SetInteger("Status", 0);
    Frames(1);
    EXPECT_EQ(anim->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, ExitBehaviourResetsTheStatusParameter) {
    // The controller is built anew for each test, so this extra behaviour does not reach the
    // others.
    controller->FindState("SitIdle")->AddBehaviour<ResetStatusOnExit>();
    anim->SetInteger("Status", 2);
    Frames(1);
    ASSERT_EQ(anim->currentStateName(), "SitIdle");
    anim->Play("Kick");
    EXPECT_EQ(anim->GetInteger("Status"), 0) << "reset as the state was left";
    // Longer than the 30 frames of Kick, so the return to Idle is covered too. With Status still
    // 2, the any-state transition would have led back to SitIdle.
    Frames(40);
    EXPECT_EQ(anim->currentStateName(), "Idle") << "so the sitting transition does not fire again";
}

TEST_F(AnimatorTest, DisabledAnimatorStandsStill) {
    anim->Play("Chop");
    anim->SetEnabled(false);
    // Set while disabled: the trigger is kept but not acted on, even once Play has moved to Idle,
    // where it has a transition. The first frame after enabling takes it.
    anim->SetTrigger("Open");
    Frames(100);
    EXPECT_EQ(anim->currentStateName(), "Chop");
    EXPECT_EQ(anim->normalizedTime(), 0.0);
    anim->Play("Idle");
    Frames(10);
    EXPECT_EQ(anim->currentStateName(), "Idle") << "playing still jumps, for a pose shown at rest";
    EXPECT_EQ(anim->normalizedTime(), 0.0);
    EXPECT_TRUE(anim->IsTriggerSet("Open"));

    anim->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(anim->currentStateName(), "Open") << "enabled again, it goes on";
}

TEST_F(AnimatorTest, UnknownNamesWarnAndChangeNothing) {
    std::vector<std::string> warnings;
    Log::SetSink([&](std::string_view, std::string_view message) { warnings.emplace_back(message); });
    // A start other than 0 makes an unwanted restart visible in the time as well as in the log.
    anim->Play("Chop", 0, 0.25);
    log.clear();
    anim->Play("Dance");
    // The state exists here; it is layer 1 that is refused.
    anim->Play("Chop", 1);
    anim->SetTrigger("Jump");
    anim->SetInteger("Mood", 3);
    EXPECT_EQ(anim->currentStateName(), "Chop");
    EXPECT_DOUBLE_EQ(anim->normalizedTime(), 0.25);
    EXPECT_TRUE(log.empty()) << "no behaviour heard anything";
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_NE(warnings[0].find("Dance"), std::string::npos);
    EXPECT_NE(warnings[0].find("PlayerModel"), std::string::npos) << "says which animator";

    // Belongs to no node and has no controller, so the warning must manage without either.
    Animator bare;
    bare.Play("Idle");
    EXPECT_EQ(bare.currentStateName(), "");
    EXPECT_EQ(warnings.size(), 5u) << "no controller: a warning, no crash";
}

TEST_F(AnimatorTest, TemplateCopiesShareTheControllerButNotTheState) {
    Template box("Box");
    box.root()->AddComponent<Animator>()->SetController(controller);
    Node* first = box.Instantiate(nullptr);
    Node* second = box.Instantiate(nullptr);
    auto* a = first->GetComponent<Animator>();
    auto* b = second->GetComponent<Animator>();
    EXPECT_EQ(a->controller(), b->controller());
    a->SetTrigger("Open");
    // Advances both copies, so the second one staying in Idle shows that the trigger was stored
    // per animator and not in the shared controller.
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "Open");
    EXPECT_EQ(b->currentStateName(), "Idle") << "the other box stays shut";
}

}  // namespace
}  // namespace dw
