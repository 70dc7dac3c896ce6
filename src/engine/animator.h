// State machines for animated models (the player, boxes, the cloud overlay). A controller,
// authored in code and shared by every animator that uses it, names the states (each with a
// length, looping or not, and an optional state to go on to when it ends) and the transitions
// between them (on a trigger, on an integer parameter, or both). An Animator component plays
// it; the renderer poses the model from currentStateName() and normalizedTime().
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/node.h"

namespace dw {

class Animator;

struct AnimatorStateInfo {
    std::string name;
    double length = 0;
    bool loop = false;
    // See Animator::normalizedTime.
    double normalizedTime = 0;
};

// Told when the state it is attached to is entered or left. One object serves every animator
// of the controller, so keep per-model data in the animator (its parameters), not here.
class StateMachineBehaviour {
  public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state) {
        (void)animator;
        (void)state;
    }
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state) {
        (void)animator;
        (void)state;
    }
};

struct AnimatorState {
    std::string name;
    double length = 1.0;  // seconds at speed 1
    bool loop = false;
    // Where a state that does not loop goes when it ends; empty: it holds its last pose.
    std::string next;
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;

    template <class T, class... Args>
    T* AddBehaviour(Args&&... args) {
        auto b = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = b.get();
        behaviours.push_back(std::move(b));
        return raw;
    }
};

enum class AnimatorConditionMode { Equals, NotEquals, Greater, Less };

struct AnimatorCondition {
    std::string parameter;  // an integer parameter
    AnimatorConditionMode mode = AnimatorConditionMode::Equals;
    int value = 0;
};

struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string to;
    // Needed, and used up, when the transition is taken; empty: none needed.
    std::string trigger;
    // All must hold.
    std::vector<AnimatorCondition> conditions;
    // Off: never taken while `to` is already playing (an any-state transition on a condition
    // would otherwise restart its state every frame).
    bool canTransitionToSelf = false;

    // Adds a condition on an integer parameter.
    AnimatorTransition& When(std::string parameter, int value,
                             AnimatorConditionMode mode = AnimatorConditionMode::Equals);
};

class AnimatorController {
  public:
    explicit AnimatorController(std::string name = {}) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    // The first state added is the default state unless SetDefaultState says otherwise.
    // References stay valid as more states are added.
    AnimatorState& AddState(std::string name, double length, bool loop = false, std::string next = {});
    void SetDefaultState(std::string name) { defaultState_ = std::move(name); }
    const std::string& defaultState() const;

    // Transitions are tried in the order they were added, those from any state first. The
    // trigger a transition names is declared with it; declare integers with AddInteger.
    AnimatorTransition& AddTransition(std::string from, std::string to, std::string trigger = {});
    AnimatorTransition& AddAnyStateTransition(std::string to, std::string trigger = {});

    void AddTrigger(std::string name);
    void AddInteger(std::string name, int defaultValue = 0);

    // -1 when absent.
    int StateIndex(std::string_view name) const;
    const AnimatorState* FindState(std::string_view name) const;
    // For authoring after the fact (a behaviour added to a state).
    AnimatorState* FindState(std::string_view name);
    int stateCount() const { return static_cast<int>(states_.size()); }
    const AnimatorState& state(int index) const { return states_[static_cast<size_t>(index)]; }
    const std::deque<AnimatorTransition>& transitions() const { return transitions_; }

    int TriggerIndex(std::string_view name) const;
    int IntegerIndex(std::string_view name) const;
    int triggerCount() const { return static_cast<int>(triggers_.size()); }
    int integerCount() const { return static_cast<int>(integers_.size()); }
    int integerDefault(int index) const { return integers_[static_cast<size_t>(index)].second; }

  private:
    std::string name_;
    std::deque<AnimatorState> states_;
    std::deque<AnimatorTransition> transitions_;
    std::string defaultState_;
    std::vector<std::string> triggers_;
    std::vector<std::pair<std::string, int>> integers_;
};

using AnimatorControllerPtr = std::shared_ptr<AnimatorController>;

class Animator : public ComponentOf<Animator> {
  public:
    // Multiplies the passing of time; 0 stands still.
    float speed = 1.0f;

    // Starts in the controller's default state at its beginning and with the parameters at
    // their defaults; behaviours hear of entries and exits from then on.
    void SetController(AnimatorControllerPtr controller);
    const AnimatorControllerPtr& controller() const { return controller_; }

    // Jumps to a state at a point of it (0 its start, 1 its end), leaving the current state
    // (even when it is the same one: it starts again). Only layer 0 exists (-1 means it too).
    // An unknown state logs a warning and changes nothing.
    void Play(std::string_view stateName, int layer = 0, double normalizedTime = 0);

    // A trigger stays set until a transition uses it up or it is reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;

    // Empty without a controller.
    const std::string& currentStateName() const;
    bool IsInState(std::string_view name) const { return currentStateName() == name; }
    // Time into the current state over its length. A state that does not loop stops at 1
    // (holding its last pose); a looping one counts its loops in the whole part.
    double normalizedTime() const;
    AnimatorStateInfo GetCurrentStateInfo() const;

    // Moves time on by dt seconds (times speed): transitions whose conditions hold are taken
    // first, then time passes, and a state that ends goes on to its next state. Does nothing
    // while disabled.
    void Advance(double dt);
    void Update() override;

  private:
    void ChangeState(int target, double seconds);
    bool TryTransitions();
    bool ConditionsHold(const AnimatorTransition& t) const;
    // Grows the parameter arrays after the controller gained parameters.
    void SyncParameters() const;
    AnimatorStateInfo InfoOf(int state) const;
    double LengthOf(int state) const;

    AnimatorControllerPtr controller_;
    int state_ = -1;
    double time_ = 0;  // seconds into the current state
    // Bumped by every state change, so that a change made from a behaviour is not undone.
    uint64_t changes_ = 0;
    // Inside the exit callbacks of the current state: a state change made there does not
    // leave the state a second time.
    bool exiting_ = false;
    mutable std::vector<int> integers_;
    mutable std::vector<char> triggers_;
};

}  // namespace dw
