/*
 * Plays single tweens in steps of 1/60 s and checks the exact frame, value and number of callbacks
 * for delays, loops, easing, jumps, reversal, restart and kills. Tweens register themselves with
 * TweenManager when made, so many tests do not keep the returned pointer and only watch the
 * variable that the tween writes. A Counts object records callbacks where their number matters.
 * Later tests cover vector, colour and rotation values, the tweens that act on a Node, and the
 * query for the time to the next event. The fixture clears the manager after each test because its
 * tweens are shared state.
 */
#include "engine/tween/tweens.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/node.h"

namespace dw {
namespace {

constexpr double kDt = 1.0 / 60.0;

void Frames(int n) {
    for (int i = 0; i < n; ++i) TweenManager::Update(kDt);
}

// A float tween on `v`, Linear unless said otherwise.
TweenPtr Float(float& v, float end, double duration) {
    // The tween refers to v itself, not to a copy, so v must stay alive and in place while the
    // tween can be updated.
    return To<float>([&v] { return v; }, [&v](const float& x) { v = x; }, end, duration)
        ->SetEase(Ease::Linear);
}

// Counts the callbacks of the tween given to Watch. The callbacks hold this, so the object must
// not be moved or go out of scope while the tween can still call them.
struct Counts {
    int complete = 0, step = 0, kill = 0, update = 0;
    TweenPtr Watch(const TweenPtr& t) {
        return t->OnComplete([this] { ++complete; })
            ->OnStepComplete([this] { ++step; })
            ->OnKill([this] { ++kill; })
            ->OnUpdate([this] { ++update; });
    }
};

class TweenTest : public ::testing::Test {
  protected:
    // Runs after the test's locals are gone. That works because Clear calls no completion or kill
    // callbacks, as ClearDropsEverythingSilently checks.
    void TearDown() override { TweenManager::Clear(); }
};

TEST_F(TweenTest, DelayElapsesFirstThenTheTweenEndsOnItsExactFrame) {
    float v = 0;
    Counts c;
    // 0.5 s of delay are 30 frames and 0.3 s of play are 18, so the end falls on frame 48.
    auto t = c.Watch(Float(v, 1, 0.3)->SetDelay(0.5));
    for (int f = 1; f <= 30; ++f) {
        Frames(1);
        ASSERT_EQ(v, 0) << "frame " << f;
        // On frame 30 the delay is used up exactly with no time left over, so the tween counts as
        // started while the value has not moved yet.
        ASSERT_EQ(t->IsStarted(), f == 30) << "the start is read as the delay ends, frame " << f;
    }
    Frames(1);
    EXPECT_NEAR(v, (1.0 / 60) / 0.3, 1e-5) << "frame 31: one frame into the tween";
    // Up to frame 47, the last one before the end.
    Frames(16);
    EXPECT_LT(v, 1);
    EXPECT_EQ(c.complete, 0);
    Frames(1);
    EXPECT_EQ(v, 1) << "frame 48: exactly the end value";
    EXPECT_EQ(c.complete, 1);
    EXPECT_FALSE(t->IsActive()) << "auto-killed on completion";
    EXPECT_EQ(c.kill, 1);
    // Further frames must not run the callbacks of a finished tween again.
    Frames(10);
    EXPECT_EQ(c.complete, 1);
    EXPECT_EQ(c.kill, 1);
}

TEST_F(TweenTest, StartValuesAreReadWhenTheTweenStartsNotWhenItIsMade) {
    float absolute = 0, relative = 0;
    Float(absolute, 1, 0.2)->SetDelay(0.2);
    Float(relative, 1, 0.2)->SetDelay(0.2)->SetRelative();
    Frames(5);
    absolute = 0.5f;  // still in the delay
    relative = 5;
    Frames(7 + 6);  // delay over at frame 12, then half way
    // Both starts were read at frame 12, after the change: half way from 0.5 to 1 is 0.75, and
    // half of the relative +1 on top of 5 is 5.5.
    EXPECT_NEAR(absolute, 0.75f, 1e-5);
    EXPECT_NEAR(relative, 5.5f, 1e-5);
    Frames(6);
    EXPECT_EQ(absolute, 1);
    EXPECT_EQ(relative, 6);
}

TEST_F(TweenTest, TweensMadeDuringAnUpdateFirstMoveInTheNextOne) {
    float a = 0, b = 0;
    TweenPtr second;
    // The first tween lasts one frame, so it completes, and makes the second one, in the middle of
    // the update.
    Float(a, 1, 1.0 / 60)->OnComplete([&] { second = Float(b, 1, 0.1); });
    Frames(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(a, 1);
    // A tween added while the manager is updating must wait for the next update; moving now would
    // put it one frame ahead.
    EXPECT_EQ(b, 0);
    Frames(1);
    EXPECT_NEAR(b, (1.0 / 60) / 0.1, 1e-5);
    Frames(5);
    EXPECT_EQ(b, 1);
}

TEST_F(TweenTest, LoopsPlayEachLoopAndFireStepAndCompleteCallbacks) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        std::vector<std::pair<int, float>> values;  // frame, value
        int completeFrame;                          // -1: never
        int stepsAtEnd;
    };
    // 0.2 s loops to 0.3 from 0: 12 frames per loop.
    const Case cases[] = {
        {"yoyo", 2, LoopType::Yoyo, {{6, 0.15f}, {12, 0.3f}, {13, 0.275f}, {18, 0.15f}, {24, 0}}, 24, 2},
        {"restart",
         2,
         LoopType::Restart,
         {{6, 0.15f}, {12, 0.3f}, {13, 0.025f}, {18, 0.15f}, {24, 0.3f}},
         24,
         2},
        {"incremental",
         3,
         LoopType::Incremental,
         {{12, 0.3f}, {18, 0.45f}, {24, 0.6f}, {30, 0.75f}, {36, 0.9f}},
         36,
         3},
        {"endless yoyo", -1, LoopType::Yoyo, {{12, 0.3f}, {120, 0}, {126, 0.15f}, {132, 0.3f}}, -1, 11},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        float v = 0;
        Counts c;
        auto t = c.Watch(Float(v, 0.3f, 0.2)->SetLoops(k.loops, k.type));
        int frame = 0;
        int completedAt = -1;
        for (auto [at, expected] : k.values) {
            // One frame at a time, so that the frame of the first completion is recorded exactly
            // and not just the row in which it fell.
            while (frame < at) {
                Frames(1);
                ++frame;
                if (c.complete > 0 && completedAt < 0) completedAt = frame;
            }
            EXPECT_NEAR(v, expected, 1e-5) << "frame " << at;
        }
        EXPECT_EQ(completedAt, k.completeFrame);
        EXPECT_EQ(c.complete, k.completeFrame < 0 ? 0 : 1);
        EXPECT_EQ(c.step, k.stepsAtEnd);
        EXPECT_EQ(t->IsActive(), k.completeFrame < 0);
        // v and c end with this round of the loop, and the endless tween is still running at this
        // point.
        TweenManager::Clear();
    }
}

TEST_F(TweenTest, EasesEndExactlyAndKeepTheirShape) {
    const Ease all[] = {Ease::Linear,  Ease::InSine,    Ease::OutSine,  Ease::InOutSine, Ease::InQuad,
                        Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,  Ease::OutCubic,  Ease::InOutCubic,
                        Ease::InBack,  Ease::OutBack,   Ease::InOutBack};
    // The ends are compared exactly, since a tween has to land on its end value without a rounding
    // error. The Back eases leave the range 0 to 1 only in between.
    for (Ease e : all) {
        EXPECT_EQ(EaseValue(e, 0), 0);
        EXPECT_EQ(EaseValue(e, 1), 1);
    }
    // In and Out are mirror images; InOut is symmetric about the middle.
    const std::pair<Ease, Ease> mirrored[] = {{Ease::InSine, Ease::OutSine},
                                              {Ease::InQuad, Ease::OutQuad},
                                              {Ease::InCubic, Ease::OutCubic},
                                              {Ease::InBack, Ease::OutBack}};
    for (auto [in, out] : mirrored)
        for (double t = 0.1; t < 1; t += 0.1) EXPECT_NEAR(EaseValue(in, t), 1 - EaseValue(out, 1 - t), 1e-12);
    for (Ease e : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutBack})
        for (double t = 0.1; t < 1; t += 0.1) EXPECT_NEAR(EaseValue(e, t) + EaseValue(e, 1 - t), 1, 1e-12);
    // 1 - (1 - 0.5)^2 = 0.75 for OutQuad and 0.5^3 = 0.125 for InCubic.
    EXPECT_DOUBLE_EQ(EaseValue(Ease::OutQuad, 0.5), 0.75);
    EXPECT_DOUBLE_EQ(EaseValue(Ease::InCubic, 0.5), 0.125);
    EXPECT_NEAR(EaseValue(Ease::InSine, 0.5), 1 - std::sqrt(0.5), 1e-12);
    // The back constant gives a 10% overshoot.
    double peak = 0;
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, EaseValue(Ease::OutBack, i / 1000.0));
    EXPECT_NEAR(peak, 1.1, 1e-4);

    // A tween's default ease is OutQuad: three quarters of the way at half time.
    float v = 0;
    // No SetEase here, unlike in Float, so that the default ease is what gets measured. Nine
    // frames are 0.15 of 0.3 s.
    To<float>([&] { return v; }, [&](const float& x) { v = x; }, 1.0f, 0.3);
    Frames(9);
    EXPECT_NEAR(v, 0.75f, 1e-5);
}

