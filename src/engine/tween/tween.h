// The tween base: one animated change over time with a delay, an ease, loops, an id, a target
// and callbacks. The frame loop drives top-level tweens through TweenManager::Update; a tween
// inside a sequence is driven by that sequence only.
//
// Timing rules every tween follows:
// - A tween is first advanced by the Update after the one (if any) running when it is made.
// - The delay elapses first; what is left of that frame goes into the position.
// - Start values are read when the tween starts (its first applied position after the delay),
//   so "relative" means relative to the value at that moment.
// - Times within kTweenTimeEpsilon of a loop end or the end count as that point, so 18 frames
//   of 1/60 s are exactly 0.3 s; the end value is set exactly, never overshot.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/tween/ease.h"

namespace dw {

class Tween;
class Sequence;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;

inline constexpr double kTweenTimeEpsilon = 1e-6;

enum class LoopType {
    Restart,      // every loop starts again from the start value
    Yoyo,         // every other loop plays back towards the start value
    Incremental,  // every loop carries on from where the previous one ended
};

// An id is an int or a string; the int 1 and the string "1" are different ids.
class TweenId {
  public:
    bool empty() const { return std::holds_alternative<std::monostate>(value_); }
    bool Is(int id) const { return std::holds_alternative<int>(value_) && std::get<int>(value_) == id; }
    bool Is(std::string_view id) const {
        return std::holds_alternative<std::string>(value_) && std::get<std::string>(value_) == id;
    }
    void Set(int id) { value_ = id; }
    void Set(std::string id) { value_ = std::move(id); }

  private:
    std::variant<std::monostate, int, std::string> value_;
};

class Tween : public std::enable_shared_from_this<Tween> {
  public:
    using Callback = std::function<void()>;

    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Settings. Each returns the tween itself for chaining. Set them before the tween starts;
    // for a tween going into a sequence, before it is added.
    TweenPtr SetId(int id);
    TweenPtr SetId(std::string id);
    TweenPtr SetTarget(const void* target);
    TweenPtr SetDelay(double seconds);
    TweenPtr SetEase(Ease ease);
    // count -1 loops for ever; 0 is read as 1.
    TweenPtr SetLoops(int count, LoopType type = LoopType::Restart);
    // On by default: the tween is killed when it completes.
    TweenPtr SetAutoKill(bool autoKill);
    // The end value is an offset from the start value.
    TweenPtr SetRelative(bool relative = true);
    // Off: the tween waits, paused, until Play (the same as Pause right after creation).
    TweenPtr SetAutoPlay(bool autoPlay);
    TweenPtr OnComplete(Callback fn);
    // At the end of every loop, the last included.
    TweenPtr OnStepComplete(Callback fn);
    // Once, however the tween dies.
    TweenPtr OnKill(Callback fn);
    // Each time the tween applies its values.
    TweenPtr OnUpdate(Callback fn);

    // Control. All are harmless no-ops on a killed tween, and apart from Kill on a tween
    // inside a sequence (the sequence drives it).
    void Play();
    void Pause();
    void PlayForward();
    // Plays back towards the start values captured when the tween started, stopping (not
    // killed) at position 0.
    void PlayBackwards();
    // Back to position 0 (the start values) and playing forward; with includeDelay the delay
    // is waited again.
    void Restart(bool includeDelay = true);
    // Skips any remaining delay and puts the tween at `time` (counted over all loops). At or
    // past the end of a finite tween this completes it: end values, OnComplete once, killed if
    // autoKill. Paused afterwards unless andPlay.
    void Goto(double time, bool andPlay = false);
    // Goto to the end. Does nothing for endless loops.
    void Complete();
    // With complete, completes first (OnComplete runs at most once overall). OnKill runs once.
    void Kill(bool complete = false);

