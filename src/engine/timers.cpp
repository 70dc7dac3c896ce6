/*
 * Keeps one shared list of delayed calls and one of routines, which Update advances in that order.
 * Cancelling and stopping only mark an entry, and Update erases the marked ones after each walk,
 * so code running inside a call or routine can cancel, stop or add entries without shifting those
 * being walked.
 */
#include "engine/timers.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "engine/log.h"
#include "engine/node.h"

namespace dw {

namespace {

// Frame times are sums of 1/60, which is not exact in binary; a wait that is due within
// this margin counts as due, so a 0.5 s wait ends on frame 30 and not frame 31.
constexpr double kTimeEpsilon = 1e-6;

// `cancelled` is also set when a call fires, so it really means that the entry is finished and can
// be erased.
struct DelayedCall {
    Component* owner;
    std::string method;
    double remaining;
    bool cancelled = false;
};

// `waited` and `framesWaited` measure the current wait only; Step zeroes them before each resume.
struct RunningRoutine {
    RoutineId id;
    Component* owner;
    Routine routine;
    double waited = 0;
    int framesWaited = 0;
    bool stopped = false;
};

struct State {
    std::vector<DelayedCall> calls;
    // Held by pointer so that a running routine keeps its address when it starts another one and
    // the vector grows.
    std::vector<std::unique_ptr<RunningRoutine>> routines;
    RoutineId nextId = 1;
};

State& S() {
    static State state;
    return state;
}

// Resumes the routine until it waits again or ends; returns false once it has ended.
bool Step(RunningRoutine& r) {
    auto h = r.routine.handle();
    if (!h || h.done()) return false;
    // Drops the old wait, with whatever a WaitUntil condition captured, before the body runs on
    // and sets its next one.
    h.promise().wait = std::monostate{};
    r.waited = 0;
    r.framesWaited = 0;
    h.resume();
    return !h.done();
}

// Counts this frame towards the wait, so it may be called only once per frame. WaitFrames with 2
// is not due at the first check (1 >= 2 fails) and is due at the second. An empty condition counts
// as met.
bool Due(RunningRoutine& r, double deltaTime) {
    auto& wait = r.routine.handle().promise().wait;
    if (std::holds_alternative<std::monostate>(wait)) return true;
    if (auto* s = std::get_if<WaitSeconds>(&wait)) {
        r.waited += deltaTime;
        return r.waited >= s->seconds - kTimeEpsilon;
    }
    if (auto* f = std::get_if<WaitFrames>(&wait)) return ++r.framesWaited >= f->frames;
    auto& until = std::get<WaitUntil>(wait);
    return !until.condition || until.condition();
}

}  // namespace

// A delay of zero does not call at once: the call fires from the next walk of the list in Update.
void Timers::Invoke(Component* owner, std::string method, double delay) {
    S().calls.push_back({owner, std::move(method), delay});
}

void Timers::CancelInvoke(Component* owner, std::string_view method) {
    for (auto& c : S().calls)
        if (c.owner == owner && c.method == method) c.cancelled = true;
}

void Timers::CancelInvoke(Component* owner) {
    for (auto& c : S().calls)
        if (c.owner == owner) c.cancelled = true;
}

bool Timers::IsInvoking(Component* owner, std::string_view method) {
    return std::any_of(S().calls.begin(), S().calls.end(), [&](const DelayedCall& c) {
        return !c.cancelled && c.owner == owner && c.method == method;
    });
}

RoutineId Timers::StartRoutine(Component* owner, Routine routine) {
    auto running = std::make_unique<RunningRoutine>();
    running->id = S().nextId++;
    running->owner = owner;
    running->routine = std::move(routine);
    const RoutineId id = running->id;
    RunningRoutine* raw = running.get();
    // Kept in the list before the first step so that the routine can stop itself.
    S().routines.push_back(std::move(running));
    // Only marked here, because a routine may be started from inside Update's walk. An empty
    // routine also ends up stopped, so Due never sees a null handle.
    if (!Step(*raw)) raw->stopped = true;
    return id;
}

// A routine that stops itself still runs on to its next wait; it is just not resumed after that.
void Timers::StopRoutine(RoutineId id) {
    for (auto& r : S().routines)
        if (r->id == id) r->stopped = true;
}

void Timers::StopAllRoutines(Component* owner) {
    for (auto& r : S().routines)
        if (r->owner == owner) r->stopped = true;
}

int Timers::ActiveRoutineCount() {
    return static_cast<int>(
        std::count_if(S().routines.begin(), S().routines.end(), [](const auto& r) { return !r->stopped; }));
}

double Timers::TimeToNextCall() {
    double next = std::numeric_limits<double>::infinity();
    for (const DelayedCall& c : S().calls)
        if (!c.cancelled) next = std::min(next, std::max(0.0, c.remaining));
    return next;
}

void Timers::Update(double deltaTime) {
    State& s = S();
    // Delayed calls: calls added while firing wait for the next frame.
    const size_t callCount = s.calls.size();
    // By index, since a fired method may add calls and make the vector move its elements.
    for (size_t i = 0; i < callCount; ++i) {
        if (s.calls[i].cancelled) continue;
        s.calls[i].remaining -= deltaTime;
        if (s.calls[i].remaining > kTimeEpsilon) continue;
        // Marked before the call, so the method sees IsInvoking as false for this entry and can
        // queue itself again.
        s.calls[i].cancelled = true;
        Component* owner = s.calls[i].owner;
        // Copied because a reference into the vector would dangle if the method added a call.
        const std::string method = s.calls[i].method;
        if (!owner || !owner->InvokeMethod(method))
            Log::Warning("Delayed call to unknown method '" + method + "'");
    }
    std::erase_if(s.calls, [](const DelayedCall& c) { return c.cancelled; });

    // Counted after the calls have fired: a routine started by one of them already has this frame
    // counted, while one started by another routine waits for the next frame.
    const size_t routineCount = s.routines.size();
    for (size_t i = 0; i < routineCount; ++i) {
        RunningRoutine* r = s.routines[i].get();
        if (r->stopped || !Due(*r, deltaTime)) continue;
        if (!Step(*r)) r->stopped = true;
    }
    std::erase_if(s.routines, [](const auto& r) { return r->stopped; });
}

// The marked entries may stay listed until the next Update, but their owner is no longer called.
void Timers::ForgetOwner(Component* owner) {
    CancelInvoke(owner);
    StopAllRoutines(owner);
}

// Erases at once instead of marking, so it belongs outside Update, whose loops index into both
// lists.
void Timers::Clear() {
    S().calls.clear();
    S().routines.clear();
}

}  // namespace dw