TEST_F(TweenTest, GotoInsideLeavesItPausedThereWithoutCompleting) {
    float v = 0;
    Counts c;
    auto t = c.Watch(Float(v, 1, 0.3)->SetDelay(1.0));
    // Positions given to Goto do not include the delay: 0.15 is half of the 0.3 s of play.
    t->Goto(0.15);
    EXPECT_NEAR(v, 0.5f, 1e-5) << "the delay is skipped";
    EXPECT_FALSE(t->IsPlaying());
    Frames(30);
    EXPECT_NEAR(v, 0.5f, 1e-5);
    EXPECT_EQ(c.complete, 0);
    EXPECT_FALSE(t->IsComplete());
    // The second argument keeps the tween playing after the jump, so the remaining 0.15 s take
    // nine frames.
    t->Goto(0.15, true);
    Frames(8);
    EXPECT_LT(v, 1);
    Frames(1);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(c.complete, 1);

    // Positions count loops: 0.3 s into two 0.2 s yoyo loops is half way back.
    float y = 0;
    auto yoyo = Float(y, 0.3f, 0.2)->SetLoops(2, LoopType::Yoyo);
    yoyo->Goto(0.3);
    EXPECT_NEAR(y, 0.15f, 1e-5);
    // With false the time within the current loop is returned, 0.3 - 0.2 = 0.1; with true the
    // loops already played are included.
    EXPECT_NEAR(yoyo->Elapsed(false), 0.1, 1e-9);
    EXPECT_NEAR(yoyo->Elapsed(true), 0.3, 1e-9);
    EXPECT_DOUBLE_EQ(yoyo->Duration(false), 0.2);
    EXPECT_DOUBLE_EQ(yoyo->Duration(true), 0.4);
    yoyo->Goto(0.4);
    EXPECT_EQ(y, 0) << "an even number of yoyo loops ends on the start value";
    EXPECT_FALSE(yoyo->IsActive());
}

