// Grid steps of the four directions, shared by the rules.
#pragma once

#include "game/player/player_manager.h"

namespace dw {

struct GridStep {
    int row, col;
};

// Top is row + 1, Down row - 1, Left column - 1, Right column + 1.
constexpr GridStep StepOf(PlayerDirection d) {
    switch (d) {
        case PlayerDirection::Top:
            return {1, 0};
        case PlayerDirection::Down:
            return {-1, 0};
        case PlayerDirection::Left:
            return {0, -1};
        case PlayerDirection::Right:
            return {0, 1};
        case PlayerDirection::Stop:
            break;
    }
    return {0, 0};
}

// Top and Down move along the rows (world z).
constexpr bool AlongRows(PlayerDirection d) {
    return d == PlayerDirection::Top || d == PlayerDirection::Down;
}

}  // namespace dw
