/*
 * Builds tweens over a node's transform by pairing a getter and a setter and passing them to To or
 * RotateTo with the end value. The lambdas hold the bare node pointer, so a tween must not run
 * once its node is gone; the node is therefore also passed as the last argument, the target by
 * which its tweens are found.
 */
#include "engine/tween/node_tweens.h"

#include "engine/node.h"

namespace dw {

namespace {

// The axis is an index fixed at compile time (0 for x, 1 for y, 2 for z), while `local` picks the
// pair of accessors at run time.
template <int Axis>
TweenPtr MoveAxis(Node* node, float end, double duration, bool local) {
    auto get = [node, local] { return (local ? node->localPosition() : node->position())[Axis]; };
    auto set = [node, local](const float& v) {
        // The whole position is read again at each write, so tweens on different axes of one node
        // combine. If x is moved to 5, a y tween that runs next writes that 5 back; a position
        // remembered from the start would undo it.
        Vec3 p = local ? node->localPosition() : node->position();
        p[Axis] = v;
        if (local)
            node->SetLocalPosition(p);
        else
            node->SetPosition(p);
    };
    return To<float>(get, set, end, duration, node);
}

}  // namespace

TweenPtr DoMove(Node* node, const Vec3& end, double duration) {
    return To<Vec3>([node] { return node->position(); }, [node](const Vec3& p) { node->SetPosition(p); }, end,
                    duration, node);
}

// `end` is measured in the parent's space here, so under a moved parent the same numbers lead to
// another place than with DoMove.
TweenPtr DoLocalMove(Node* node, const Vec3& end, double duration) {
    return To<Vec3>([node] { return node->localPosition(); },
                    [node](const Vec3& p) { node->SetLocalPosition(p); }, end, duration, node);
}

TweenPtr DoMoveX(Node* node, float end, double duration) {
    return MoveAxis<0>(node, end, duration, false);
}
TweenPtr DoMoveY(Node* node, float end, double duration) {
    return MoveAxis<1>(node, end, duration, false);
}
TweenPtr DoMoveZ(Node* node, float end, double duration) {
    return MoveAxis<2>(node, end, duration, false);
}
TweenPtr DoLocalMoveX(Node* node, float end, double duration) {
    return MoveAxis<0>(node, end, duration, true);
}
TweenPtr DoLocalMoveY(Node* node, float end, double duration) {
    return MoveAxis<1>(node, end, duration, true);
}
TweenPtr DoLocalMoveZ(Node* node, float end, double duration) {
    return MoveAxis<2>(node, end, duration, true);
}

// The node is read and written as a quaternion while the end is given in Euler angles, so this
// goes through RotateTo, with `mode` passed on, and not through plain To.
TweenPtr DoRotate(Node* node, const Vec3& endEuler, double duration, RotateMode mode) {
    return RotateTo([node] { return node->rotation(); }, [node](const Quat& q) { node->SetRotation(q); },
                    endEuler, duration, mode, node);
}

TweenPtr DoLocalRotate(Node* node, const Vec3& endEuler, double duration, RotateMode mode) {
    return RotateTo([node] { return node->localRotation(); },
                    [node](const Quat& q) { node->SetLocalRotation(q); }, endEuler, duration, mode, node);
}

// A quaternion holds an orientation and not a number of turns: an end built from 370 degrees is
// reached as 10 degrees. Use the Euler forms where the angles themselves matter.
TweenPtr DoLocalRotateQuaternion(Node* node, const Quat& end, double duration) {
    return To<Quat>([node] { return node->localRotation(); },
                    [node](const Quat& q) { node->SetLocalRotation(q); }, end, duration, node);
}

TweenPtr DoScale(Node* node, const Vec3& end, double duration) {
    return To<Vec3>([node] { return node->localScale(); }, [node](const Vec3& s) { node->SetLocalScale(s); },
                    end, duration, node);
}

TweenPtr DoScale(Node* node, float end, double duration) {
    return DoScale(node, Vec3(end), duration);
}

}  // namespace dw
