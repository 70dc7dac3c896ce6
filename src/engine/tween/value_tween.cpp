/*
 * Animates a rotation, and builds rotation, fade and colour tweens from getter and setter
 * functions. EulerRotateTween reads the current rotation in Startup and works out a turn per axis
 * and an end rotation from it. Apply then makes a quaternion from the start angles plus a share of
 * that turn, without reading the getter again.
 */
#include "engine/tween/value_tween.h"

namespace dw {

std::shared_ptr<EulerRotateTween> EulerRotateTween::Create(Getter getter, Setter setter, const Vec3& endEuler,
                                                           double duration, RotateMode mode) {
    auto t = std::shared_ptr<EulerRotateTween>(
        new EulerRotateTween(std::move(getter), std::move(setter), endEuler, duration, mode));
    // Registered only once a shared_ptr owns the object, because the manager stores shared
    // pointers and shared_from_this does not work inside the constructor.
    Register(t);
    return t;
}

EulerRotateTween::EulerRotateTween(Getter getter, Setter setter, const Vec3& endEuler, double duration,
                                   RotateMode mode)
    : getter_(std::move(getter)), setter_(std::move(setter)), endParam_(endEuler), mode_(mode) {
    duration_ = duration > 0 ? duration : 0;
}

void EulerRotateTween::Startup() {
    startQ_ = getter_ ? getter_() : QuatIdentity();
    startEuler_ = EulerFromQuat(startQ_);
    // Fast passes each axis through DeltaAngle, while other modes turn by the plain difference:
    // from 350 to 10 that is -340, the long way round.
    const bool fast = mode_ == RotateMode::Fast;
    if (relative()) {
        turn_ = fast
                    ? Vec3(DeltaAngle(0, endParam_.x), DeltaAngle(0, endParam_.y), DeltaAngle(0, endParam_.z))
                    : endParam_;
        endQ_ = QuatFromEuler(startEuler_ + endParam_);
    } else {
        turn_ = fast ? Vec3(DeltaAngle(startEuler_.x, endParam_.x), DeltaAngle(startEuler_.y, endParam_.y),
                            DeltaAngle(startEuler_.z, endParam_.z))
                     : endParam_ - startEuler_;
        endQ_ = QuatFromEuler(endParam_);
    }
}

void EulerRotateTween::Apply(double from, double to, bool silent) {
    (void)from;
    (void)silent;
    if (!setter_) return;
    const LoopPoint at = LoopAt(to);
    const double e = EasedAt(at);
    // The turn adds up over loops: in loop 2 at e = 0.5 the rotation is 2.5 times turn_ past the
    // start.
    if (loopType() == LoopType::Incremental && at.loop > 0)
        setter_(QuatFromEuler(startEuler_ + turn_ * static_cast<float>(static_cast<double>(at.loop) + e)));
    else if (e == 0.0)
        setter_(startQ_);
    else if (e == 1.0)
        setter_(endQ_);
    else
        setter_(QuatFromEuler(startEuler_ + turn_ * static_cast<float>(e)));
}

void EulerRotateTween::RewindValues() {
    if (setter_) setter_(startQ_);
}

TweenPtr RotateTo(std::function<Quat()> getter, std::function<void(const Quat&)> setter, const Vec3& endEuler,
                  double duration, RotateMode mode, const void* target) {
    auto t = EulerRotateTween::Create(std::move(getter), std::move(setter), endEuler, duration, mode);
    t->SetTarget(target);
    return t;
}

TweenPtr DoFade(std::function<Color()> getter, std::function<void(const Color&)> setter, float alpha,
                double duration, const void* target) {
    auto get = [getter] { return getter().w; };
    auto set = [getter, setter](const float& a) {
        // Reads the colour afresh on each step and replaces only w, so changes made to the other
        // channels meanwhile are kept.
        Color c = getter();
        c.w = a;
        setter(c);
    };
    return To<float>(get, set, alpha, duration, target);
}

TweenPtr DoColor(std::function<Color()> getter, std::function<void(const Color&)> setter, const Color& end,
                 double duration, const void* target) {
    return To<Color>(std::move(getter), std::move(setter), end, duration, target);
}

}  // namespace dw