TEST_F(TweenTest, GotoPastTheEndCompletesOnceAndKillWithCompletionDoesNotRepeatIt) {
    struct Case {
        bool autoKill;
    };
    for (Case k : {Case{true}, Case{false}}) {
        SCOPED_TRACE(k.autoKill ? "auto kill" : "kept");
        float v = 0;
        Counts c;
        auto t = c.Watch(Float(v, 1, 0.3)->SetAutoKill(k.autoKill));
        Frames(3);
        // The tween is 0.3 s long, so the position is cut to its end.
        t->Goto(5);
        EXPECT_EQ(v, 1);
        EXPECT_EQ(c.complete, 1);
        EXPECT_EQ(t->IsActive(), !k.autoKill);
        EXPECT_EQ(t->IsComplete(), true);
        // When auto-kill is on, these calls reach a tween that is already dead; when it is off,
        // they reach one that has completed and waits at its end. Neither may complete twice, and
        // in the second case Kill(true) brings the single kill callback.
        t->Goto(7);
        t->Complete();
        t->Kill(true);
        Frames(5);
        EXPECT_EQ(c.complete, 1);
        EXPECT_EQ(c.kill, 1);
        EXPECT_FALSE(t->IsActive());
        TweenManager::Clear();
    }
}

TEST_F(TweenTest, KillWithAndWithoutCompletionAndNothingAfterwards) {
    float a = 0, b = 0;
    Counts ca, cb;
    auto ta = ca.Watch(Float(a, 1, 0.3));
    auto tb = cb.Watch(Float(b, 1, 0.3)->SetDelay(0.5));
    // 0.15 s: the first tween is half way and the second is still in its delay.
    Frames(9);
    ta->Kill();
    tb->Kill(true);
    EXPECT_NEAR(a, 0.5f, 1e-5) << "killed where it was";
    EXPECT_EQ(ca.complete, 0);
    EXPECT_EQ(b, 1) << "completed from inside its delay";
    EXPECT_EQ(cb.complete, 1);
    EXPECT_EQ(ca.kill, 1);
    EXPECT_EQ(cb.kill, 1);

    // A killed tween ignores everything.
    const int updates = ca.update;
    ta->Play();
    ta->Restart();
    ta->Goto(0.3);
    ta->Complete();
    ta->PlayBackwards();
    ta->Kill(true);
    Frames(30);
    EXPECT_NEAR(a, 0.5f, 1e-5);
    EXPECT_EQ(ca.complete, 0);
    EXPECT_EQ(ca.kill, 1);
    EXPECT_EQ(ca.update, updates);
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
}

