/*
 * Steps World in frames of 1/60 s and checks on which frame named delayed calls and coroutine
 * routines take effect. Both are tied to a Menu component as owner; its InvokeMethod counts the
 * calls that arrive, while CountDown reports its progress through pointers. World::Get() is one
 * instance shared by the tests, so the fixture clears it after each of them.
 */
#include "engine/timers.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/world.h"

namespace dw {
namespace {

class Menu : public ComponentOf<Menu> {
  public:
    int hidden = 0;
    bool InvokeMethod(std::string_view method) override {
        if (method != "HideHandleBtn") return false;
        ++hidden;
        return true;
    }
};

// Each wait is followed by a new stage number, so a test can see which wait is pending. The
// pointers are used again after every suspension, so what they point to must outlive the routine.
Routine CountDown(int* stage, bool* flag) {
    *stage = 1;
    co_await WaitSeconds{0.5};
    *stage = 2;
    co_await WaitFrames{3};
    *stage = 3;
    co_await WaitUntil{[flag] { return *flag; }};
    *stage = 4;
}

class TimersTest : public ::testing::Test {
  protected:
    void TearDown() override { World::Get().Clear(); }
    // Steps first and asks afterwards: the result is the number of frames run, at least 1, and -1
    // means the condition stayed false for the whole limit.
    int FramesUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            World::Get().Frame(1.0 / 60.0);
            if (done()) return i;
        }
        return -1;
    }
};

TEST_F(TimersTest, DelayedCallsByNameFireOnTheExactFrame) {
    auto* menu = World::Get().CreateRoot("Menu")->AddComponent<Menu>();
    Timers::Invoke(menu, "HideHandleBtn", 0.5);
    EXPECT_TRUE(Timers::IsInvoking(menu, "HideHandleBtn"));
    EXPECT_EQ(FramesUntil([&] { return menu->hidden > 0; }), 30);
    EXPECT_FALSE(Timers::IsInvoking(menu, "HideHandleBtn"));

    Timers::Invoke(menu, "HideHandleBtn", 0.2);
    Timers::CancelInvoke(menu, "HideHandleBtn");
    // The first call already left hidden at 1, so only a second one could satisfy this.
    EXPECT_EQ(FramesUntil([&] { return menu->hidden > 1; }, 60), -1);

    // A call whose owner is destroyed first never runs.
    Timers::Invoke(menu, "HideHandleBtn", 0.1);
    World::Get().Destroy(menu->node());
    for (int i = 0; i < 20; ++i) World::Get().Frame(1.0 / 60.0);
    EXPECT_EQ(Timers::ActiveRoutineCount(), 0);
}

TEST_F(TimersTest, TimeToNextCallIsTheSoonestDelayedCall) {
    EXPECT_EQ(Timers::TimeToNextCall(), std::numeric_limits<double>::infinity());
    auto* menu = World::Get().CreateRoot("Menu")->AddComponent<Menu>();
    Timers::Invoke(menu, "HideHandleBtn", 0.5);
    Timers::Invoke(menu, "HideHandleBtn", 0.2);
    EXPECT_NEAR(Timers::TimeToNextCall(), 0.2, 1e-9);
    // 12 frames are 0.2 s: the sooner call has run and the other has 0.5 - 0.2 = 0.3 s left.
    for (int i = 0; i < 12; ++i) World::Get().Frame(1.0 / 60.0);
    EXPECT_EQ(menu->hidden, 1);
    EXPECT_NEAR(Timers::TimeToNextCall(), 0.3, 1e-9);
    Timers::CancelInvoke(menu);
    EXPECT_EQ(Timers::TimeToNextCall(), std::numeric_limits<double>::infinity())
        << "cancelled calls do not count";
}

TEST_F(TimersTest, RoutinesWaitSecondsFramesAndConditions) {
    auto* owner = World::Get().CreateRoot("Loader")->AddComponent<Menu>();
    int stage = 0;
    bool ready = false;
    Timers::StartRoutine(owner, CountDown(&stage, &ready));
    EXPECT_EQ(stage, 1) << "a routine runs up to its first wait at once";
    EXPECT_EQ(FramesUntil([&] { return stage == 2; }), 30);
    EXPECT_EQ(FramesUntil([&] { return stage == 3; }), 3);
    EXPECT_EQ(FramesUntil([&] { return stage == 4; }, 10), -1);
    ready = true;
    EXPECT_EQ(FramesUntil([&] { return stage == 4; }), 1);
    EXPECT_EQ(Timers::ActiveRoutineCount(), 0);
}

TEST_F(TimersTest, StoppedRoutinesDoNotResume) {
    auto* owner = World::Get().CreateRoot("Loader")->AddComponent<Menu>();
    int stage = 0;
    // True from the start, so the last wait could not be what holds the routine back.
    bool ready = true;
    const RoutineId id = Timers::StartRoutine(owner, CountDown(&stage, &ready));
    Timers::StopRoutine(id);
    EXPECT_EQ(FramesUntil([&] { return stage > 1; }, 60), -1);
}

}  // namespace
}  // namespace dw
