// Tweens of a node's transform. Each one's target is the node, so the global operations by
// target (and the world, when the node is destroyed) reach it.
#pragma once

#include "engine/math.h"
#include "engine/tween/value_tween.h"

namespace dw {

class Node;

TweenPtr DoMove(Node* node, const Vec3& end, double duration);
TweenPtr DoLocalMove(Node* node, const Vec3& end, double duration);
// One axis of the position; the other two are left as they are each frame.
TweenPtr DoMoveX(Node* node, float end, double duration);
TweenPtr DoMoveY(Node* node, float end, double duration);
TweenPtr DoMoveZ(Node* node, float end, double duration);
TweenPtr DoLocalMoveX(Node* node, float end, double duration);
TweenPtr DoLocalMoveY(Node* node, float end, double duration);
TweenPtr DoLocalMoveZ(Node* node, float end, double duration);

// Euler angles in degrees (z, then x, then y). Relative: the angles are added to the start
// angles.
TweenPtr DoRotate(Node* node, const Vec3& endEuler, double duration, RotateMode mode = RotateMode::Fast);
TweenPtr DoLocalRotate(Node* node, const Vec3& endEuler, double duration, RotateMode mode = RotateMode::Fast);
// Straight to a rotation the shortest way (spherical interpolation).
TweenPtr DoLocalRotateQuaternion(Node* node, const Quat& end, double duration);

TweenPtr DoScale(Node* node, const Vec3& end, double duration);
TweenPtr DoScale(Node* node, float end, double duration);

}  // namespace dw