TEST_F(TweenTest, PlayBackwardsReturnsToTheFirstStartValueAfterARelativeMove) {
    float v = 2;
    Counts c;
    // Auto-kill would end the tween at frame 18, and there would be nothing left to play
    // backwards.
    auto t = c.Watch(Float(v, 1, 0.3)->SetRelative()->SetAutoKill(false));
    Frames(18);
    // The relative end is 2 + 1 = 3, fixed when the tween first starts.
    EXPECT_EQ(v, 3);
    EXPECT_EQ(c.complete, 1);
    t->PlayBackwards();
    Frames(9);
    EXPECT_NEAR(v, 2.5f, 1e-5);
    Frames(9);
    EXPECT_EQ(v, 2) << "back on the value it had when it first played";
    EXPECT_TRUE(t->IsActive()) << "stopped at 0, not killed";
    EXPECT_FALSE(t->IsPlaying());
    Frames(10);
    EXPECT_EQ(v, 2);
    // Forwards again it goes to the same end (the offset is not added twice) and completes again.
    t->PlayForward();
    Frames(18);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(c.complete, 2);
    // Turning round half way.
    t->PlayBackwards();
    // Six frames back and six forward cancel out, so the tween is at its end again and counts a
    // third completion.
    Frames(6);
    t->PlayForward();
    Frames(6);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(c.complete, 3);
}

TEST_F(TweenTest, RestartGoesBackToTheStartAndWaitsItsDelayAgainIfAsked) {
    float v = 0;
    Counts c;
    auto t = c.Watch(Float(v, 1, 0.3)->SetDelay(0.2)->SetRelative()->SetAutoKill(false));
    // 12 frames of delay and 18 of play.
    Frames(30);
    EXPECT_EQ(v, 1);
    t->Restart();
    EXPECT_EQ(v, 0) << "the captured start, at once";
    Frames(12);
    EXPECT_EQ(v, 0) << "waiting the delay again";
    Frames(17);
    EXPECT_LT(v, 1);
    Frames(1);
    EXPECT_EQ(v, 1) << "relative to the first start, not to where it ended";
    // With false there is no delay, so 18 frames are enough for the third completion.
    t->Restart(false);
    Frames(18);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(c.complete, 3);
    // The jump pauses the tween; Restart has to set it playing as well as rewind it.
    t->Goto(0.15);
    t->Restart(false);
    EXPECT_TRUE(t->IsPlaying());
    Frames(9);
    EXPECT_NEAR(v, 0.5f, 1e-5);
}

