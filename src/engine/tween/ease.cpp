/*
 * Computes the easing curves. Both ends are settled before the switch, so the formulas only have
 * to serve times strictly between 0 and 1; rounding in the sines cannot leave a finished loop just
 * short of its end.
 */
#include "engine/tween/ease.h"

#include <cmath>

namespace dw {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kBack = 1.70158;
constexpr double kBackInOut = kBack * 1.525;
}  // namespace

double EaseValue(Ease ease, double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Default:
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            // The second half mirrors the first around the middle: 0.25 gives 0.125 and 0.75 gives
            // 0.875.
            return t < 0.5 ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const double u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5) return 4 * t * t * t;
            const double u = 2 - 2 * t;
            return 1 - u * u * u / 2;
        }
        case Ease::InBack:
            // Dips below the start first: at t = 0.5 it gives about -0.088.
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const double u = t - 1;
            // InBack turned around, with u running from -1 to 0: at t = 0.5 it gives about 1.088,
            // past the end.
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            if (t < 0.5) {
                const double u = 2 * t;
                return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
            }
            const double u = 2 * t - 2;
            return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
        }
    }
    // Reached only by a value outside the enumerators, which is treated as linear.
    return t;
}

}  // namespace dw
