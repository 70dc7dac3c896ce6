#include "game/player/player_animation.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "engine/frame_clock.h"

namespace dw {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTau = 2 * kPi;

using J = PlayerJoint;

double Clamp01(double x) {
    return std::clamp(x, 0.0, 1.0);
}
double Smooth(double x) {
    x = Clamp01(x);
    return x * x * (3 - 2 * x);
}
// 0 before a, 1 after b, eased in between.
double Ramp(double t, double a, double b) {
    return Smooth((t - a) / (b - a));
}
// Rises over [0, in], holds, and falls back over [out, 1]: how far into a one-shot move the
// body is, so that every state starts and ends near the standing pose.
double Bump(double t, double in, double out) {
    return Ramp(t, 0, in) * (1 - Ramp(t, out, 1));
}
float F(double x) {
    return static_cast<float>(x);
}

// Eased curve through (time, value) keys; flat before the first and after the last.
double Keys(double t, std::initializer_list<std::pair<double, double>> keys) {
    const auto* k = keys.begin();
    if (t <= k->first) return k->second;
    for (const auto* next = k + 1; next != keys.end(); k = next, ++next)
        if (t <= next->first) return k->second + (next->second - k->second) * Ramp(t, k->first, next->first);
    return (keys.end() - 1)->second;
}

// Arms hang a little away from the body so that they never sink into it; "out" is the angle
// away from the sides, the same sign convention for both arms.
void ArmsOut(PlayerPose& p, double out) {
    p[J::ArmL].z += F(-out);
    p[J::ArmR].z += F(out);
}
void ArmsX(PlayerPose& p, double x) {
    p[J::ArmL].x += F(x);
    p[J::ArmR].x += F(x);
}

PlayerPose Idle(double t) {
    PlayerPose p;
    const double b = std::sin(kTau * t);
    p.hipsOffset.y = F(0.006 * b);
    p[J::Torso].x = F(-2.0 * b);
    p[J::Head].x = F(2.5 * std::sin(kTau * t + 0.8));
    ArmsOut(p, 6 + 3 * b);
    ArmsX(p, 2 * b);
    return p;
}

// One step; the leading leg swings forward and back, the opposite arm with it.
PlayerPose Walk(double t, bool leftLeads) {
    PlayerPose p;
    const double s = leftLeads ? 1 : -1;
    const double stride = std::sin(kPi * Clamp01(t));
    p.hipsOffset.y = F(0.03 * stride);
    p[J::Hips].z = F(2 * stride * s);
    p[J::LegL].x = F(-32 * stride * s);
    p[J::LegR].x = F(32 * stride * s);
    p[J::ArmL].x = F(28 * stride * s);
    p[J::ArmR].x = F(-28 * stride * s);
    ArmsOut(p, 7);
    p[J::Torso].x = F(6 * stride);
    p[J::Torso].y = F(-8 * stride * s);
    p[J::Head].x = F(-4 * stride);
    return p;
}

PlayerPose JumpUp(double t) {
    PlayerPose p;
    const double crouch = Keys(t, {{0, 0}, {0.18, 1}, {0.3, 0}});
    const double air = t > 0.22 && t < 0.72 ? std::sin(kPi * (t - 0.22) / 0.5) : 0.0;
    const double land = Keys(t, {{0.68, 0}, {0.8, 1}, {1, 0}});
    p.hipsOffset.y = F(-0.05 * crouch + 0.16 * air - 0.04 * land);
    p[J::Torso].x = F(16 * crouch - 4 * air + 12 * land);
    p[J::LegL].x = F(-30 * crouch - 30 * air - 25 * land);
    p[J::LegR].x = F(-30 * crouch - 14 * air - 25 * land);
    ArmsX(p, 45 * crouch - 150 * air - 20 * land);
    ArmsOut(p, 8 + 22 * air + 40 * land);
    p[J::Head].x = F(8 * crouch - 12 * air);
    return p;
}

// A wind-up and a swing of the right leg at whatever blocks the way.
PlayerPose Kick(double t) {
    PlayerPose p;
    p[J::LegR].x = F(Keys(t, {{0, 0}, {0.25, 35}, {0.5, -80}, {0.7, -60}, {1, 0}}));
    p[J::LegL].x = F(Keys(t, {{0, 0}, {0.3, -8}, {0.5, 6}, {1, 0}}));
    p.hipsOffset.y = F(Keys(t, {{0, 0}, {0.25, -0.02}, {0.5, 0.02}, {1, 0}}));
    p[J::Torso].x = F(Keys(t, {{0, 0}, {0.25, 8}, {0.5, -12}, {1, 0}}));
    p[J::ArmL].x = F(Keys(t, {{0, 0}, {0.25, 20}, {0.5, -45}, {1, 0}}));
    p[J::ArmR].x = F(Keys(t, {{0, 0}, {0.25, -20}, {0.5, 35}, {1, 0}}));
    ArmsOut(p, Keys(t, {{0, 6}, {0.5, 35}, {1, 6}}));
    p[J::Head].x = F(Keys(t, {{0, 0}, {0.5, 10}, {1, 0}}));
    return p;
}

// Both arms go up over the head together and come down hard in front, like an axe blow.
PlayerPose Chop(double t) {
    PlayerPose p;
    ArmsX(p, Keys(t, {{0, 0}, {0.38, -170}, {0.55, -70}, {0.7, -55}, {1, 0}}));
    // Hands meet in front of the face: the arms turn in towards each other.
    ArmsOut(p, Keys(t, {{0, 6}, {0.38, -12}, {0.55, -10}, {1, 6}}));
    p[J::Torso].x = F(Keys(t, {{0, 0}, {0.38, -10}, {0.55, 18}, {0.75, 12}, {1, 0}}));
    p.hipsOffset.y = F(Keys(t, {{0, 0}, {0.38, 0.02}, {0.55, -0.035}, {1, 0}}));
    const double stance = Bump(t, 0.25, 0.8);
    p[J::LegL].x = F(-12 * stance);
    p[J::LegR].x = F(12 * stance);
    p[J::Head].x = F(Keys(t, {{0, 0}, {0.38, -12}, {0.55, 12}, {1, 0}}));
    return p;
}

// Bent over a log on the ground, both hands on it, pushing off the back leg.
PlayerPose PushLow(double t) {
    PlayerPose p;
    const double e = Bump(t, 0.2, 0.8);
    const double stride = std::sin(kPi * Clamp01(t));
    p[J::Torso].x = F(30 * e);
    p.hipsOffset.y = F(-0.035 * e);
    ArmsX(p, -72 * e);
    ArmsOut(p, 6 - 4 * e);
    p[J::LegL].x = F(-16 * stride);
    p[J::LegR].x = F(26 * stride);
    p[J::Head].x = F(-18 * e);
    return p;
}

// Teetering on a floating log: the body rocks side to side, the arms flap out wide.
PlayerPose LogRollIdle(double t) {
    PlayerPose p;
    const double e = Bump(t, 0.12, 0.75);
    const double rock = std::sin(kTau * 2 * t);
    const double flap = std::sin(kTau * 3 * t);
    p[J::Torso].z = F(14 * rock * e);
    p.hipsOffset.x = F(0.025 * rock * e);
    p.hipsOffset.y = F(-0.02 * e);
    p[J::ArmL].z = F(-(75 + 25 * flap) * e);
    p[J::ArmR].z = F((75 - 25 * flap) * e);
    p[J::ArmL].x = F(20 * std::sin(kTau * 3 * t + 1) * e);
    p[J::ArmR].x = F(-20 * std::sin(kTau * 3 * t + 1) * e);
    p[J::LegL].z = F(-7 * e);
    p[J::LegR].z = F(7 * e);
    p[J::Head].z = F(-8 * rock * e);
    p[J::Head].x = F(6 * e);
    return p;
}

// Bent forward over the edge, looking down and around, arms back for balance.
PlayerPose LookOverEdge(double t) {
    PlayerPose p;
    const double e = Bump(t, 0.25, 0.72);
    p[J::Torso].x = F(32 * e);
    p[J::Head].x = F(28 * e);
    p[J::Head].y = F(18 * std::sin(kTau * t) * e);
    ArmsX(p, (40 + 10 * std::sin(kTau * 3 * t)) * e);
    ArmsOut(p, 6 + 22 * e);
    p[J::LegL].x = F(-4 * e);
    p[J::LegR].x = F(18 * e);
    p.hipsOffset.z = F(-0.02 * e);
    p.hipsOffset.y = F(-0.01 * e);
    return p;
}

// Seated on the edge of the tile, legs over the water and swinging, hands on the ground
// behind. The hips sit forward so that the legs hang past the tile's edge.
PlayerPose Seated(double t) {
    PlayerPose p;
    const double swing = std::sin(kTau * t);
    p.hipsOffset = {0.0f, -0.2f, 0.28f};
    p[J::LegL].x = F(-72 + 14 * swing);
    p[J::LegR].x = F(-72 - 14 * swing);
    ArmsX(p, 35);
    ArmsOut(p, 22);
    p[J::Torso].x = F(-6 + 2 * std::sin(kTau * t + 1.2));
    p[J::Head].x = F(6);
    p[J::Head].z = F(4 * swing);
    return p;
}

PlayerPose SitDown(double t) {
    const double u = Smooth(t / 0.85);
    PlayerPose p = LerpPose(Idle(0), Seated(0), F(u));
    const double mid = std::sin(kPi * u);
    p[J::Torso].x += F(15 * mid);
    ArmsX(p, 20 * mid);
    return p;
}

PlayerPose StandUp(double t) {
    const double u = Smooth(t / 0.85);
    PlayerPose p = LerpPose(Seated(0), Idle(0), F(u));
    const double mid = std::sin(kPi * u);
    p[J::Torso].x += F(20 * mid);
    ArmsX(p, -30 * mid);
    return p;
}

double Fraction(double t) {
    return t - std::floor(t);
}

}  // namespace

