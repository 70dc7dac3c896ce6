// Waits on the one frame loop: delayed calls of a component's methods by name, and routines
// (C++ coroutines) that wait seconds, frames or a condition.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace dw {

class Component;

struct WaitSeconds {
    double seconds = 0;
};
struct WaitFrames {
    int frames = 1;
};
struct WaitUntil {
    std::function<bool()> condition;
};

// A routine: write it as a coroutine returning Routine and `co_await` one of the waits.
class Routine {
  public:
    using Wait = std::variant<std::monostate, WaitSeconds, WaitFrames, WaitUntil>;

    struct promise_type {
        Wait wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        template <class W>
        std::suspend_always await_transform(W w) {
            wait = std::move(w);
            return {};
        }
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    std::coroutine_handle<promise_type> handle() const { return handle_; }

  private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

using RoutineId = int64_t;

class Timers {
  public:
    // Calls owner->InvokeMethod(method) after `delay` seconds, unless cancelled or the owner
    // is destroyed first.
    static void Invoke(Component* owner, std::string method, double delay);
    static void CancelInvoke(Component* owner, std::string_view method);
    static void CancelInvoke(Component* owner);
    static bool IsInvoking(Component* owner, std::string_view method);

    // Runs the routine up to its first wait now, then resumes it from the frame loop.
    static RoutineId StartRoutine(Component* owner, Routine routine);
    static void StopRoutine(RoutineId id);
    static void StopAllRoutines(Component* owner);
    static int ActiveRoutineCount();

    // Seconds until the soonest delayed call is due; infinite when none waits. Routines are
    // not counted: some wait for ever.
    static double TimeToNextCall();

    // Advances every wait by one frame of deltaTime seconds.
    static void Update(double deltaTime);
    // Drops everything owned by a component that is being destroyed.
    static void ForgetOwner(Component* owner);
    static void Clear();
};

}  // namespace dw