    // State.
    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return !killed_ && playing_ && !(complete_ && !backwards_); }
    bool IsComplete() const { return complete_; }
    bool IsBackwards() const { return backwards_; }
    bool IsStarted() const { return started_; }
    // Inside a sequence.
    bool IsNested() const { return parent_ != nullptr; }
    // One loop, or all loops (infinite for endless loops). The delay is not included.
    double Duration(bool includeLoops = true) const;
    // Position in the current loop, or over all loops. The delay is not included.
    double Elapsed(bool includeLoops = true) const;
    double delay() const { return delay_; }
    int loops() const { return loops_; }
    LoopType loopType() const { return loopType_; }
    Ease ease() const { return ease_; }
    bool autoKill() const { return autoKill_; }
    bool relative() const { return relative_; }
    const TweenId& id() const { return id_; }
    const void* target() const { return target_; }
    // Seconds of play until this top-level tween next does something that other code can see
    // besides moving its values: starts, calls back or ends. Infinite when it is not playing or
    // loops for ever without step callbacks; 0 when that cannot be told ahead (step frames).
    virtual double TimeToNextEvent() const;

  protected:
    Tween() = default;

    // Registers a newly made tween with the manager; every factory calls this once.
    static void Register(const TweenPtr& tween);

    // Reads the start values. Called once, when the tween first applies a position.
    virtual void Startup() {}
    // Applies position `to`, coming from `from` (both over all loops). `silent` runs no
    // callbacks (rewinds done on the way of a sequence's restart loops).
    virtual void Apply(double from, double to, bool silent) = 0;
    // Puts the started values back to their start.
    virtual void RewindValues() = 0;
    // An empty sequence neither advances nor completes.
    virtual bool IsIdle() const { return false; }
    virtual Ease DefaultEase() const { return Ease::OutQuad; }
    virtual void KillChildren(bool runCallbacks) { (void)runCallbacks; }

    // Where position `p` falls: the loop index and the time into that loop, a loop end
    // belonging to the loop it ends.
    struct LoopPoint {
        int64_t loop;
        double time;
    };
    LoopPoint LoopAt(double p) const;
    // The eased share of the change at a loop point, yoyo loops mirrored.
    double EasedAt(const LoopPoint& at) const;
    Ease EffectiveEase() const { return ease_ == Ease::Default ? DefaultEase() : ease_; }
    double FullDuration() const;
    // Reaches an end: finite loops, or no length at all.
    bool Finite() const { return loops_ >= 0 || duration_ <= 0; }
    // Runs a callback held by this tween; a copy runs, so it may replace or clear itself.
    static void Call(const Callback& fn);

    // One loop's length; a sequence grows it as children are added.
    double duration_ = 0;
    bool started_ = false;
    bool killed_ = false;
    // Bumped whenever the position is moved or playing restarts, so that a move interrupted
    // by a callback that moved the tween itself stops where it is.
    uint64_t moveGen_ = 0;

  private:
    friend class Sequence;
    friend class TweenManager;

    // One frame of a top-level tween.
    void Advance(double dt);
    // Moves the position to `to` and runs the callbacks that this passes.
    void MoveTo(double to, bool silent);
    // Kills at once; runCallbacks false is the manager's silent Clear.
    void KillNow(bool runCallbacks);
    // Back to the state before it started playing this pass (a sequence's restart loops).
    void RewindToStart();
    int64_t CompletedLoopsAt(double p) const;
    double Snap(double p) const;
    TweenPtr Self() { return shared_from_this(); }

    TweenId id_;
    const void* target_ = nullptr;
    double delay_ = 0;
    double delayElapsed_ = 0;
    bool delayDone_ = false;
    Ease ease_ = Ease::Default;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool autoKill_ = true;
    bool relative_ = false;
    bool playing_ = true;
    bool backwards_ = false;
    bool complete_ = false;
    bool applying_ = false;
    bool inOnUpdate_ = false;
    double position_ = 0;
    // A move asked for while this tween is applying (from a callback inside a sequence); it
    // runs once the current one has been applied.
    std::optional<std::pair<double, bool>> deferredMove_;
    // The sequence that owns this tween, if any.
    Sequence* parent_ = nullptr;
    Callback onComplete_, onStepComplete_, onKill_, onUpdate_;
};

}  // namespace dw