TEST_F(TweenTest, CallbacksMayKillCompleteOrClearDuringTheUpdate) {
    float a = 0, b = 0, c = 0;
    // Declared ahead of the tweens because the callbacks refer to these variables, which are
    // filled in before the first update runs.
    TweenPtr tb, tc;
    int bKilled = 0;
    // a completes on frame 1 and kills b (later in the list) before it moves.
    Float(a, 1, 1.0 / 60)->OnComplete([&] { tb->Kill(); });
    tb = Float(b, 1, 0.1)->OnKill([&] { ++bKilled; });
    // c completes itself from its own update callback.
    tc = Float(c, 1, 1.0)->OnUpdate([&] { tc->Complete(); });
    Frames(1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(bKilled, 1);
    EXPECT_EQ(c, 1);
    EXPECT_FALSE(tc->IsActive());

    float d = 0, e = 0;
    Float(d, 1, 0.1)->OnUpdate([] { TweenManager::Clear(); });
    // Made after the tween whose callback clears the manager, so it comes later in the same update
    // and must not be moved any more.
    auto te = Float(e, 1, 0.1);
    Frames(1);
    EXPECT_EQ(e, 0) << "cleared before its turn";
    EXPECT_FALSE(te->IsActive());
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
}

TEST_F(TweenTest, GlobalOperationsTellIntIdsStringIdsAndTargetsApart) {
    int owner = 0, other = 0;
    float vi = 0, vs = 0, vt = 0, vo = 0;
    Counts ci, cs, ct, co;
    auto ti = ci.Watch(Float(vi, 1, 0.3)->SetId(1));
    // The string "1" and the number 1 are different ids; completing or killing by one leaves the
    // tween with the other alone.
    auto ts = cs.Watch(Float(vs, 1, 0.3)->SetId("1"));
    auto tt = ct.Watch(Float(vt, 1, 0.3)->SetTarget(&owner));
    auto to = co.Watch(Float(vo, 1, 0.3)->SetTarget(&other)->SetId(2));
    EXPECT_EQ(TweenManager::ActiveCount(), 4);
    EXPECT_TRUE(TweenManager::IsTweening(&owner));
    EXPECT_EQ(TweenManager::TweensOfTarget(&owner), std::vector<TweenPtr>{tt});

    EXPECT_EQ(TweenManager::Complete(1), 1);
    EXPECT_EQ(vi, 1);
    EXPECT_EQ(vs, 0);
    // A string literal converts to a const void* more readily than to std::string, so this also
    // checks that it is taken as an id and not as the address of a target.
    EXPECT_EQ(TweenManager::Kill("1", true), 1);
    EXPECT_EQ(vs, 1);
    EXPECT_EQ(cs.complete, 1);
    EXPECT_EQ(TweenManager::Kill(std::string("1")), 0) << "already gone";
    EXPECT_EQ(TweenManager::Pause(&owner), 1);
    Frames(6);
    EXPECT_EQ(vt, 0);
    // Six frames are 0.1 of 0.3 s. The paused tween of the other target stayed at 0.
    EXPECT_NEAR(vo, 1.0f / 3, 1e-5);
    // With true only tweens that are playing count; without it a paused one counts too.
    EXPECT_FALSE(TweenManager::IsTweening(&owner, true));
    EXPECT_TRUE(TweenManager::IsTweening(&owner));
    EXPECT_EQ(TweenManager::Play(&owner), 1);
    EXPECT_EQ(TweenManager::Goto(2, 0.15), 1);
    EXPECT_NEAR(vo, 0.5f, 1e-5);
    EXPECT_EQ(TweenManager::Kill(&owner), 1);
    EXPECT_EQ(ct.complete, 0);
    EXPECT_EQ(ct.kill, 1);
    EXPECT_FALSE(TweenManager::IsTweening(&owner));
    // Only the tween with id 2 is left. Goto paused it at 0.15, but a paused tween is still
    // active.
    EXPECT_EQ(TweenManager::ActiveCount(), 1);
    EXPECT_EQ(TweenManager::KillAll(true), 1);
    EXPECT_EQ(vo, 1);
    EXPECT_EQ(co.complete, 1);
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
}

TEST_F(TweenTest, ClearDropsEverythingSilently) {
    float v = 0;
    Counts c;
    auto t = c.Watch(Float(v, 1, 0.3));
    Frames(9);
    TweenManager::Clear();
    Frames(30);
    EXPECT_FALSE(t->IsActive());
    // Unlike Kill, Clear calls neither the completion nor the kill callback, and the value stays
    // where it was after nine frames.
    EXPECT_EQ(c.complete + c.kill, 0);
    EXPECT_NEAR(v, 0.5f, 1e-5);
}

TEST_F(TweenTest, VectorColourAndQuaternionValues) {
    Vec2 v2(0);
    Vec3 v3(1, 2, 3);
    Color col(1, 1, 1, 0);
    Color faded(0.2f, 0.4f, 0.6f, 1);
    Quat q = QuatIdentity();
    To<Vec2>([&] { return v2; }, [&](const Vec2& x) { v2 = x; }, Vec2(2, -2), 0.2)->SetEase(Ease::Linear);
    To<Vec3>([&] { return v3; }, [&](const Vec3& x) { v3 = x; }, Vec3(1, 1, 1), 0.2)
        ->SetRelative()
        ->SetEase(Ease::Linear);
    DoColor([&] { return col; }, [&](const Color& x) { col = x; }, Color(0, 0, 0, 1), 0.2)
        ->SetEase(Ease::Linear);
    DoFade([&] { return faded; }, [&](const Color& x) { faded = x; }, 0.0f, 0.2)->SetEase(Ease::Linear);
    To<Quat>([&] { return q; }, [&](const Quat& x) { q = x; }, QuatFromEuler(Vec3(0, 90, 0)), 0.2)
        ->SetEase(Ease::Linear);
    Frames(6);
    // Six frames are half of 0.2 s. The relative vector has gained half of (1, 1, 1), and alpha,
    // kept in w, is half way for both colours.
    EXPECT_NEAR(v2.x, 1, 1e-5);
    EXPECT_NEAR(v2.y, -1, 1e-5);
    EXPECT_TRUE(NearlyEqual(v3, Vec3(1.5f, 2.5f, 3.5f)));
    EXPECT_NEAR(col.x, 0.5f, 1e-5);
    EXPECT_NEAR(col.w, 0.5f, 1e-5);
    EXPECT_NEAR(faded.w, 0.5f, 1e-5);
    faded.x = 0.9f;  // someone else changes the colour; the fade only owns alpha
    EXPECT_NEAR(glm::degrees(glm::angle(q)), 45, 1e-3);
    Frames(6);
    EXPECT_EQ(v2, Vec2(2, -2));
    EXPECT_EQ(v3, Vec3(2, 3, 4));
    EXPECT_EQ(col, Color(0, 0, 0, 1));
    // The 0.9 written half way has survived, so the fade does not put back the colour it read at
    // its start.
    EXPECT_EQ(faded, Color(0.9f, 0.4f, 0.6f, 0));
    EXPECT_TRUE(NearlyEqual(EulerFromQuat(q), Vec3(0, 90, 0)));
}

// A guard against gross slowdowns only: sanitizer builds on a loaded CI machine run several
// times slower than a release build, so the bound leaves room for that.
TEST_F(TweenTest, AFewHundredTweensUpdateWellInsideAFrame) {
    // Sized once and not grown afterwards: the tweens refer to the elements, and a reallocation
    // would leave them pointing at freed memory.
    std::vector<float> values(400, 0.0f);
    for (auto& v : values) Float(v, 1, 100)->SetLoops(-1, LoopType::Yoyo);
    // Played before the clock starts, so that reading the start values is not part of the measured
    // time.
    Frames(1);
    const auto begin = std::chrono::steady_clock::now();
    Frames(60);
    const double perFrameMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count() / 60;
    EXPECT_LT(perFrameMs, 8.0);
    EXPECT_EQ(TweenManager::ActiveCount(), 400);
}

// ---------------------------------------------------------------------------------------
// Node tweens.

void ExpectVec(const Vec3& actual, const Vec3& expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps) << "x";
    EXPECT_NEAR(actual.y, expected.y, eps) << "y";
    EXPECT_NEAR(actual.z, expected.z, eps) << "z";
}

