/*
 * Keeps one process-wide list of tweens and runs the frame step and the bulk operations over it.
 * Bulk operations copy the matching live tweens with Select, and ForEach tests each again before
 * acting, because callbacks can add or kill tweens midway. Killed tweens stay listed until Update
 * calls Compact or Clear empties the list, so readers filter with Live. ForgetTarget leaves early
 * for objects no tween uses, by a remembered set of targets that Add and TargetsChanged mark as
 * stale.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "engine/tween/sequence.h"

namespace dw {

namespace {

struct State {
    std::vector<TweenPtr> tweens;
    // Reused each frame, so that a frame does not allocate.
    std::vector<TweenPtr> frame;
    bool updating = false;
    // Every target a live tween (or a step of one) had when last gathered; a thing that is not
    // among them is freed without a walk through the tweens.
    std::unordered_set<const void*> targets;
    bool targetsKnown = false;
};

State& S() {
    static State state;
    return state;
}

// A tween is registered when made and may join a sequence later, so a nested one can stay listed
// until Compact; bulk calls must pass it over.
bool Live(const Tween& t) {
    return t.IsActive() && !t.IsNested();
}

void Compact() {
    std::erase_if(S().tweens, [](const TweenPtr& t) { return !Live(*t); });
}

// The live top-level tweens that match, taken before any of them is acted on.
template <class Pred>
std::vector<TweenPtr> Select(Pred pred) {
    std::vector<TweenPtr> out;
    for (const auto& t : S().tweens)
        if (Live(*t) && pred(*t)) out.push_back(t);
    return out;
}

template <class Pred, class Op>
int ForEach(Pred pred, Op op) {
    int n = 0;
    for (auto& t : Select(pred)) {
        // An earlier op's callback may have killed this one or put it in a sequence, and it is
        // then left out of the count. If three match and the first kills the third, the result is
        // 2.
        if (!Live(*t)) continue;
        op(*t);
        ++n;
    }
    return n;
}

auto ById(int id) {
    return [id](const Tween& t) { return t.id().Is(id); };
}
// Holds a reference to id, so the predicate must not outlive the caller's string; the callers here
// use it up within the same call.
auto ById(const std::string& id) {
    return [&id](const Tween& t) { return t.id().Is(id); };
}
auto ByTarget(const void* target) {
    return [target](const Tween& t) { return t.target() == target; };
}

}  // namespace

void TweenManager::Add(const TweenPtr& tween) {
    S().tweens.push_back(tween);
    TargetsChanged();
}

void TweenManager::TargetsChanged() {
    S().targetsKnown = false;
}

void TweenManager::Update(double dt) {
    State& s = S();
    // A callback that calls Update would otherwise overwrite frame while it is being walked.
    if (s.updating) return;
    s.updating = true;
    // The walk goes over a copy, since Add may grow and reallocate tweens while callbacks run.
    // Tweens added on the way are not in the copy and wait for the next Update.
    s.frame.assign(s.tweens.begin(), s.tweens.end());
    for (const auto& t : s.frame) t->Advance(dt);
    // Drops these references now but keeps the capacity; otherwise killed tweens would stay in
    // memory until the next Update.
    s.frame.clear();
    Compact();
    s.updating = false;
}

int TweenManager::Kill(int id, bool complete) {
    return ForEach(ById(id), [complete](Tween& t) { t.Kill(complete); });
}
int TweenManager::Kill(const std::string& id, bool complete) {
    return ForEach(ById(id), [complete](Tween& t) { t.Kill(complete); });
}
int TweenManager::Kill(const void* target, bool complete) {
    return ForEach(ByTarget(target), [complete](Tween& t) { t.Kill(complete); });
}
int TweenManager::KillAll(bool complete) {
    return ForEach([](const Tween&) { return true; }, [complete](Tween& t) { t.Kill(complete); });
}

int TweenManager::Goto(int id, double time, bool andPlay) {
    return ForEach(ById(id), [=](Tween& t) { t.Goto(time, andPlay); });
}
int TweenManager::Goto(const std::string& id, double time, bool andPlay) {
    return ForEach(ById(id), [=](Tween& t) { t.Goto(time, andPlay); });
}
int TweenManager::Goto(const void* target, double time, bool andPlay) {
    return ForEach(ByTarget(target), [=](Tween& t) { t.Goto(time, andPlay); });
}

int TweenManager::Complete(int id) {
    return ForEach(ById(id), [](Tween& t) { t.Complete(); });
}
int TweenManager::Complete(const std::string& id) {
    return ForEach(ById(id), [](Tween& t) { t.Complete(); });
}
int TweenManager::Complete(const void* target) {
    return ForEach(ByTarget(target), [](Tween& t) { t.Complete(); });
}

int TweenManager::Play(int id) {
    return ForEach(ById(id), [](Tween& t) { t.Play(); });
}
int TweenManager::Play(const std::string& id) {
    return ForEach(ById(id), [](Tween& t) { t.Play(); });
}
int TweenManager::Play(const void* target) {
    return ForEach(ByTarget(target), [](Tween& t) { t.Play(); });
}

int TweenManager::Pause(int id) {
    return ForEach(ById(id), [](Tween& t) { t.Pause(); });
}
int TweenManager::Pause(const std::string& id) {
    return ForEach(ById(id), [](Tween& t) { t.Pause(); });
}
int TweenManager::Pause(const void* target) {
    return ForEach(ByTarget(target), [](Tween& t) { t.Pause(); });
}

std::vector<TweenPtr> TweenManager::TweensOfTarget(const void* target) {
    return Select(ByTarget(target));
}
std::vector<TweenPtr> TweenManager::TweensWithId(int id) {
    return Select(ById(id));
}
std::vector<TweenPtr> TweenManager::TweensWithId(const std::string& id) {
    return Select(ById(id));
}

bool TweenManager::IsTweening(const void* target, bool onlyPlaying) {
    return std::any_of(S().tweens.begin(), S().tweens.end(), [&](const TweenPtr& t) {
        return Live(*t) && t->target() == target && (!onlyPlaying || t->IsPlaying());
    });
}

int TweenManager::ActiveCount() {
    return static_cast<int>(
        std::count_if(S().tweens.begin(), S().tweens.end(), [](const TweenPtr& t) { return Live(*t); }));
}

double TweenManager::TimeToNextEvent() {
    double next = std::numeric_limits<double>::infinity();
    for (const TweenPtr& t : S().tweens)
        if (Live(*t)) next = std::min(next, t->TimeToNextEvent());
    return next;
}

void TweenManager::ForgetTarget(const void* target) {
    // Runs for every node and component that goes, so it walks the list in place and copies
    // only what it kills; the kills come after the walk, as their callbacks may add tweens.
    State& s = S();
    // The set may hold targets of tweens that have since died, which only costs a walk that finds
    // nothing. It must never lack a live one, as the early return would then leave a tween with a
    // freed target.
    if (!s.targetsKnown) {
        s.targets.clear();
        for (const auto& t : s.tweens) {
            if (!Live(*t)) continue;
            s.targets.insert(t->target());
            if (auto* seq = dynamic_cast<Sequence*>(t.get()))
                seq->ForEachChild([&](Tween& c) { s.targets.insert(c.target()); });
        }
        s.targetsKnown = true;
    }
    if (!s.targets.contains(target)) return;
    std::vector<TweenPtr> own;
    std::vector<std::pair<TweenPtr, TweenPtr>> nested;  // sequence, its step
    for (const auto& t : s.tweens) {
        if (!Live(*t)) continue;
        if (t->target() == target) {
            own.push_back(t);
            continue;
        }
        auto* seq = dynamic_cast<Sequence*>(t.get());
        if (!seq) continue;
        seq->ForEachChild([&](Tween& c) {
            if (c.IsActive() && c.target() == target) nested.emplace_back(t, c.shared_from_this());
        });
    }
    for (auto& t : own)
        if (Live(*t)) t->Kill(false);
    // Only the step is killed, not its sequence. The sequence is checked again because a kill
    // above may have ended it, and the held pointers keep both objects alive until then.
    for (auto& [seq, step] : nested)
        if (Live(*seq)) step->KillNow(true);
}

void TweenManager::Clear() {
    State& s = S();
    // The list is emptied before the first kill, as dropping a tween's callbacks destroys what
    // they captured, and that may reach back into the manager.
    auto all = std::move(s.tweens);
    s.tweens.clear();
    TargetsChanged();
    for (auto& t : all) t->KillNow(false);
}

}  // namespace dw
