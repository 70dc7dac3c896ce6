#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <limits>

#include "engine/tween/sequence.h"

namespace dw {

namespace {

struct State {
    std::vector<TweenPtr> tweens;
    // Reused each frame, so that a frame does not allocate.
    std::vector<TweenPtr> frame;
    bool updating = false;
};

State& S() {
    static State state;
    return state;
}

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
        if (!Live(*t)) continue;
        op(*t);
        ++n;
    }
    return n;
}

auto ById(int id) {
    return [id](const Tween& t) { return t.id().Is(id); };
}
auto ById(const std::string& id) {
    return [&id](const Tween& t) { return t.id().Is(id); };
}
auto ByTarget(const void* target) {
    return [target](const Tween& t) { return t.target() == target; };
}

}  // namespace

void TweenManager::Add(const TweenPtr& tween) {
    S().tweens.push_back(tween);
}

void TweenManager::Update(double dt) {
    State& s = S();
    if (s.updating) return;
    s.updating = true;
    s.frame.assign(s.tweens.begin(), s.tweens.end());
    for (const auto& t : s.frame) t->Advance(dt);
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
    Kill(target, false);
    for (auto& t : Select([](const Tween&) { return true; })) {
        auto* seq = dynamic_cast<Sequence*>(t.get());
        if (!seq) continue;
        std::vector<TweenPtr> hit;
        seq->ForEachChild([&](Tween& c) {
            if (c.IsActive() && c.target() == target) hit.push_back(c.shared_from_this());
        });
        for (auto& c : hit) c->KillNow(true);
    }
}

void TweenManager::Clear() {
    State& s = S();
    auto all = std::move(s.tweens);
    s.tweens.clear();
    for (auto& t : all) t->KillNow(false);
}

}  // namespace dw
