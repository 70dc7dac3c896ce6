/*
 * Plays the named states of a controller over time. Update hands the frame's time to Advance,
 * which takes at most one transition, adds the time, then follows the next links of states that
 * have ended. Play, TryTransitions and those links all go through ChangeState, which calls the
 * exit and enter callbacks; SetController sets the state directly and calls none. An Animator
 * keeps indexes into the controller's lists, which only grow, so an index stays good while that
 * controller is in use. Callbacks may change the animator again, so code that follows a state
 * change checks the state afresh.
 */
#include "engine/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/frame_clock.h"
#include "engine/log.h"

namespace dw {

namespace {

// A state within this of its end has ended, so that whole frames add up to exact lengths.
constexpr double kEndEpsilon = 1e-6;
// Zero-length states that lead into each other end within one frame, up to this many.
constexpr int kMaxStatesPerFrame = 16;

// A static string, because the functions that return it hand out a reference.
const std::string kNoState;

template <class List>
int IndexIn(const List& list, std::string_view name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

// Returns the transition itself, so several conditions can be chained in one expression.
AnimatorTransition& AnimatorTransition::When(std::string parameter, int value, AnimatorConditionMode mode) {
    conditions.push_back({std::move(parameter), mode, value});
    return *this;
}

// A name already in use updates that state in place. Its index and its behaviours are kept, so
// animators playing it carry on with the new length and next state.
AnimatorState& AnimatorController::AddState(std::string name, double length, bool loop, std::string next) {
    for (AnimatorState& s : states_)
        if (s.name == name) {
            s.length = length;
            s.loop = loop;
            s.next = std::move(next);
            return s;
        }
    states_.push_back({std::move(name), length, loop, std::move(next), {}});
    return states_.back();
}

// Falls back to the first state at the time of the call. A name set by SetDefaultState is not
// checked here; if no such state exists, SetController gets -1 and the animator stays idle.
const std::string& AnimatorController::defaultState() const {
    if (!defaultState_.empty()) return defaultState_;
    return states_.empty() ? kNoState : states_.front().name;
}

AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to, std::string trigger) {
    if (!trigger.empty()) AddTrigger(trigger);
    transitions_.push_back({std::move(from), std::move(to), std::move(trigger), {}, false});
    return transitions_.back();
}

// The empty from is the mark by which TryTransitions recognises a transition from any state.
AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string to, std::string trigger) {
    return AddTransition({}, std::move(to), std::move(trigger));
}

// Declaring a name twice has no effect, so several transitions can share one trigger.
void AnimatorController::AddTrigger(std::string name) {
    if (TriggerIndex(name) < 0) triggers_.push_back(std::move(name));
}

void AnimatorController::AddInteger(std::string name, int defaultValue) {
    for (auto& [n, v] : integers_)
        if (n == name) {
            // Animators that already hold a value for this parameter keep it; the new default
            // reaches those that fill their arrays later.
            v = defaultValue;
            return;
        }
    integers_.emplace_back(std::move(name), defaultValue);
}

int AnimatorController::StateIndex(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

const AnimatorState* AnimatorController::FindState(std::string_view name) const {
    const int i = StateIndex(name);
    return i < 0 ? nullptr : &states_[static_cast<size_t>(i)];
}

AnimatorState* AnimatorController::FindState(std::string_view name) {
    const int i = StateIndex(name);
    return i < 0 ? nullptr : &states_[static_cast<size_t>(i)];
}

int AnimatorController::TriggerIndex(std::string_view name) const {
    return IndexIn(triggers_, name);
}

int AnimatorController::IntegerIndex(std::string_view name) const {
    for (size_t i = 0; i < integers_.size(); ++i)
        if (integers_[i].first == name) return static_cast<int>(i);
    return -1;
}

namespace {
std::string Where(const Animator& a) {
    return a.node() ? "animator on '" + a.node()->HierarchyPath() + "'" : std::string("animator");
}
}  // namespace

// The arrays are emptied first so that SyncParameters fills them with this controller's defaults.
// Raising changes_ tells a ChangeState still running further up the stack to stop. A null
// controller leaves state_ at -1, which makes Advance do nothing.
void Animator::SetController(AnimatorControllerPtr controller) {
    controller_ = std::move(controller);
    ++changes_;
    integers_.clear();
    triggers_.clear();
    time_ = 0;
    state_ = controller_ ? controller_->StateIndex(controller_->defaultState()) : -1;
    if (controller_) SyncParameters();
}

// Needs a controller. Only the missing tail is added, so values already set survive: with two
// integers stored and three declared, just the third gets its default. It is const, over mutable
// arrays, because the getters call it too.
void Animator::SyncParameters() const {
    for (int i = static_cast<int>(integers_.size()); i < controller_->integerCount(); ++i)
        integers_.push_back(controller_->integerDefault(i));
    triggers_.resize(static_cast<size_t>(controller_->triggerCount()), 0);
}

double Animator::LengthOf(int state) const {
    return controller_->state(state).length;
}

AnimatorStateInfo Animator::InfoOf(int state) const {
    const AnimatorState& s = controller_->state(state);
    AnimatorStateInfo info{s.name, s.length, s.loop, 0};
    // Only the playing state has a position; for another one normalizedTime stays 0.
    if (state == state_) info.normalizedTime = normalizedTime();
    return info;
}

void Animator::Play(std::string_view stateName, int layer, double normalizedTime) {
    if (layer != 0 && layer != -1) {
        Log::Warning(Where(*this) + ": no layer " + std::to_string(layer));
        return;
    }
    const int target = controller_ ? controller_->StateIndex(stateName) : -1;
    if (target < 0) {
        Log::Warning(Where(*this) + ": no state \"" + std::string(stateName) + "\"");
        return;
    }
    const AnimatorState& s = controller_->state(target);
    // Half of a 2 s state is 1 s. A looping state may start beyond its end, so 2.5 gives 5 s and
    // counts as two loops done; one that does not loop is held between 0 and its length. The inner
    // max keeps the clamp's bounds in order for a negative length.
    double seconds = normalizedTime * s.length;
    seconds = s.loop ? std::max(0.0, seconds) : std::clamp(seconds, 0.0, std::max(0.0, s.length));
    ChangeState(target, seconds);
}

// Leaves the current state, then enters the target at the given second. The target must be a valid
// index of the current controller.
void Animator::ChangeState(int target, double seconds) {
    // Remembers the number of this change. If it is 5 and a callback calls Play, changes_ becomes
    // 6, and the tests below see that a newer change has won and return without overwriting it.
    const uint64_t change = ++changes_;
    // Copies keep the behaviours alive should a callback replace the controller.
    const AnimatorControllerPtr controller = controller_;
    if (state_ >= 0 && !exiting_) {
        const AnimatorStateInfo info = InfoOf(state_);
        const auto behaviours = controller->state(state_).behaviours;
        exiting_ = true;
        // Every behaviour hears of the exit even when an earlier one changes the state; the check
        // comes after the loop. The enter loop instead stops at once, since the state it announces
        // would no longer be current.
        for (const auto& b : behaviours) b->OnStateExit(*this, info);
        exiting_ = false;
        if (changes_ != change) return;
    }
    // State and time are set before InfoOf, so the enter callbacks receive the position in the new
    // state.
    state_ = target;
    time_ = seconds;
    const AnimatorStateInfo info = InfoOf(state_);
    const auto behaviours = controller->state(state_).behaviours;
    for (const auto& b : behaviours) {
        b->OnStateEnter(*this, info);
        if (changes_ != change) return;
    }
}

void Animator::SetTrigger(std::string_view name) {
    const int i = controller_ ? controller_->TriggerIndex(name) : -1;
    if (i < 0) {
        Log::Warning(Where(*this) + ": no trigger \"" + std::string(name) + "\"");
        return;
    }
    // The trigger may have been added to the controller after the array was last sized, so the
    // array has to grow before it is indexed.
    SyncParameters();
    triggers_[static_cast<size_t>(i)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    const int i = controller_ ? controller_->TriggerIndex(name) : -1;
    // An unknown name is ignored without the warning that SetTrigger gives.
    if (i < 0) return;
    SyncParameters();
    triggers_[static_cast<size_t>(i)] = 0;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const int i = controller_ ? controller_->TriggerIndex(name) : -1;
    if (i < 0) return false;
    SyncParameters();
    return triggers_[static_cast<size_t>(i)] != 0;
}

void Animator::SetInteger(std::string_view name, int value) {
    const int i = controller_ ? controller_->IntegerIndex(name) : -1;
    if (i < 0) {
        Log::Warning(Where(*this) + ": no integer parameter \"" + std::string(name) + "\"");
        return;
    }
    SyncParameters();
    integers_[static_cast<size_t>(i)] = value;
}

int Animator::GetInteger(std::string_view name) const {
    const int i = controller_ ? controller_->IntegerIndex(name) : -1;
    if (i < 0) {
        Log::Warning(Where(*this) + ": no integer parameter \"" + std::string(name) + "\"");
        return 0;
    }
    SyncParameters();
    return integers_[static_cast<size_t>(i)];
}

const std::string& Animator::currentStateName() const {
    return controller_ && state_ >= 0 ? controller_->state(state_).name : kNoState;
}

double Animator::normalizedTime() const {
    if (!controller_ || state_ < 0) return 0;
    const AnimatorState& s = controller_->state(state_);
    // A state without length counts as finished, which also avoids dividing by zero.
    if (s.length <= 0) return 1;
    const double n = time_ / s.length;
    // At 5 s into a 2 s state, a looping one gives 2.5 and one that does not loop gives 1.
    return s.loop ? n : std::min(n, 1.0);
}

AnimatorStateInfo Animator::GetCurrentStateInfo() const {
    if (!controller_ || state_ < 0) return {};
    return InfoOf(state_);
}

// True for an empty list, false if a parameter was never declared. Reads integers_ directly, so
// SyncParameters must have run, as Advance sees to.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const int i = controller_->IntegerIndex(c.parameter);
        if (i < 0) return false;
        const int v = integers_[static_cast<size_t>(i)];
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::Equals:
                ok = v == c.value;
                break;
            case AnimatorConditionMode::NotEquals:
                ok = v != c.value;
                break;
            case AnimatorConditionMode::Greater:
                ok = v > c.value;
                break;
            case AnimatorConditionMode::Less:
                ok = v < c.value;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::TryTransitions() {
    const std::string& current = currentStateName();
    // The first pass looks at transitions from any state, the second at those from the current
    // state, so the former win wherever they were added.
    for (bool anyState : {true, false}) {
        for (const AnimatorTransition& t : controller_->transitions()) {
            if (t.from.empty() != anyState) continue;
            if (!anyState && t.from != current) continue;
            const int target = controller_->StateIndex(t.to);
            if (target < 0 || (target == state_ && !t.canTransitionToSelf)) continue;
            int trigger = -1;
            if (!t.trigger.empty()) {
                trigger = controller_->TriggerIndex(t.trigger);
                if (trigger < 0 || !triggers_[static_cast<size_t>(trigger)]) continue;
            }
            if (!ConditionsHold(t)) continue;
            // The trigger is used up only once the conditions hold, so a transition that fails on
            // them leaves it set for a later frame. It is cleared before ChangeState so that a
            // callback can set it again without losing it.
            if (trigger >= 0) triggers_[static_cast<size_t>(trigger)] = 0;
            ChangeState(target, 0);
            return true;
        }
    }
    return false;
}

void Animator::Advance(double dt) {
    if (!enabled() || !controller_ || state_ < 0) return;
    SyncParameters();
    TryTransitions();
    // A callback run by the transition may have removed the controller or left no state, so both
    // are tested again.
    if (!controller_ || state_ < 0) return;
    time_ += dt * speed;
    for (int i = 0; i < kMaxStatesPerFrame && controller_ && state_ >= 0; ++i) {
        const AnimatorState& s = controller_->state(state_);
        if (s.loop) {
            // Negative speed can take a loop below 0, and whole lengths are added to bring it
            // back: -0.5 s in a 2 s state becomes 1.5 s. Going forward, time_ is not wrapped,
            // which lets normalizedTime count loops.
            if (time_ < 0 && s.length > 0) time_ += std::ceil(-time_ / s.length) * s.length;
            return;
        }
        // Played backwards, a state that does not loop stops at its beginning.
        if (time_ < 0) {
            time_ = 0;
            return;
        }
        if (time_ < s.length - kEndEpsilon) return;
        const int next = s.next.empty() ? -1 : controller_->StateIndex(s.next);
        if (next < 0) {
            // Subtracting this step gives the time before it, so the warning appears on the frame
            // that reaches the end and not on each later frame spent holding there.
            if (!s.next.empty() && time_ - dt * speed < s.length - kEndEpsilon)
                Log::Warning(Where(*this) + ": state \"" + s.name + "\" leads to unknown state \"" + s.next +
                             "\"");
            // Pinned to the end, so that holding the pose does not let the time grow.
            time_ = std::max(0.0, s.length);
            return;
        }
        // The time left over goes to the next state: 1.02 s in a 1 s state starts the next at 0.02
        // s, and the loop then checks whether that one has ended too. The max covers an end
        // reached up to kEndEpsilon early.
        ChangeState(next, std::max(0.0, time_ - s.length));
    }
}

void Animator::Update() {
    Advance(Time::deltaTime());
}

}  // namespace dw