// For rotations about z alone: the node's angle equals `degrees`, modulo 360.
void ExpectAngleZ(const Node& n, float degrees) {
    const Vec3 e = EulerFromQuat(n.localRotation());
    // The difference is wrapped, so 180 and -180 count as the same angle.
    EXPECT_NEAR(DeltaAngle(degrees, e.z), 0, 1e-2) << "z reads " << e.z;
    EXPECT_NEAR(e.x + e.y, 0, 1e-3);
}

TEST_F(TweenTest, RotationFastTakesTheShortWayAndBeyond360TheFullDifference) {
    struct Case {
        const char* name;
        float startZ;
        float endZ;
        RotateMode mode;
        bool relative;
        float quarter, half, end;  // z in (-180, 180] at 1/4, 1/2 and the end
    };
    // Fast goes 350 to 10 by +20, so a quarter is 355, written -5. FastBeyond360 goes by -340: a
    // quarter is 350 - 85 = 265, written -95, and half is 180. A relative -360 ends on the same
    // angle, so Fast has no way to go, while FastBeyond360 makes the full turn. From 90 to -60 is
    // -150, and a quarter of that gives 52.5.
    const Case cases[] = {
        {"350 to 10 turns +20", 350, 10, RotateMode::Fast, false, -5, 0, 10},
        {"350 to 10 the long way", 350, 10, RotateMode::FastBeyond360, false, -95, 180, 10},
        {"relative -360 spins once", 0, -360, RotateMode::FastBeyond360, true, -90, 180, 0},
        {"relative -360 fast stays", 0, -360, RotateMode::Fast, true, 0, 0, 0},
        {"relative +80", 20, 80, RotateMode::Fast, true, 40, 60, 100},
        {"90 to -60 fast", 90, -60, RotateMode::Fast, false, 52.5f, 15, -60},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Node n("pivot");
        n.SetLocalEulerAngles(Vec3(0, 0, k.startZ));
        auto t = DoLocalRotate(&n, Vec3(0, 0, k.endZ), 0.2, k.mode)
                     ->SetEase(Ease::Linear)
                     ->SetRelative(k.relative);
        // Three of 12 frames, a quarter of the way.
        Frames(3);
        ExpectAngleZ(n, k.quarter);
        Frames(3);
        ExpectAngleZ(n, k.half);
        Frames(6);
        ExpectAngleZ(n, k.end);
        EXPECT_FALSE(t->IsActive());
        TweenManager::Clear();
    }
}

