// Tweens of one value through a getter and a setter: float, double, Vec2, Vec3, Color (Vec4)
// and Quat, plus rotations driven through Euler angles. Everything animated (node transforms,
// anchored positions, camera sizes, colours) is one of these with its own target.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include "engine/math.h"
#include "engine/tween/tween.h"

namespace dw {

// How a rotation given in Euler angles travels from the start angles.
enum class RotateMode {
    // Per axis the shortest way: the difference brought into (-180, 180].
    Fast,
    // Per axis the full difference, so an end 360 degrees away turns once round.
    FastBeyond360,
};

namespace tween_detail {

template <class T>
inline constexpr bool kTweenable =
    std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, Vec2> ||
    std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4> || std::is_same_v<T, Quat>;

// a + (b - a) * t; t beyond 1 carries on (incremental loops, overshooting eases).
template <class T>
T Lerp(const T& a, const T& b, double t) {
    if constexpr (std::is_same_v<T, Quat>) {
        return glm::normalize(glm::slerp(a, b, static_cast<float>(t)));
    } else if constexpr (std::is_same_v<T, double>) {
        return a + (b - a) * t;
    } else {
        return a + (b - a) * static_cast<float>(t);
    }
}

// The end of a relative tween: the offset added to (for rotations, applied after) the start.
template <class T>
T Offset(const T& start, const T& by) {
    if constexpr (std::is_same_v<T, Quat>)
        return glm::normalize(start * by);
    else
        return start + by;
}

// The value of incremental loop `loop` (0 based) at eased share e.
template <class T>
T Incremental(const T& start, const T& end, int64_t loop, double e) {
    if constexpr (std::is_same_v<T, Quat>) {
        const Quat step = glm::normalize(end * glm::inverse(start));
        Quat q = Lerp(start, end, e);
        for (int64_t i = 0; i < loop; ++i) q = step * q;
        return glm::normalize(q);
    } else {
        return Lerp(start, end, static_cast<double>(loop) + e);
    }
}

}  // namespace tween_detail

template <class T>
class ValueTween final : public Tween {
    static_assert(tween_detail::kTweenable<T>, "no tween for this value type");

  public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    static std::shared_ptr<ValueTween> Create(Getter getter, Setter setter, const T& end, double duration) {
        auto t =
            std::shared_ptr<ValueTween>(new ValueTween(std::move(getter), std::move(setter), end, duration));
        Register(t);
        return t;
    }

    // The values of the current pass, known once the tween has started.
    const T& startValue() const { return start_; }
    const T& endValue() const { return end_; }

  protected:
    void Startup() override {
        start_ = getter_ ? getter_() : T{};
        end_ = relative() ? tween_detail::Offset(start_, endParam_) : endParam_;
    }

    void Apply(double from, double to, bool silent) override {
        (void)from;
        (void)silent;
        if (!setter_) return;
        const LoopPoint at = LoopAt(to);
        const double e = EasedAt(at);
        if (loopType() == LoopType::Incremental && at.loop > 0)
            setter_(tween_detail::Incremental(start_, end_, at.loop, e));
        else if (e == 0.0)
            setter_(start_);
        else if (e == 1.0)
            setter_(end_);
        else
            setter_(tween_detail::Lerp(start_, end_, e));
    }

    void RewindValues() override {
        if (setter_) setter_(start_);
    }

  private:
    ValueTween(Getter getter, Setter setter, const T& end, double duration)
        : getter_(std::move(getter)), setter_(std::move(setter)), endParam_(end) {
        duration_ = duration > 0 ? duration : 0;
    }

    Getter getter_;
    Setter setter_;
    T endParam_;
    T start_{};
    T end_{};
};

// A rotation read and written as a quaternion but travelled through Euler angles (degrees,
// z then x then y), so that a turn can go the long way or round more than once.
class EulerRotateTween final : public Tween {
  public:
    using Getter = std::function<Quat()>;
    using Setter = std::function<void(const Quat&)>;

    static std::shared_ptr<EulerRotateTween> Create(Getter getter, Setter setter, const Vec3& endEuler,
                                                    double duration, RotateMode mode);

    // Known once the tween has started: the start angles and the per-axis turn.
    const Vec3& startEuler() const { return startEuler_; }
    const Vec3& turn() const { return turn_; }

  protected:
    void Startup() override;
    void Apply(double from, double to, bool silent) override;
    void RewindValues() override;

  private:
    EulerRotateTween(Getter getter, Setter setter, const Vec3& endEuler, double duration, RotateMode mode);

    Getter getter_;
    Setter setter_;
    Vec3 endParam_;
    RotateMode mode_;
    Quat startQ_ = QuatIdentity();
    Quat endQ_ = QuatIdentity();
    Vec3 startEuler_{0.0f};
    Vec3 turn_{0.0f};
};

// A tween of any value through a getter and a setter, with an optional target for the
// global operations. T is taken from `end`: pass 1.0f, Vec3(...), Color(...) or a Quat.
template <class T>
TweenPtr To(std::type_identity_t<std::function<T()>> getter,
            std::type_identity_t<std::function<void(const T&)>> setter, const T& end, double duration,
            const void* target = nullptr) {
    auto t = ValueTween<T>::Create(std::move(getter), std::move(setter), end, duration);
    t->SetTarget(target);
    return t;
}

// A rotation through Euler angles (see RotateMode) on any quaternion getter and setter.
TweenPtr RotateTo(std::function<Quat()> getter, std::function<void(const Quat&)> setter, const Vec3& endEuler,
                  double duration, RotateMode mode = RotateMode::Fast, const void* target = nullptr);

// The alpha (w) of a colour.
TweenPtr DoFade(std::function<Color()> getter, std::function<void(const Color&)> setter, float alpha,
                double duration, const void* target = nullptr);

// The whole colour, alpha included.
TweenPtr DoColor(std::function<Color()> getter, std::function<void(const Color&)> setter, const Color& end,
                 double duration, const void* target = nullptr);

}  // namespace dw
