// Uniform random integers from one seedable generator, so that a seed replays a game.
#pragma once

#include <cstdint>

namespace dw {

class Random {
  public:
    static void InitState(uint64_t seed);
    // A uniform integer in [min, max); min when the range is empty.
    static int Range(int min, int max);
    // A uniform float in [min, max].
    static float Range(float min, float max);
};

}  // namespace dw