AnimatorControllerPtr PlayerAnimatorController() {
    static const AnimatorControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("Player");
        c->AddState("Idle", 2.0, true);
        // A step lasts as long as the step tween that carries the player node.
        c->AddState("LeftMove", 0.3, false, "Idle");
        c->AddState("RightMove", 0.3, false, "Idle");
        c->AddState("JumpUp", 0.35, false, "Idle");
        c->AddState("Kick", 0.45, false, "Idle");
        c->AddState("Chop", 0.5, false, "Idle");
        c->AddState("PushLow", 0.35, false, "Idle");
        c->AddState("LogRollIdle", 0.8, false, "Idle");
        c->AddState("LookOverEdge", 0.9, false, "Idle");
        c->AddState("SitDown", 0.5, false, "SitIdle");
        c->AddState("StandUp", 0.45, false, "Idle");
        c->AddState("SitIdle", 1.6, true);
        c->SetDefaultState("Idle");
        return c;
    }();
    return controller;
}

std::string_view JointPath(PlayerJoint joint) {
    switch (joint) {
        case J::Hips:
            return "Hips";
        case J::Torso:
            return "Hips/Torso";
        case J::Head:
            return "Hips/Torso/Head";
        case J::ArmL:
            return "Hips/Torso/ArmL";
        case J::ArmR:
            return "Hips/Torso/ArmR";
        case J::LegL:
            return "Hips/LegL";
        case J::LegR:
            return "Hips/LegR";
        case J::Tail:
            return "Hips/Tail";
    }
    return {};
}

