// The player model's animations: the state machine the controller plays by name, and the
// component that turns the current state and its time into a pose of the model's joints.
// The model has no baked clips; every state is a small procedural motion of the rig.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/animator.h"
#include "engine/math.h"
#include "engine/node.h"

namespace dw {

// Every state of the player model, in the order they are authored; "Idle" is the default.
inline constexpr std::array<std::string_view, 12> kPlayerAnimStates = {
    "Idle",    "LeftMove",    "RightMove",    "JumpUp",  "Kick",    "Chop",
    "PushLow", "LogRollIdle", "LookOverEdge", "SitDown", "StandUp", "SitIdle",
};

// The controller shared by every player model: one-shot states go back to "Idle" when they
// end, "SitDown" goes on to the looping "SitIdle".
AnimatorControllerPtr PlayerAnimatorController();

// The joints of the player rig. The model's tree is
//   Model / Hips / {Torso / {Head, ArmL, ArmR}, LegL, LegR, Tail (optional)}
// and JointPath gives each joint's path from the model root.
enum class PlayerJoint : int { Hips, Torso, Head, ArmL, ArmR, LegL, LegR, Tail };
inline constexpr int kPlayerJointCount = 8;
std::string_view JointPath(PlayerJoint joint);

// A pose: the hips' shift from where they rest (model units) and each joint's rotation in
// degrees (Euler z, x, y) on top of its rest rotation. In the model's space the face looks
// along +z, so a negative x turn swings an arm or a leg forward.
struct PlayerPose {
    Vec3 hipsOffset{0.0f};
    std::array<Vec3, kPlayerJointCount> euler{};

    Vec3& operator[](PlayerJoint j) { return euler[static_cast<int>(j)]; }
    const Vec3& operator[](PlayerJoint j) const { return euler[static_cast<int>(j)]; }
};

PlayerPose LerpPose(const PlayerPose& a, const PlayerPose& b, float w);

// The pose of a state at a point of it (normalized time; a looping state may pass 1).
// An unknown state gives the standing rest pose.
PlayerPose PoseFor(std::string_view state, double normalizedTime);

// On the model root, next to its Animator: each frame poses the rig from the animator's
// state, easing over a few frames when a state starts so that a step cut short by the next
// one does not snap.
class PlayerModelPose : public ComponentOf<PlayerModelPose> {
  public:
    // How long a new state takes to take over from the pose before it.
    static constexpr double kBlendSeconds = 0.08;

    // Records the joints' authored positions and rotations as the rest pose. The model
    // authoring calls it once the rig is built; copies keep the values.
    void CaptureRest();

    void Awake() override;
    void Update() override;
    void OnCloned(const NodeMap& map) override;

    // The pose last put on the joints.
    const PlayerPose& appliedPose() const { return applied_; }

  private:
    void Bind();
    void Apply(const PlayerPose& pose);

    std::array<Vec3, kPlayerJointCount> restPosition_{};
    std::array<Quat, kPlayerJointCount> restRotation_{};
    std::array<Node*, kPlayerJointCount> joints_{};
    bool bound_ = false;

    PlayerPose applied_;
    PlayerPose from_;
    double blendLeft_ = 0;
    bool hasPose_ = false;
    std::string lastState_;
    double lastTime_ = 0;
    double clock_ = 0;  // free-running, for the tail's sway
};

}  // namespace dw