TEST_F(TweenTest, NodeShortcutsMoveTheirOwnPropertyAndTargetTheNode) {
    Node root("root");
    Node* child = root.CreateChild("child");
    root.SetLocalPosition(Vec3(10, 0, 0));
    child->SetLocalPosition(Vec3(0, 1, 0));

    auto world = DoMove(child, Vec3(12, 1, 0), 0.2)->SetEase(Ease::Linear);
    // The delay lets the world move finish first, so the start height of 1 is read at frame 12.
    auto y = DoLocalMoveY(child, 3, 0.2)->SetEase(Ease::Linear)->SetDelay(0.2);
    auto scale = DoScale(child, 2.0f, 0.2)->SetEase(Ease::Linear);
    EXPECT_EQ(world->target(), child);
    EXPECT_EQ(TweenManager::TweensOfTarget(child).size(), 3u);
    Frames(12);
    // The parent stands at x = 10, so world x 12 is local x 2.
    ExpectVec(child->localPosition(), Vec3(2, 1, 0));
    ExpectVec(child->localScale(), Vec3(2));
    child->SetLocalPosition(Vec3(5, 1, 7));  // the y tween leaves x and z alone
    Frames(6);
    // Half way from 1 to 3 in y; the x and z set from outside are kept.
    ExpectVec(child->localPosition(), Vec3(5, 2, 7));
    Frames(6);
    EXPECT_EQ(child->localPosition(), Vec3(5, 3, 7));

    auto spin = DoRotate(child, Vec3(0, 90, 0), 0.2)->SetEase(Ease::Linear);
    Frames(12);
    ExpectVec(child->eulerAngles(), Vec3(0, 90, 0));
    EXPECT_FALSE(TweenManager::IsTweening(child));
}

