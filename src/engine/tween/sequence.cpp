/*
 * Plays tweens and callbacks placed on one timeline. Items are kept sorted by start; Apply splits
 * a move into loops, HeadAt turns a loop point into a time on the children's timeline, and
 * MoveHead walks the items between the old head and the new one. User callbacks run in the middle
 * of this and may add items, or kill or move the sequence. So additions wait in pending_ while
 * walking_ is above zero, and each walk checks after every item whether it was interrupted.
 */
#include "engine/tween/sequence.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/tween/tween_manager.h"

namespace dw {

namespace {
// Beyond this many loops crossed in one move (a far Goto on endless loops), the loops in
// between are skipped rather than played through; the parity of yoyo loops is kept.
constexpr int64_t kMaxLoopsWalked = 1000;
}  // namespace

SequencePtr Sequence::Create() {
    // The constructor is private, which rules out std::make_shared.
    auto s = std::shared_ptr<Sequence>(new Sequence());
    Register(s);
    return s;
}

SequencePtr NewSequence() {
    return Sequence::Create();
}

SequencePtr Sequence::SelfSeq() {
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

// Inserting into items_ during a walk would shift its indices and break the Item reference it
// holds, so the item is parked in pending_, unsorted. Otherwise upper_bound puts it after equal
// starts: a new item at 1 among 0, 1, 1, 2 lands before the 2, which keeps ties in the order
// added.
void Sequence::Add(Item item) {
    auto& list = walking_ > 0 ? pending_ : items_;
    if (walking_ > 0) {
        list.push_back(std::move(item));
        return;
    }
    auto pos = std::upper_bound(list.begin(), list.end(), item.start,
                                [](double t, const Item& it) { return t < it.start; });
    list.insert(pos, std::move(item));
}

// Called at the end of every walk; with nested walks only the outermost one gets past the first
// check.
void Sequence::MergePending() {
    if (walking_ > 0) return;
    if (killed_) {
        // Whatever the items hold (often this sequence) is let go.
        items_.clear();
        pending_.clear();
        return;
    }
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& it : pending) Add(std::move(it));
}

SequencePtr Sequence::Insert(double time, const TweenPtr& tween) {
    auto self = SelfSeq();
    if (!tween || tween.get() == this) return self;
    if (killed_) {
        Log::Warning("A tween was added to a sequence that is no longer active; it is left on its own");
        return self;
    }
    // A tween has at most one parent, so adding it a second time changes nothing.
    if (tween->killed_ || tween->parent_) return self;
    // Refuses a sequence that already holds this one, directly or further up, since each would
    // then drive the other.
    for (Sequence* p = parent_; p; p = p->parent_)
        if (p == tween.get()) return self;
    Tween& c = *tween;
    c.parent_ = this;
    TweenManager::TargetsChanged();
    // An endless child would have no finite end to place on the timeline.
    if (c.loops_ < 0) c.loops_ = 1;
    // The delay becomes part of the item's start, so the child must not wait for it again. With
    // time 1, delay 0.5 and a full duration of 2, the item spans 1.5 to 3.5.
    c.delayDone_ = true;
    c.playing_ = true;
    c.backwards_ = false;
    time = std::max(0.0, time);
    Item item;
    item.start = time + c.delay_;
    item.end = item.start + c.FullDuration();
    item.tween = tween;
    // Kept without the delay: a tween joined to that example is placed at 1, not 1.5.
    lastTweenTime_ = time;
    duration_ = std::max(duration_, item.end);
    Add(std::move(item));
    return self;
}

SequencePtr Sequence::Append(const TweenPtr& tween) {
    return Insert(duration_, tween);
}

SequencePtr Sequence::Join(const TweenPtr& tween) {
    return Insert(lastTweenTime_, tween);
}

// A callback is an item of zero length. It leaves lastTweenTime_ alone, so a Join after it still
// lines up with the last tween, but a time past the end does lengthen the sequence.
SequencePtr Sequence::InsertCallback(double time, Callback fn) {
    auto self = SelfSeq();
    if (killed_ || !fn) return self;
    time = std::max(0.0, time);
    Item item;
    item.start = item.end = time;
    item.callback = std::move(fn);
    duration_ = std::max(duration_, time);
    Add(std::move(item));
    return self;
}

SequencePtr Sequence::AppendCallback(Callback fn) {
    return InsertCallback(duration_, std::move(fn));
}

SequencePtr Sequence::AppendInterval(double seconds) {
    if (!killed_) duration_ += std::max(0.0, seconds);
    return SelfSeq();
}

SequencePtr Sequence::PrependInterval(double seconds) {
    seconds = std::max(0.0, seconds);
    if (killed_ || seconds <= 0) return SelfSeq();
    // Shifting both lists by the same amount keeps items_ sorted; lastTweenTime_ moves along so
    // that a later Join still meets its tween.
    for (auto* list : {&items_, &pending_}) {
        for (auto& it : *list) {
            it.start += seconds;
            it.end += seconds;
        }
    }
    duration_ += seconds;
    lastTweenTime_ += seconds;
    return SelfSeq();
}

// These wrappers hand back the sequence type, so that Append or Join can still follow in a chain.
SequencePtr Sequence::SetId(int id) {
    Tween::SetId(id);
    return SelfSeq();
}
SequencePtr Sequence::SetId(std::string id) {
    Tween::SetId(std::move(id));
    return SelfSeq();
}
SequencePtr Sequence::SetTarget(const void* target) {
    Tween::SetTarget(target);
    return SelfSeq();
}
SequencePtr Sequence::SetDelay(double seconds) {
    Tween::SetDelay(seconds);
    return SelfSeq();
}
SequencePtr Sequence::SetEase(Ease ease) {
    Tween::SetEase(ease);
    return SelfSeq();
}
SequencePtr Sequence::SetLoops(int count, LoopType type) {
    Tween::SetLoops(count, type);
    return SelfSeq();
}
SequencePtr Sequence::SetAutoKill(bool autoKill) {
    Tween::SetAutoKill(autoKill);
    return SelfSeq();
}
SequencePtr Sequence::SetAutoPlay(bool autoPlay) {
    Tween::SetAutoPlay(autoPlay);
    return SelfSeq();
}
SequencePtr Sequence::OnComplete(Callback fn) {
    Tween::OnComplete(std::move(fn));
    return SelfSeq();
}
SequencePtr Sequence::OnStepComplete(Callback fn) {
    Tween::OnStepComplete(std::move(fn));
    return SelfSeq();
}
SequencePtr Sequence::OnKill(Callback fn) {
    Tween::OnKill(std::move(fn));
    return SelfSeq();
}
SequencePtr Sequence::OnUpdate(Callback fn) {
    Tween::OnUpdate(std::move(fn));
    return SelfSeq();
}

// A nested sequence is itself passed to fn before the tweens it holds.
void Sequence::ForEachChild(const std::function<void(Tween&)>& fn) const {
    for (const auto* list : {&items_, &pending_}) {
        for (const auto& it : *list) {
            if (!it.tween) continue;
            fn(*it.tween);
            if (auto* nested = dynamic_cast<const Sequence*>(it.tween.get())) nested->ForEachChild(fn);
        }
    }
}

double Sequence::TimeToNextEvent() const {
    const double own = Tween::TimeToNextEvent();
    // Before the first move, during the delay, or past the end nothing inside comes sooner.
    if (own <= 0 || !std::isfinite(own) || head_ < 0 || IsBackwards()) return own;
    // An eased or looping timeline does not map onto the children's times simply.
    if (EffectiveEase() != Ease::Linear || loops() != 1 || !pending_.empty()) return 0;
    // With the head at 1 and items spanning 0.5 to 3 and 2 to 4, the first gives 2 and the second
    // lowers it to 1. Starts are sorted, so the walk can end once an item starts later than the
    // best time found.
    double next = own;
    for (const Item& it : items_) {
        for (const double t : {it.start, it.end})
            if (t > head_ + kTweenTimeEpsilon) next = std::min(next, t - head_);
        if (it.start > head_ + next) break;
    }
    return next;
}

// Back curves leave the range 0 to 1, but the head may not leave the timeline: OutBack halfway
// through a length of 2 gives about 2.18, held at 2.
double Sequence::HeadAt(const LoopPoint& at) const {
    if (duration_ <= 0) return 0;
    return std::clamp(EasedAt(at) * duration_, 0.0, duration_);
}

// Each child gets its own local time: one spanning 1 to 3 is moved to 1.5 when the head reaches
// 2.5, and to its end at 2 when the head jumps to 5. A false result means that the sequence was
// killed or moved by a callback, and the caller must then drop the rest of its own move.
bool Sequence::MoveHead(double to, bool silent) {
    const double from = head_;
    if (to == from) return true;
    const uint64_t gen = moveGen_;
    // Set before the walk, so a callback that moves the sequence starts from the new place.
    head_ = to;
    bool ok = true;
    ++walking_;
    if (to > from) {
        // Times within the tolerance of the head count as reached: (from, to] shifted by it.
        for (size_t i = 0; i < items_.size(); ++i) {
            Item& it = items_[i];
            // Items are sorted by start, so none after this one is reached either.
            if (it.start > to + kTweenTimeEpsilon) break;
            if (it.tween) {
                Tween& c = *it.tween;
                if (c.killed_) continue;
                // A child that ended before this move is not applied again, unless it was
                // added after the head had passed it and has never played.
                if (c.started_ && it.end <= from + kTweenTimeEpsilon) continue;
                c.MoveTo(c.Snap(std::clamp(to - it.start, 0.0, it.end - it.start)), silent);
            } else if (!silent && it.start > from + kTweenTimeEpsilon) {
                Call(it.callback);
            }
            if (Interrupted(gen)) {
                ok = false;
                break;
            }
        }
    } else {
        // Last to first, so that where children share a property the earliest one writes last and
        // its value stands.
        for (size_t i = items_.size(); i-- > 0;) {
            Item& it = items_[i];
            // The mirror image: [to, from) shifted by the tolerance.
            if (it.start >= from - kTweenTimeEpsilon || it.end < to - kTweenTimeEpsilon) continue;
            if (it.tween) {
                Tween& c = *it.tween;
                // A child that has never started has not changed anything that needs taking back.
                if (c.killed_ || !c.started_) continue;
                // For a zero-length child, local time 0 is start and end at once, so only a rewind
                // can restore its start value.
                if (it.end <= it.start)
                    c.RewindToStart();
                else
                    c.MoveTo(c.Snap(std::clamp(to - it.start, 0.0, it.end - it.start)), silent);
            } else if (!silent) {
                Call(it.callback);
            }
            if (Interrupted(gen)) {
                ok = false;
                break;
            }
        }
    }
    // The count must drop before MergePending, which does nothing while a walk is open.
    --walking_;
    MergePending();
    return ok;
}

void Sequence::Apply(double from, double to, bool silent) {
    const uint64_t gen = moveGen_;
    const double d = duration_;
    if (d <= 0) {
        MoveHead(0, silent);
        return;
    }
    const LoopPoint a = LoopAt(from);
    const LoopPoint b = LoopAt(to);
    if (a.loop == b.loop) {
        MoveHead(HeadAt(b), silent);
        return;
    }
    // A yoyo loop begins where the one before it ended, so its children need no rewind.
    const bool rewindEachLoop = loopType() != LoopType::Yoyo;
    if (b.loop > a.loop) {
        // Finishes the loop being left before any other is entered, so its remaining items are
        // played too.
        if (!MoveHead(HeadAt({a.loop, d}), silent)) return;
        int64_t first = a.loop + 1;
        // Skips an even number of loops, so the direction of yoyo loops still fits. From loop 0 to
        // 2001, first is 1 and grows by 1998, leaving loops 1999, 2000 and 2001 to be played.
        if (b.loop - first > kMaxLoopsWalked) first += ((b.loop - first - 2) / 2) * 2;
        for (int64_t k = first; k <= b.loop; ++k) {
            if (rewindEachLoop) {
                RewindValues();
                if (Interrupted(gen)) return;
            }
            if (!MoveHead(HeadAt({k, k == b.loop ? b.time : d}), silent)) return;
        }
    } else {
        // The mirror of the forward case: back to the start of this loop, then down through the
        // earlier ones, each entered at its end.
        if (!MoveHead(HeadAt({a.loop, 0}), silent)) return;
        int64_t first = a.loop - 1;
        if (first - b.loop > kMaxLoopsWalked) first -= ((first - b.loop - 2) / 2) * 2;
        for (int64_t k = first; k >= b.loop; --k) {
            if (rewindEachLoop) {
                // Into the end of the previous loop: children forward to their ends, quietly.
                head_ = -1;
                if (!MoveHead(d, true)) return;
            }
            if (!MoveHead(HeadAt({k, k == b.loop ? b.time : 0}), silent)) return;
        }
    }
}

// Rewinds from last to first, so a property shared by several children ends at the value the
// earliest one started from.
void Sequence::RewindValues() {
    ++walking_;
    for (size_t i = items_.size(); i-- > 0;) {
        Item& it = items_[i];
        if (it.tween && !it.tween->killed_) it.tween->RewindToStart();
    }
    --walking_;
    // Puts the head before 0, so that the next pass also takes the items placed exactly at 0.
    head_ = -1;
    MergePending();
}

// A callback run by a kill may touch the lists, so they are walked by index with the size read
// anew, and `t` is a copy that keeps the tween alive through its own kill. If the sequence itself
// is already marked killed, MergePending then releases all items.
void Sequence::KillChildren(bool runCallbacks) {
    ++walking_;
    for (auto* list : {&items_, &pending_})
        for (size_t i = 0; i < list->size(); ++i)
            if (auto t = (*list)[i].tween) t->KillNow(runCallbacks);
    --walking_;
    MergePending();
}

}  // namespace dw