PlayerPose LerpPose(const PlayerPose& a, const PlayerPose& b, float w) {
    PlayerPose p;
    p.hipsOffset = a.hipsOffset + (b.hipsOffset - a.hipsOffset) * w;
    for (int i = 0; i < kPlayerJointCount; ++i) p.euler[i] = a.euler[i] + (b.euler[i] - a.euler[i]) * w;
    return p;
}

PlayerPose PoseFor(std::string_view state, double t) {
    if (state == "Idle") return Idle(Fraction(t));
    if (state == "SitIdle") return Seated(Fraction(t));
    t = Clamp01(t);
    if (state == "LeftMove") return Walk(t, true);
    if (state == "RightMove") return Walk(t, false);
    if (state == "JumpUp") return JumpUp(t);
    if (state == "Kick") return Kick(t);
    if (state == "Chop") return Chop(t);
    if (state == "PushLow") return PushLow(t);
    if (state == "LogRollIdle") return LogRollIdle(t);
    if (state == "LookOverEdge") return LookOverEdge(t);
    if (state == "SitDown") return SitDown(t);
    if (state == "StandUp") return StandUp(t);
    return {};
}

void PlayerModelPose::CaptureRest() {
    Bind();
    for (int i = 0; i < kPlayerJointCount; ++i) {
        if (!joints_[i]) continue;
        restPosition_[i] = joints_[i]->localPosition();
        restRotation_[i] = joints_[i]->localRotation();
    }
}

void PlayerModelPose::Bind() {
    for (int i = 0; i < kPlayerJointCount; ++i)
        joints_[i] = node()->Find(JointPath(static_cast<PlayerJoint>(i)));
    bound_ = true;
}

void PlayerModelPose::OnCloned(const NodeMap& map) {
    (void)map;
    // The copied pointers still lead into the template; find the copy's own joints.
    joints_.fill(nullptr);
    bound_ = false;
}

void PlayerModelPose::Awake() {
    Bind();
}

void PlayerModelPose::Update() {
    if (!bound_) Bind();
    const Animator* animator = node()->GetComponent<Animator>();
    if (!animator || !animator->controller()) return;
    const double dt = Time::deltaTime();
    clock_ += dt;

    const std::string& state = animator->currentStateName();
    const double t = animator->normalizedTime();
    // A new state, or the same one started again: ease out of the pose the body is in.
    if (hasPose_ && (state != lastState_ || t + 1e-9 < lastTime_)) {
        from_ = applied_;
        blendLeft_ = kBlendSeconds;
    }
    lastState_ = state;
    lastTime_ = t;

    PlayerPose pose = PoseFor(state, t);
    if (blendLeft_ > 0) {
        blendLeft_ = std::max(0.0, blendLeft_ - dt);
        pose = LerpPose(from_, pose, F(Smooth(1 - blendLeft_ / kBlendSeconds)));
    }
    pose[J::Tail].z += F(16 * std::sin(kTau * clock_ / 1.1));
    Apply(pose);
    hasPose_ = true;
}

void PlayerModelPose::Apply(const PlayerPose& pose) {
    for (int i = 0; i < kPlayerJointCount; ++i) {
        Node* joint = joints_[i];
        if (!joint) continue;
        Vec3 position = restPosition_[i];
        if (i == static_cast<int>(J::Hips)) position += pose.hipsOffset;
        joint->SetLocalPosition(position);
        joint->SetLocalRotation(restRotation_[i] * QuatFromEuler(pose.euler[i]));
    }
    applied_ = pose;
}

}  // namespace dw
