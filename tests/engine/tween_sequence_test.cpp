/*
 * Drives tween sequences through TweenManager::Update in fixed steps of 1/60 s and compares the
 * animated variables, callback counts and timeline lengths with values worked out by hand. Most
 * tests build a sequence from linear float tweens on local variables, advance it with Frames or
 * jump it with Goto, and look at the state on chosen frames. The last two do the same with
 * position and rotation tweens on a Node. The manager's list of tweens is shared by the tests, so
 * the fixture empties it after each one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/tween/tweens.h"

namespace dw {
namespace {

constexpr double kDt = 1.0 / 60.0;

void Frames(int n) {
    for (int i = 0; i < n; ++i) TweenManager::Update(kDt);
}

// Getter and setter hold v by reference, so v has to stay alive for as long as the tween can be
// updated. Linear easing replaces the default so that expected values are plain fractions of the
// elapsed time.
TweenPtr Float(float& v, float end, double duration) {
    return To<float>([&v] { return v; }, [&v](const float& x) { v = x; }, end, duration)
        ->SetEase(Ease::Linear);
}

class TweenSequenceTest : public ::testing::Test {
  protected:
    // A test's locals are already gone here. Clearing drops tweens that still refer to them before
    // the next test calls Update.
    void TearDown() override { TweenManager::Clear(); }
};

TEST_F(TweenSequenceTest, AppendInsertAndJoinPlaceTweensOnOneTimeline) {
    float x = 0, y = 0, z = 0, w = 0;
    int done = 0, wDone = 0;
    auto seq = NewSequence();
    // Join places y at the start of the tween appended before it, 0.2, not at the end of the
    // timeline. Since y is the longest, its end at 0.2 + 0.4 sets the duration of 0.6.
    seq->Append(Float(x, 1, 0.2))                                      // 0.0 - 0.2
        ->Append(Float(z, 1, 0.2))                                     // 0.2 - 0.4
        ->Join(Float(y, 1, 0.4))                                       // 0.2 - 0.6
        ->Insert(0.1, Float(w, 1, 0.1)->OnComplete([&] { ++wDone; }))  // 0.1 - 0.2
        ->OnComplete([&] { ++done; });
    EXPECT_DOUBLE_EQ(seq->Duration(), 0.6);
    EXPECT_EQ(TweenManager::ActiveCount(), 1) << "the children belong to the sequence";
    // Values follow from frame / 60. At frame 9 (0.15 s) x is 0.15 / 0.2 = 0.75 and w is (0.15 -
    // 0.1) / 0.1 = 0.5; at frame 18 (0.3 s) z is 0.1 / 0.2 = 0.5 and y is 0.1 / 0.4 = 0.25.
    const struct {
        int frame;
        float x, z, y, w;
        int wDone;
    } checks[] = {
        {6, 0.5f, 0, 0, 0, 0},      {9, 0.75f, 0, 0, 0.5f, 0}, {12, 1, 0, 0, 1, 1},
        {18, 1, 0.5f, 0.25f, 1, 1}, {24, 1, 1, 0.5f, 1, 1},    {36, 1, 1, 1, 1, 1},
    };
    int frame = 0;
    for (const auto& c : checks) {
        // The table holds absolute frames, so only the difference from the previous row is played.
        Frames(c.frame - frame);
        frame = c.frame;
        SCOPED_TRACE(frame);
        EXPECT_NEAR(x, c.x, 1e-5);
        EXPECT_NEAR(z, c.z, 1e-5);
        EXPECT_NEAR(y, c.y, 1e-5);
        EXPECT_NEAR(w, c.w, 1e-5);
        EXPECT_EQ(wDone, c.wDone) << "a child completes on the frame the head reaches its end";
        EXPECT_EQ(done, frame == 36 ? 1 : 0);
    }
    EXPECT_FALSE(seq->IsActive());

    // A child's delay is part of its offset and its loops part of its length; intervals add
    // length, and a prepended interval shifts everything.
    float a = 0;
    auto timed = NewSequence()
                     ->Append(Float(a, 1, 0.2)->SetDelay(0.1)->SetLoops(2, LoopType::Yoyo))  // 0.1 - 0.5
                     ->AppendInterval(0.25)
                     ->PrependInterval(0.05);
    // 0.05 prepended + 0.1 delay + 2 loops of 0.2 + 0.25 appended = 0.8 s, which is 48 frames.
    EXPECT_DOUBLE_EQ(timed->Duration(), 0.8);
    Frames(9);  // 0.15: still in the child's delay
    EXPECT_EQ(a, 0);
    Frames(12);  // 0.35: the child's peak
    EXPECT_NEAR(a, 1, 1e-5);
    Frames(12);  // 0.55: the child is back at its start
    EXPECT_EQ(a, 0);
    EXPECT_TRUE(timed->IsActive());
    // 9 + 12 + 12 + 14 = 47 frames, one short of the end.
    Frames(14);
    EXPECT_TRUE(timed->IsActive());
    Frames(1);
    EXPECT_FALSE(timed->IsActive()) << "ends after the interval, at frame 48";
}

TEST_F(TweenSequenceTest, CallbacksFireOnTheFramesThePlayHeadReachesThem) {
    float x = 0;
    std::vector<std::pair<std::string, int>> log;
    int frame = 0;
    // The name is copied because the parameter is gone when the callback runs; log and frame are
    // held by reference, so the frame recorded is the one current at the time of the call.
    auto mark = [&](std::string name) { return [&, name] { log.emplace_back(name, frame); }; };
    auto seq = NewSequence()
                   ->InsertCallback(0, mark("start"))
                   ->Append(Float(x, 1, 0.2))
                   ->InsertCallback(0.1, mark("middle"))
                   ->AppendCallback(mark("end"))
                   ->SetAutoKill(false)
                   ->OnComplete(mark("complete"));
    auto run = [&](int n) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            Frames(1);
        }
    };
    run(12);
    // The callback at time 0 runs in the first update, not at creation. On frame 12 the callback
    // at the end position comes before the sequence's own completion.
    EXPECT_EQ(log, (std::vector<std::pair<std::string, int>>{
                       {"start", 1}, {"middle", 6}, {"end", 12}, {"complete", 12}}));
    log.clear();
    // Backwards: the head passes the middle again and arrives at the start.
    seq->PlayBackwards();
    run(12);
    EXPECT_EQ(x, 0);
    // Six frames back from 0.2 s the head is at 0.1 again (frame 18), and after six more at 0
    // (frame 24). Leaving the end position runs neither "end" nor "complete" a second time.
    EXPECT_EQ(log, (std::vector<std::pair<std::string, int>>{{"middle", 18}, {"start", 24}}));
    log.clear();
    // A goto crossing a callback runs it; one that stays short of it does not.
    seq->Goto(0.05);
    EXPECT_TRUE(log.empty());
    seq->Goto(0.15);
    // The callback runs inside Goto itself; no frame was played, so the counter still reads 24.
    EXPECT_EQ(log, (std::vector<std::pair<std::string, int>>{{"middle", 24}}));
}

TEST_F(TweenSequenceTest, ChildrenOnTheSamePropertyReadTheirStartWhenReachedAndChain) {
    // Dip to -0.5 from 0.35 s, then back up to -0.25 after everything else.
    for (bool jump : {true, false}) {
        SCOPED_TRACE(jump ? "goto past the end" : "played through");
        float y = 0.5f;
        int done = 0;
        auto seq = NewSequence();
        // The first child spans 0.35 to 0.55 s and Append puts the second at 0.55 to 0.75 s, so
        // the whole takes 45 frames. The second has to read its start only after the first has
        // finished, or it would not begin at -0.5.
        seq->Insert(0.35, Float(y, -0.5f, 0.2))->Append(Float(y, -0.25f, 0.2))->OnComplete([&] { ++done; });
        Frames(10);
        y = 1;  // changed before the first child starts: it starts from here
        if (jump) {
            // One jump from 10 frames in to past the end has to start and finish both children in
            // timeline order, so that y is left at the second one's end value.
            seq->Goto(10);
        } else {
            Frames(17);  // 0.45 s
            // 27 frames are 0.45 s, half way through the first child: from 1 to -0.5 the middle is
            // 0.25.
            EXPECT_NEAR(y, 0.25f, 1e-5);
            Frames(6);  // 0.55 s
            EXPECT_EQ(y, -0.5f);
            Frames(6);
            // 39 frames are 0.65 s, half way from -0.5 to -0.25.
            EXPECT_NEAR(y, -0.375f, 1e-5);
            Frames(6);
        }
        EXPECT_EQ(y, -0.25f);
        EXPECT_EQ(done, 1);
        // The sequence has already completed, so asking for completion with the kill must not run
        // the callback again.
        seq->Kill(true);
        EXPECT_EQ(done, 1);
        // y and done belong to this round of the loop, so tweens referring to them must not
        // survive into the next.
        TweenManager::Clear();
    }
}

TEST_F(TweenSequenceTest, AFinishedChildIsNotAppliedAgain) {
    float x = 0, y = 0;
    auto seq = NewSequence()->Append(Float(x, 1, 0.1))->Insert(0, Float(y, 1, 0.5));
    Frames(6);
    EXPECT_EQ(x, 1);
    // x ended at frame 6 but y keeps the sequence running until 0.5 s. Writing the finished child
    // again on later frames would put x back to 1.
    x = 5;  // someone else takes over x
    Frames(10);
    EXPECT_EQ(x, 5);
    // 16 frames of the 30 that 0.5 s takes.
    EXPECT_NEAR(y, 16.0f / 30, 1e-5);
}

TEST_F(TweenSequenceTest, AnEmptySequenceWaitsAndStartsOnceFilled) {
    int done = 0, killed = 0;
    auto seq = NewSequence()->OnComplete([&] { ++done; })->OnKill([&] { ++killed; });
    Frames(30);
    // With no children there is no end to reach, so neither the jump nor Complete finishes the
    // sequence, and its time stays at 0.
    seq->Goto(10);
    seq->Complete();
    Frames(1);
    EXPECT_TRUE(seq->IsActive());
    EXPECT_EQ(done, 0);
    EXPECT_EQ(seq->Elapsed(), 0);

    float v = 0;
    // The clock did not run while the sequence was empty, so the child starts 0.1 s from now and
    // ends at 0.2 s, 12 frames later, in spite of the 31 frames played before.
    seq->Insert(0.1, Float(v, 1, 0.1));
    Frames(11);
    EXPECT_LT(v, 1);
    Frames(1);
    EXPECT_EQ(v, 1) << "12 frames after being filled";
    EXPECT_EQ(done, 1);
    EXPECT_EQ(killed, 1);

    auto never = NewSequence()->OnComplete([&] { ++done; })->OnKill([&] { ++killed; });
    never->Kill(true);
    EXPECT_EQ(done, 1) << "an empty sequence has nothing to complete";
    // The kill callback still runs for an empty sequence; only completion is left out.
    EXPECT_EQ(killed, 2);
}

TEST_F(TweenSequenceTest, GotoPastTheEndCompletesEveryChildOnceAndGotoInsideDoesNot) {
    float a = 0, b = 0;
    int seqDone = 0, aDone = 0, bDone = 0;
    auto seq = NewSequence();
    seq->Append(Float(a, 1, 0.2)->OnComplete([&] { ++aDone; }))
        ->Append(Float(b, 1, 0.2)->SetLoops(2, LoopType::Yoyo)->OnComplete([&] { ++bDone; }))
        ->OnComplete([&] { ++seqDone; });
    // 0.3 s is past the end of a and 0.1 s into the first loop of b, hence 1 and 0.5. The sequence
    // is 0.2 + 2 * 0.2 = 0.6 s long, so it is not complete.
    seq->Goto(0.3);
    EXPECT_EQ(a, 1);
    EXPECT_NEAR(b, 0.5f, 1e-5);
    EXPECT_EQ(aDone, 1) << "a nested tween's completion runs when the head passes its end";
    EXPECT_EQ(seqDone, 0);
    Frames(10);
    EXPECT_NEAR(b, 0.5f, 1e-5) << "paused after a goto";
    // Jumping back undoes both children: a returns to half way and b, whose span now lies ahead,
    // to its start value.
    seq->Goto(0.1);
    EXPECT_NEAR(a, 0.5f, 1e-5);
    EXPECT_EQ(b, 0);
    seq->Goto(10);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0) << "two yoyo loops end where they began";
    // The head passed the end of a twice, once in each forward jump, so its completion ran twice.
    // It reached the end of b only in the last jump.
    EXPECT_EQ(aDone, 2);
    EXPECT_EQ(bDone, 1);
    EXPECT_EQ(seqDone, 1);
    EXPECT_FALSE(seq->IsActive());
    seq->Kill(true);
    EXPECT_EQ(seqDone, 1);
}

TEST_F(TweenSequenceTest, PlayingBackwardsRestoresWhatEachChildStartedFrom) {
    // A screen's open animation: paused at creation, kept, played forward and back.
    float scale = 0, alpha = 0, panel = 0;
    int opened = 0;
    // The spans are scale 0 to 0.1, alpha 0.1 to 0.5 and panel 0 to 0.4, so one pass takes 0.5 s
    // or 30 frames.
    auto anim = NewSequence()
                    ->Append(Float(scale, 1, 0.1))
                    ->Append(Float(alpha, 0.5f, 0.4))
                    ->Insert(0, Float(panel, 1, 0.4)->SetEase(Ease::OutBack))
                    ->SetAutoKill(false)
                    ->OnComplete([&] { ++opened; });
    anim->Pause();
    Frames(20);
    EXPECT_EQ(scale + alpha + panel, 0);
    // The second round shows that going back and forth again lands on the same values, and that
    // each forward pass completes once more while the backward pass does not add to opened.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        anim->PlayForward();
        // 0.25 s is 0.25 / 0.4 = 0.625 of the panel tween, where the eased value is above its end.
        Frames(15);
        EXPECT_GT(panel, 1) << "OutBack overshoots";
        Frames(15);
        EXPECT_EQ(scale, 1);
        EXPECT_EQ(alpha, 0.5f);
        EXPECT_EQ(panel, 1);
        EXPECT_EQ(opened, round);
        anim->PlayBackwards();
        Frames(30);
        EXPECT_EQ(scale, 0);
        EXPECT_EQ(alpha, 0);
        EXPECT_EQ(panel, 0);
        EXPECT_TRUE(anim->IsActive());
    }
}

TEST_F(TweenSequenceTest, SequenceLoopsRewindOrMirrorTheChildren) {
    struct Case {
        const char* name;
        LoopType type;
        // Values of x on frames 13 and 18 and at the end. A loop is 12 frames, so frame 13 is 1/12
        // into the second: a restart reads 1/12, a yoyo 11/12. Frame 18 is the middle of the
        // second loop for both.
        float at13, at18, atEnd;
        std::vector<int> middleFrames;
    };
    const Case cases[] = {
        {"restart", LoopType::Restart, 1.0f / 12, 0.5f, 1, {6, 18}},
        {"yoyo", LoopType::Yoyo, 11.0f / 12, 0.5f, 0, {6, 18}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        float x = 0;
        int steps = 0, done = 0, frame = 0;
        std::vector<int> middle;
        auto seq = NewSequence()
                       ->Append(Float(x, 1, 0.2))
                       ->InsertCallback(0.1, [&] { middle.push_back(frame); })
                       ->SetLoops(2, k.type)
                       ->OnStepComplete([&] { ++steps; })
                       ->OnComplete([&] { ++done; });
        auto run = [&](int n) {
            for (int i = 0; i < n; ++i) {
                // Counted up before the update, so the callback records the frame being played.
                ++frame;
                Frames(1);
            }
        };
        run(12);
        EXPECT_EQ(x, 1);
        run(1);
        EXPECT_NEAR(x, k.at13, 1e-5);
        run(5);
        EXPECT_NEAR(x, k.at18, 1e-5);
        run(6);
        EXPECT_EQ(x, k.atEnd);
        EXPECT_EQ(middle, k.middleFrames);
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(done, 1);
        TweenManager::Clear();
    }

    // An endless yoyo pulse with the timeline eased: the ease bends the sequence's own time.
    float s = 1;
    auto pulse =
        NewSequence()->Append(Float(s, 1.2f, 0.5))->SetLoops(-1, LoopType::Yoyo)->SetEase(Ease::InQuad);
    Frames(15);
    // Half of the 0.5 s loop under InQuad is 0.5 * 0.5 = 0.25 of the way, so 1 + 0.25 * 0.2 =
    // 1.05. The child itself is linear and would give 1.1.
    EXPECT_NEAR(s, 1.05f, 1e-5);
    // 90 frames in total are three loops of 30; an odd number of yoyo loops ends at the top.
    Frames(15 + 60);
    EXPECT_NEAR(s, 1.2f, 1e-5);
    Frames(30);
    EXPECT_EQ(s, 1);
    EXPECT_TRUE(pulse->IsActive());
}

TEST_F(TweenSequenceTest, RestartRewindsChildrenAndWaitsTheDelayAgain) {
    float x = 0, y = 0;
    int done = 0;
    auto seq = NewSequence()
                   ->Append(Float(x, 1, 0.2))
                   ->Append(Float(y, 1, 0.2)->SetRelative())
                   ->SetDelay(0.1)
                   ->SetAutoKill(false)
                   ->OnComplete([&] { ++done; });
    // 0.1 s of delay and 0.4 s of children are exactly 30 frames.
    Frames(30);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    seq->Restart();
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    Frames(6);
    EXPECT_EQ(x, 0);
    Frames(24);
    EXPECT_EQ(y, 1) << "the relative child keeps its first start";
    EXPECT_EQ(done, 2);
    // Goto leaves the sequence paused, and Restart sets it playing again. With false the delay is
    // skipped, so six frames later x is at 0.1 / 0.2 = 0.5.
    seq->Goto(0.3);
    seq->Restart(false);
    Frames(6);
    EXPECT_NEAR(x, 0.5f, 1e-5);
    EXPECT_EQ(y, 0);
}

// Freeing objects one after another: however a tween came to touch an object after the last
// one was freed, it stops when that object goes; tweens on other objects play on.
TEST_F(TweenSequenceTest, AFreedObjectIsLetGoByEveryTweenThatReachedItLater) {
    int gone = 0;
    // No tween has this address as its target, so the call stops nothing. It only puts a finished
    // ForgetTarget before the later SetTarget, which the next ForgetTarget must still notice.
    const auto freeAnother = [&gone] { TweenManager::ForgetTarget(&gone); };
    struct Case {
        const char* how;
        // Starts a tween on v and links it to obj. freeAnother is handed in so that a case can
        // call it between making the tween and giving it its target.
        std::function<void(float& v, const void* obj, const std::function<void()>& freeAnother)> start;
    };
    const Case cases[] = {
        {"a new tween on it", [](float& v, const void* obj, auto&) { Float(v, 1, 1.0)->SetTarget(obj); }},
        {"a running tween given it as target",
         [](float& v, const void* obj, auto& freeAnother) {
             auto t = Float(v, 1, 1.0);
             freeAnother();
             t->SetTarget(obj);
         }},
        {"a step of a running sequence given it as target",
         [](float& v, const void* obj, auto& freeAnother) {
             auto step = Float(v, 1, 1.0);
             // The returned pointer is not kept; the case relies on the sequence playing on
             // without it.
             NewSequence()->Append(step);
             freeAnother();
             step->SetTarget(obj);
         }},
        {"a step of a sequence inside a sequence given it as target",
         [](float& v, const void* obj, auto& freeAnother) {
             auto step = Float(v, 1, 1.0);
             NewSequence()->Append(NewSequence()->Append(step));
             freeAnother();
             step->SetTarget(obj);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        int object = 0, bystander = 0;
        float v = 0, u = 0;
        Float(u, 1, 1.0)->SetTarget(&bystander);
        freeAnother();
        c.start(v, &object, freeAnother);
        Frames(3);
        EXPECT_GT(v, 0.0f) << "it plays until its object goes";
        TweenManager::ForgetTarget(&object);
        // Both values are taken after the forget, so a later change of v would mean that its tween
        // still writes to it, while u has to keep growing.
        const float left = v, uBefore = u;
        Frames(6);
        EXPECT_EQ(v, left);
        EXPECT_GT(u, uBefore) << "the bystander's tween plays on";
        TweenManager::Clear();
    }
}

TEST_F(TweenSequenceTest, NestedTweensAreDrivenOnlyByTheirSequence) {
    int owner = 0;
    float v = 0;
    auto child = Float(v, 1, 0.2)->SetId(1)->SetTarget(&owner);
    auto seq = NewSequence()->Append(child);
    seq->Pause();
    // Once appended, the child takes no orders of its own: Play and Goto have no effect on v while
    // the sequence is paused.
    child->Play();
    child->Goto(0.1);
    // Lookups by id or target skip nested tweens, and the active count covers only the sequence.
    // ForgetTarget further down does reach them.
    EXPECT_EQ(TweenManager::Kill(1), 0);
    EXPECT_EQ(TweenManager::Complete(&owner), 0);
    EXPECT_FALSE(TweenManager::IsTweening(&owner));
    EXPECT_EQ(TweenManager::ActiveCount(), 1);
    Frames(10);
    EXPECT_EQ(v, 0) << "its paused sequence holds it";
    seq->Play();
    Frames(6);
    // Six frames are 0.1 of 0.2 s. If the manager also advanced the child directly, it would be at
    // 1 by now.
    EXPECT_NEAR(v, 0.5f, 1e-5) << "advanced once per frame, by the sequence only";
    // An object about to be freed: its nested tween stops touching it, the sequence goes on.
    TweenManager::ForgetTarget(&owner);
    EXPECT_FALSE(child->IsActive());
    v = 7;
    Frames(6);
    EXPECT_EQ(v, 7);
    EXPECT_FALSE(seq->IsActive()) << "and ended at its own time";

    // A sequence inside a sequence: delay and loops count in its span.
    float a = 0;
    auto inner = NewSequence()->Append(Float(a, 1, 0.1))->SetLoops(2, LoopType::Yoyo)->SetDelay(0.1);
    auto outer = NewSequence()->AppendInterval(0.1)->Append(inner);
    // The inner span is 0.1 delay + 2 * 0.1 = 0.3 s, after an interval of 0.1. The peak of a is at
    // 0.1 + 0.1 + 0.1 = 0.3 s, frame 18.
    EXPECT_DOUBLE_EQ(outer->Duration(), 0.4);
    Frames(18);
    EXPECT_NEAR(a, 1, 1e-5);
    Frames(6);
    EXPECT_EQ(a, 0);
    EXPECT_FALSE(outer->IsActive());
}

TEST_F(TweenSequenceTest, CallbacksMayKillOrCompleteTheSequenceRunningThem) {
    float a = 0, b = 0;
    int killed = 0, done = 0;
    // Callbacks refer to this variable rather than to a copy of the pointer, so it has to stay in
    // scope while the sequence can run.
    SequencePtr seq = NewSequence();
    seq->Append(Float(a, 1, 0.2))
        ->InsertCallback(0.1, [&] { seq->Kill(); })
        ->Insert(0.1, Float(b, 1, 0.1))
        ->OnKill([&] { ++killed; });
    Frames(10);
    // The kill came at 0.1 s, frame 6, with a half way; the other four frames changed nothing.
    EXPECT_NEAR(a, 0.5f, 1e-5);
    EXPECT_EQ(b, 0) << "after the callback in the same step nothing more is applied";
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(seq->IsActive());

    // Completing itself from a callback: everything reaches its end, completion runs once,
    // and a new sequence made in that completion replaces it.
    float c = 0, d = 0;
    SequencePtr current = NewSequence();
    current->Append(Float(c, 1, 0.2))
        ->InsertCallback(0.05, [&] { current->Complete(); })
        ->Append(Float(d, 1, 0.2))
        ->OnComplete([&] {
            ++done;
            current->Kill();
            current = NewSequence();
        });
    // A second reference, because the completion callback points current at a new sequence while
    // the old one is still being checked.
    SequencePtr first = current;
    Frames(3);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(first->IsActive());
    // The replacement is empty, and an empty sequence stays active instead of completing.
    EXPECT_TRUE(current->IsActive());
    EXPECT_NE(current, first);
}

// ---------------------------------------------------------------------------------------
// A log's fall as the game builds it, on nodes.

TEST_F(TweenSequenceTest, ATrunkFallJumpedToItsEndLandsEveryChildAtItsEnd) {
    Node pivot("CentralAxis");
    pivot.SetLocalPosition(Vec3(0, 0, 0));
    auto seq = NewSequence();
    seq->Insert(0, DoLocalRotate(&pivot, Vec3(90, 0, 0), 0.35)->SetEase(Ease::Linear));
    seq->Insert(0.1, DoLocalMove(&pivot, Vec3(0, 0, 0.55f), 0.25)->SetRelative()->SetEase(Ease::Linear));
    seq->Insert(0.35, DoLocalMoveY(&pivot, 0.3f, 0.2)->SetEase(Ease::Linear)->SetLoops(2, LoopType::Yoyo));
    seq->Insert(0, DoLocalRotate(&pivot, Vec3(0, 0, 30), 0.15)
                       ->SetRelative()
                       ->SetLoops(2, LoopType::Yoyo)
                       ->SetDelay(1.0));
    // The last child sets the length: a delay of 1.0 s and two loops of 0.15 s.
    EXPECT_NEAR(seq->Duration(), 1.3, 1e-9);
    Frames(24);  // 0.4 s: fallen, bouncing up
    // The bounce starts at 0.35 s, so at 0.4 s it is 0.05 / 0.2 = a quarter of the way up: 0.25 *
    // 0.3 = 0.075.
    EXPECT_NEAR(pivot.localPosition().y, 0.075f, 1e-5);
    EXPECT_TRUE(NearlyEqual(pivot.localEulerAngles(), Vec3(90, 0, 0), 1e-3f));
    // The jump skips from 0.4 s over the whole of the last turn. Its two yoyo loops cancel out, so
    // the fall's 90 degrees must remain, and the bounce likewise returns y to 0.
    seq->Goto(10);
    EXPECT_FALSE(seq->IsActive());
    EXPECT_TRUE(NearlyEqual(pivot.localPosition(), Vec3(0, 0, 0.55f), 1e-6f));
    EXPECT_TRUE(NearlyEqual(pivot.localEulerAngles(), Vec3(90, 0, 0), 1e-3f));
}

TEST_F(TweenSequenceTest, ARelativeYoyoTurnInASequenceTipsAndReturns) {
    Node pivot("CentralAxis");
    pivot.SetLocalEulerAngles(Vec3(0, 0, 10));
    auto seq = NewSequence()->Insert(0.1, DoLocalRotate(&pivot, Vec3(0, 0, 80), 0.2)
                                              ->SetRelative()
                                              ->SetEase(Ease::Linear)
                                              ->SetLoops(2, LoopType::Yoyo));
    Frames(18);
    // Frame 18 is 0.3 s, the end of the first loop: 10 + 80 = 90. Six frames later the way back is
    // half done, at 50.
    EXPECT_NEAR(pivot.localEulerAngles().z, 90, 1e-3);
    Frames(6);
    EXPECT_NEAR(pivot.localEulerAngles().z, 50, 1e-3);
    Frames(6);
    EXPECT_NEAR(pivot.localEulerAngles().z, 10, 1e-3);
    EXPECT_FALSE(seq->IsActive());
}

}  // namespace
}  // namespace dw
