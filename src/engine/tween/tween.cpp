/*
 * Moves a tween's position along its timeline and runs callbacks as it passes loop ends and the
 * final end. Frame time enters through Advance, which uses up the delay, snaps the new position
 * and hands it to MoveTo; Goto and Complete end up there too. MoveTo calls Startup the first time,
 * then Apply, then the update, step and completion callbacks in that order. A callback may move,
 * restart or kill its own tween, so moveGen_ and killed_ are checked after each one.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/tween/tween_manager.h"

namespace dw {

void Tween::Register(const TweenPtr& tween) {
    TweenManager::Add(tween);
}

void Tween::Call(const Callback& fn) {
    if (!fn) return;
    Callback copy = fn;
    copy();
}

TweenPtr Tween::SetId(int id) {
    id_.Set(id);
    return Self();
}

TweenPtr Tween::SetId(std::string id) {
    id_.Set(std::move(id));
    return Self();
}

TweenPtr Tween::SetTarget(const void* target) {
    target_ = target;
    TweenManager::TargetsChanged();
    return Self();
}

TweenPtr Tween::SetDelay(double seconds) {
    delay_ = std::max(0.0, seconds);
    return Self();
}

TweenPtr Tween::SetEase(Ease ease) {
    ease_ = ease;
    return Self();
}

TweenPtr Tween::SetLoops(int count, LoopType type) {
    // Any negative count becomes -1 and 0 becomes 1, so loops_ is never 0 and its sign alone tells
    // endless from counted.
    loops_ = count < 0 ? -1 : std::max(1, count);
    loopType_ = type;
    return Self();
}

TweenPtr Tween::SetAutoKill(bool autoKill) {
    autoKill_ = autoKill;
    return Self();
}

TweenPtr Tween::SetRelative(bool relative) {
    relative_ = relative;
    return Self();
}

TweenPtr Tween::SetAutoPlay(bool autoPlay) {
    if (!started_ && !killed_) playing_ = autoPlay;
    return Self();
}

TweenPtr Tween::OnComplete(Callback fn) {
    onComplete_ = std::move(fn);
    return Self();
}

TweenPtr Tween::OnStepComplete(Callback fn) {
    onStepComplete_ = std::move(fn);
    return Self();
}

TweenPtr Tween::OnKill(Callback fn) {
    onKill_ = std::move(fn);
    return Self();
}

TweenPtr Tween::OnUpdate(Callback fn) {
    onUpdate_ = std::move(fn);
    return Self();
}

double Tween::FullDuration() const {
    if (loops_ < 0) return duration_ > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return duration_ * loops_;
}

double Tween::TimeToNextEvent() const {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    if (!IsPlaying() || parent_ || IsIdle()) return kNever;
    if (!delayDone_) return std::max(0.0, delay_ - delayElapsed_);
    if (backwards_) return position_;
    if (onStepComplete_ && duration_ > 0) {
        const LoopPoint at = LoopAt(position_);
        return std::max(0.0, duration_ - at.time);
    }
    if (!Finite()) return kNever;
    return std::max(0.0, FullDuration() - position_);
}

double Tween::Duration(bool includeLoops) const {
    return includeLoops ? FullDuration() : duration_;
}

double Tween::Elapsed(bool includeLoops) const {
    if (includeLoops) return position_;
    return LoopAt(position_).time;
}

// Dividing gives the loop, then times near a boundary are pulled onto it. With duration_ 0.5, p =
// 1.2 gives loop 2 at 0.2, while p = 1.0 first gives loop 2 at 0 and is turned into loop 1 at 0.5.
Tween::LoopPoint Tween::LoopAt(double p) const {
    const double d = duration_;
    if (d <= 0) return {std::max(0, loops_ - 1), 0.0};
    if (p <= 0) return {0, 0.0};
    auto k = static_cast<int64_t>(std::floor(p / d));
    double t = p - static_cast<double>(k) * d;
    if (t <= kTweenTimeEpsilon) {
        // Exactly on a loop end: that loop's end, not the next one's start.
        if (k > 0) {
            --k;
            t = d;
        } else {
            t = 0;
        }
    } else if (t >= d - kTweenTimeEpsilon) {
        t = d;
    }
    if (loops_ > 0 && k >= loops_) {
        k = loops_ - 1;
        t = d;
    }
    return {k, t};
}

double Tween::EasedAt(const LoopPoint& at) const {
    double f = duration_ > 0 ? at.time / duration_ : 1.0;
    // Mirrored before easing, so an odd loop retraces the same curve: a quarter of the way into
    // loop 1 eases 0.75.
    if (loopType_ == LoopType::Yoyo && (at.loop & 1)) f = 1.0 - f;
    return EaseValue(EffectiveEase(), f);
}

// Unlike in LoopAt, a loop end counts as passed here: with duration_ 0.5, position 1.0 is two
// completed loops although LoopAt puts it in loop 1.
int64_t Tween::CompletedLoopsAt(double p) const {
    if (duration_ <= 0) return 0;
    if (Finite() && p >= FullDuration() - kTweenTimeEpsilon) return loops_;
    return static_cast<int64_t>(std::floor((p + kTweenTimeEpsilon) / duration_));
}

double Tween::Snap(double p) const {
    if (p <= kTweenTimeEpsilon) return 0;
    const double full = FullDuration();
    // MoveTo tests for the end with an exact comparison, so a position a rounding error short must
    // become exactly full here, or completion would slip to a later frame.
    if (p >= full - kTweenTimeEpsilon) return full;
    if (duration_ > 0) {
        const double k = std::round(p / duration_);
        if (k >= 1 && std::fabs(p - k * duration_) <= kTweenTimeEpsilon) return k * duration_;
    }
    return p;
}

void Tween::MoveTo(double to, bool silent) {
    if (killed_) return;
    if (applying_) {
        deferredMove_ = std::make_pair(to, silent);
        return;
    }
    const double full = FullDuration();
    to = std::clamp(to, 0.0, full);
    if (!started_) {
        started_ = true;
        Startup();
    }
    const double from = position_;
    position_ = to;
    const uint64_t gen = ++moveGen_;
    applying_ = true;
    Apply(from, to, silent);
    applying_ = false;
    if (deferredMove_) {
        const auto [next, nextSilent] = *deferredMove_;
        // Cleared before the recursive call, which may defer a move of its own.
        deferredMove_.reset();
        if (!killed_ && gen == moveGen_) MoveTo(next, nextSilent);
        return;
    }
    auto interrupted = [&] { return killed_ || gen != moveGen_; };
    if (interrupted()) return;

    const bool atEnd = Finite() && to >= full;
    if (!silent) {
        // Not again from inside itself: an OnUpdate that moves its own tween would recurse.
        if (onUpdate_ && !inOnUpdate_) {
            inOnUpdate_ = true;
            Call(onUpdate_);
            inOnUpdate_ = false;
            if (interrupted()) return;
        }
        int64_t steps = 0;
        // Only forward moves report steps. With duration_ 0.5 and three loops, going from 0.4 to
        // 1.1 in one frame passes two loop ends and gives 2 - 0 = 2 calls.
        if (duration_ > 0 && to > from)
            steps = CompletedLoopsAt(to) - CompletedLoopsAt(from);
        else if (duration_ <= 0 && atEnd && !complete_)
            steps = 1;
        for (int64_t i = 0; i < steps && onStepComplete_; ++i) {
            Call(onStepComplete_);
            if (interrupted()) return;
        }
    }
    if (!atEnd) {
        complete_ = false;
        return;
    }
    if (complete_) return;
    // Set before the callback, so that OnComplete sees a finished tween and may Restart it; the
    // restart bumps moveGen_, and the check after the call then skips the auto-kill.
    complete_ = true;
    playing_ = false;
    if (!silent && onComplete_) {
        Call(onComplete_);
        if (interrupted()) return;
    }
    if (autoKill_ && !parent_) KillNow(true);
}

void Tween::Advance(double dt) {
    if (killed_ || parent_ || !playing_ || IsIdle()) return;
    if (!delayDone_) {
        // Nothing has played yet, so there is nothing to play back to.
        if (backwards_) {
            playing_ = false;
            return;
        }
        delayElapsed_ += dt;
        if (delayElapsed_ < delay_ - kTweenTimeEpsilon) return;
        // With delay_ 0.1 and 0.09 already waited, a dt of 0.03 leaves 0.02 to play. A leftover of
        // 0 still reaches MoveTo, so the tween starts in the frame its delay ends.
        dt = std::max(0.0, delayElapsed_ - delay_);
        if (dt <= kTweenTimeEpsilon) dt = 0;
        delayDone_ = true;
    }
    if (complete_ && !backwards_) {
        playing_ = false;
        return;
    }
    MoveTo(Snap(backwards_ ? position_ - dt : position_ + dt), false);
    if (!killed_ && backwards_ && position_ <= 0) playing_ = false;
}

void Tween::Play() {
    if (killed_ || parent_) return;
    playing_ = true;
}

void Tween::Pause() {
    if (killed_ || parent_) return;
    playing_ = false;
}

void Tween::PlayForward() {
    if (killed_ || parent_) return;
    backwards_ = false;
    playing_ = true;
}

void Tween::PlayBackwards() {
    if (killed_ || parent_) return;
    backwards_ = true;
    playing_ = true;
}

// started_ stays true, so a restarted tween goes back to the start values first captured and does
// not read them again.
void Tween::Restart(bool includeDelay) {
    if (killed_ || parent_) return;
    RewindToStart();
    backwards_ = false;
    playing_ = true;
    delayElapsed_ = 0;
    delayDone_ = !(includeDelay && delay_ > 0);
}

void Tween::RewindToStart() {
    // Makes a MoveTo that is still inside a callback stop there instead of completing the rewound
    // tween.
    ++moveGen_;
    if (started_) RewindValues();
    position_ = 0;
    complete_ = false;
}

void Tween::Goto(double time, bool andPlay) {
    if (killed_ || parent_ || IsIdle()) return;
    delayDone_ = true;
    MoveTo(Snap(std::max(0.0, time)), false);
    if (killed_) return;
    playing_ = andPlay && !complete_;
}

void Tween::Complete() {
    if (killed_ || parent_ || !Finite() || IsIdle()) return;
    Goto(FullDuration(), false);
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete && !parent_ && !complete_) {
        Complete();
        if (killed_) return;
    }
    KillNow(true);
}

// killed_ is set before anything else runs, so a Kill made from a callback on the way returns at
// once, and the new moveGen_ stops a MoveTo in progress. OnKill is moved to a local so that it can
// still run after the members are cleared.
void Tween::KillNow(bool runCallbacks) {
    if (killed_) return;
    killed_ = true;
    playing_ = false;
    ++moveGen_;
    KillChildren(runCallbacks);
    Callback onKill = std::move(onKill_);
    // Dropping the callbacks frees whatever they hold (often the tween or its sequence).
    onKill_ = nullptr;
    onComplete_ = nullptr;
    onStepComplete_ = nullptr;
    onUpdate_ = nullptr;
    if (runCallbacks && onKill) onKill();
}

}  // namespace dw
