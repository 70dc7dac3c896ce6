// Adding to counts read back from the data folder: a hostile or worn-out file may hold any int,
// and a wrapped count would show negative and break the rules that read it.
#pragma once

#include <climits>

namespace dw {

// count + added and count - taken, held at INT_MAX or INT_MIN instead of wrapping.
constexpr int SaturatingAdd(int count, int added) {
    int sum = 0;
    if (__builtin_add_overflow(count, added, &sum)) return added > 0 ? INT_MAX : INT_MIN;
    return sum;
}
constexpr int SaturatingSub(int count, int taken) {
    int difference = 0;
    if (__builtin_sub_overflow(count, taken, &difference)) return taken < 0 ? INT_MAX : INT_MIN;
    return difference;
}

}  // namespace dw
