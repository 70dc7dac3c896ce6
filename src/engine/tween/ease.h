// Easing curves: map a loop's normalised time in [0, 1] to the share of the change applied.
#pragma once

namespace dw {

enum class Ease {
    // The owner's own default: OutQuad for a tween, Linear for a sequence's timeline.
    Default,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
};

// The eased value of t. t is clamped to [0, 1], and the ends map exactly to 0 and 1 so that
// a finished loop lands on its end value. Back curves overshoot in between (1.70158).
// Default is read as Linear here; tweens resolve it before they call this.
double EaseValue(Ease ease, double t);

}  // namespace dw
