// A sequence: tweens and callbacks placed at times on one timeline, played as one tween with
// its own delay, loops, ease (Linear unless set), id, target and callbacks.
//
// - A tween added to a sequence is driven by it alone: it no longer advances by itself and
//   the manager's global operations no longer see it. Its delay counts as part of its start
//   time and its loops in its length (endless loops count as one). Configure a tween before
//   adding it; its span on the timeline is fixed when it is added.
// - The sequence's one-loop length is the latest end of what it holds, intervals included.
// - A new sequence is playing, but while empty it neither advances nor completes (Goto and
//   Complete do nothing, Kill(true) only kills). It starts from 0 in the first Update after
//   something is put in it, so items inserted in the frame it was made count from that frame.
// - Children read their start values when the play head first reaches them, in order of
//   start time (ties in the order added), so children on the same property chain.
// - Moving forward from a to b applies the children whose span meets (a, b] and runs the
//   callbacks whose time is in (a, b]; the very first move of a pass also takes what sits at
//   0. Moving backwards applies children in reverse order and runs callbacks in [b, a).
// - Restart loops rewind the children to their starts silently, then play them again;
//   Incremental loops are played as Restart loops.
#pragma once

#include <functional>
#include <vector>

#include "engine/tween/tween.h"

namespace dw {

class Sequence final : public Tween {
  public:
    static SequencePtr Create();

    // At the current end.
    SequencePtr Append(const TweenPtr& tween);
    // At `time` seconds from the start.
    SequencePtr Insert(double time, const TweenPtr& tween);
    // At the start time of the most recently added tween (0 when there is none).
    SequencePtr Join(const TweenPtr& tween);
    SequencePtr AppendCallback(Callback fn);
    SequencePtr InsertCallback(double time, Callback fn);
    // Lengthens the sequence by `seconds` at its end.
    SequencePtr AppendInterval(double seconds);
    // Shifts everything already in it `seconds` later.
    SequencePtr PrependInterval(double seconds);

    // The settings of Tween, returning the sequence.
    SequencePtr SetId(int id);
    SequencePtr SetId(std::string id);
    SequencePtr SetTarget(const void* target);
    SequencePtr SetDelay(double seconds);
    SequencePtr SetEase(Ease ease);
    SequencePtr SetLoops(int count, LoopType type = LoopType::Restart);
    SequencePtr SetAutoKill(bool autoKill);
    SequencePtr SetAutoPlay(bool autoPlay);
    SequencePtr OnComplete(Callback fn);
    SequencePtr OnStepComplete(Callback fn);
    SequencePtr OnKill(Callback fn);
    SequencePtr OnUpdate(Callback fn);

    // Tweens and callbacks held.
    int itemCount() const { return static_cast<int>(items_.size() + pending_.size()); }
    bool empty() const { return itemCount() == 0 && duration_ <= 0; }

    // Runs fn on every tween held, nested sequences' tweens included.
    void ForEachChild(const std::function<void(Tween&)>& fn) const;

    // Also the next start or end of what it holds, on a plain forward timeline.
    double TimeToNextEvent() const override;

  protected:
    void Apply(double from, double to, bool silent) override;
    void RewindValues() override;
    bool IsIdle() const override { return empty(); }
    Ease DefaultEase() const override { return Ease::Linear; }
    void KillChildren(bool runCallbacks) override;

  private:
    Sequence() = default;

    struct Item {
        double start = 0;  // insert time plus the tween's delay
        double end = 0;
        TweenPtr tween;
        Callback callback;
    };

    void Add(Item item);
    void MergePending();
    SequencePtr SelfSeq();
    // The children timeline's time at loop point `at` (eased, yoyo mirrored).
    double HeadAt(const LoopPoint& at) const;
    // Moves the children's play head; false when a callback interrupted it.
    bool MoveHead(double to, bool silent);
    bool Interrupted(uint64_t gen) const { return killed_ || gen != moveGen_; }

    std::vector<Item> items_;
    // Items added while the list is being walked; merged when the walk ends.
    std::vector<Item> pending_;
    int walking_ = 0;
    // Where the children were last put; below 0 before the first move of a pass.
    double head_ = -1;
    double lastTweenTime_ = 0;
};

// A new, empty sequence (playing; see above).
SequencePtr NewSequence();

}  // namespace dw
