// How logs are drawn, as opposed to where the game keeps them: a log lying on the ground is
// lifted so that it rests on the grass with both end caps whole, and a log in the water rides
// a little high, bobs and rolls gently and spreads rings of ripples. Only the drawing moves;
// the nodes keep the poses the rules give them.
#pragma once

#include "engine/math.h"

namespace dw::log_look {

constexpr float kGroundY = 0.5f;  // the tiles' top face, in world y
constexpr float kWaterY = 0.25f;  // the sea's rest level
constexpr float kRadius = 0.19f;  // the trunk mesh's radius
constexpr float kHalfLength = 0.46f;

// The world matrix to draw a trunk mesh with, given the node's own.
Mat4 DrawnPose(const Mat4& world, double time);

// Whether the trunk with this world matrix floats (lies in the water, not on land).
bool Floats(const Mat4& world);

// The rings spreading around a floating log now: their world matrices for the ripple mesh and
// their opacities. Returns how many (at most kMaxRipples).
constexpr int kMaxRipples = 2;
int Ripples(const Mat4& world, double time, Mat4 out[kMaxRipples], float alpha[kMaxRipples]);

}  // namespace dw::log_look