TEST_F(TweenTest, JumpingTheTweensOfANodeToOneSecondFinishesShortOnesAndDropsLongOnes) {
    // A step (0.3 s relative move plus a height change) and two waits on the same node.
    Node player("player");
    player.SetLocalPosition(Vec3(1, 0.5f, 1));
    int stepDone = 0, shortWait = 0, longWait = 0;
    DoLocalMove(&player, Vec3(1, 0, 0), 0.3)->SetRelative()->SetEase(Ease::Linear)->OnComplete([&] {
        ++stepDone;
    });
    DoLocalMoveY(&player, 0.75f, 0.3)->SetEase(Ease::Linear);
    // The scale is already 1, so this changes nothing visible and serves as a wait with a
    // completion callback. The next line does the same for 1.5 s.
    DoScale(&player, 1.0f, 1.0)->OnComplete([&] { ++shortWait; });
    DoScale(&player, 1.0f, 1.5)->OnComplete([&] { ++longWait; });
    Frames(5);
    // Four tweens match. The two of 0.3 s and the wait of 1.0 s reach their end and complete; the
    // wait of 1.5 s is left paused at 1.0.
    EXPECT_EQ(TweenManager::Goto(&player, 1.0), 4);
    EXPECT_EQ(TweenManager::Kill(&player), 1) << "only the long wait was still running";
    // The relative move ends with y at 0.5 and the height tween at 0.75, so the height tween must
    // be the last to write y.
    EXPECT_EQ(player.localPosition(), Vec3(2, 0.75f, 1));
    EXPECT_EQ(stepDone, 1);
    EXPECT_EQ(shortWait, 1);
    EXPECT_EQ(longWait, 0);
    Frames(120);
    EXPECT_EQ(longWait, 0);
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
}

// What a headless player may skip to: the next start, callback or end, never past one.
TEST_F(TweenTest, TimeToNextEventNamesTheNextStartCallbackOrEnd) {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    EXPECT_EQ(TweenManager::TimeToNextEvent(), kNever) << "nothing running";
    float a = 0, b = 0, c = 0, d = 0;
    auto delayed = Float(a, 1, 0.3)->SetDelay(0.5);
    EXPECT_NEAR(delayed->TimeToNextEvent(), 0.5, 1e-9) << "the start, as the delay ends";
    Frames(30);
    EXPECT_NEAR(delayed->TimeToNextEvent(), 0.3, 1e-9) << "then the end";
    delayed->Kill();

    auto endless = Float(b, 1, 0.35)->SetLoops(-1, LoopType::Yoyo);
    // Its start has not been read yet, and that start is itself an event.
    EXPECT_EQ(endless->TimeToNextEvent(), 0) << "a fresh tween starts in the next frame";
    Frames(1);
    EXPECT_EQ(endless->TimeToNextEvent(), kNever) << "an endless loop without step callbacks";
    auto paused = Float(c, 1, 0.2);
    paused->Pause();
    // A paused tween has no next event, however short it is.
    EXPECT_EQ(paused->TimeToNextEvent(), kNever);

    // A sequence: a tween at 0 to 0.2 with a completion, a callback at 0.5, the end at 0.8.
    auto seq = NewSequence();
    seq->Insert(0.0, Float(d, 1, 0.2)->OnComplete([] {}));
    seq->InsertCallback(0.5, [] {});
    seq->Insert(0.6, Float(a, 2, 0.2));
    Frames(1);
    // One frame has passed, so the end of the first child is 0.2 s less one step away.
    EXPECT_NEAR(seq->TimeToNextEvent(), 0.2 - kDt, 1e-9);
    // The endless and the paused tween both answer infinity, so the sequence decides the minimum.
    EXPECT_NEAR(TweenManager::TimeToNextEvent(), 0.2 - kDt, 1e-9) << "the soonest of all";
    Frames(12);
    EXPECT_NEAR(seq->TimeToNextEvent(), 0.5 - 13 * kDt, 1e-9) << "the callback";
    Frames(17);
    // 1 + 12 + 17 = 30 frames put the head at 0.5, on the callback that has now run. The next
    // event is the child at 0.6.
    EXPECT_NEAR(seq->TimeToNextEvent(), 0.1, 1e-9) << "the last tween's start";
    // One large step from 0.5 to 0.8 s: the last child has to start and finish within a single
    // update and still land exactly on 2.
    TweenManager::Update(0.1 + 0.2);
    EXPECT_FALSE(seq->IsActive()) << "a jump to the end completes it";
    EXPECT_EQ(a, 2);
}

}  // namespace
}  // namespace dw
