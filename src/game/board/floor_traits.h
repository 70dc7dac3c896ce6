// What the rules ask of each kind of cell, in one table: the rule files read these traits
// instead of keeping lists of floor types of their own.
#pragma once

#include <array>

#include "game/board/level_data.h"

namespace dw {

// The axis a log lies or floats along: Horizontal along Left/Right, Vertical along Top/Down.
enum class LogAxis : int { None = 0, Horizontal = 1, Vertical = 2 };

struct FloorTraits {
    bool tree = false;         // a standing tree, small or big
    bool upright = false;      // falls over when pushed: trees and standing trunks
    bool log = false;          // a trunk whose save names the tree it came from
    bool lying = false;        // a log lying on the ground or across a stump
    bool bigTrunk = false;     // a two-cell log lying on the ground
    bool floatingLog = false;  // a log floating in open water
    bool floating = false;     // floats: floating logs and rafts
    LogAxis axis = LogAxis::None;
    bool blocksRollAcross = false;  // a log pushed across cannot roll into it
    bool blocksStandUp = false;     // a log pushed along cannot stand up on it
    bool blocksSlide = false;       // a big log pushed along cannot slide into it
    bool stopsRoll = false;         // a rolling log ends on the cell before it
    bool item = false;              // picked up by stepping on it
    bool keepsNode = false;         // a reset gives the cell its built node back
    bool notATree = false;          // its node is no tree: a reset leaves its pose alone
};

namespace floor_traits_detail {

constexpr FloorTraits kBlocker{.blocksRollAcross = true,
                               .blocksStandUp = true,
                               .blocksSlide = true,
                               .stopsRoll = true,
                               .notATree = true};

constexpr FloorTraits Tree() {
    return {.tree = true,
            .upright = true,
            .blocksRollAcross = true,
            .blocksStandUp = true,
            .blocksSlide = true,
            .stopsRoll = true,
            .keepsNode = true};
}
constexpr FloorTraits Lying(LogAxis axis, bool big) {
    return {.log = true, .lying = true, .bigTrunk = big, .axis = axis};
}
constexpr FloorTraits FloatingLog(LogAxis axis) {
    return {.log = true, .floatingLog = true, .floating = true, .axis = axis};
}
constexpr FloorTraits OnStump(LogAxis axis) {
    return {.log = true, .lying = true, .axis = axis};
}
constexpr FloorTraits Box() {
    FloorTraits box = kBlocker;
    box.keepsNode = true;
    return box;
}
constexpr FloorTraits Item() {
    return {.item = true, .keepsNode = true, .notATree = true};
}

// Indexed by the FloorType's stored number.
constexpr std::array<FloorTraits, 22> kTable{{
    /* Water */ {},
    /* Normal */ {},
    /* Obstacle */ kBlocker,
    /* SmallTree */ Tree(),
    /* HorizontalSmallTrunk */ Lying(LogAxis::Horizontal, false),
    /* VerticalSmallTrunk */ Lying(LogAxis::Vertical, false),
    /* StandTrunk */ {.upright = true, .log = true, .stopsRoll = true},
    /* BigTree */ Tree(),
    /* HorizontalBigTrunk */ Lying(LogAxis::Horizontal, true),
    /* VerticalBigTrunk */ Lying(LogAxis::Vertical, true),
    /* Stump */ {.blocksRollAcross = true, .blocksSlide = true, .stopsRoll = true},
    /* Raft */ {.floating = true},
    /* HorizontalWaterTrunk */ FloatingLog(LogAxis::Horizontal),
    /* VerticalWaterTrunk */ FloatingLog(LogAxis::Vertical),
    /* HorizontalStumpTrunk */ OnStump(LogAxis::Horizontal),
    /* VerticalStumpTrunk */ OnStump(LogAxis::Vertical),
    /* StandStumpTrunk */ {.upright = true},
    /* DreamFragment */ Item(),
    /* Article */ Item(),
    /* UnusedBox */ Box(),
    /* UsedBox */ Box(),
    /* Transmit */ {.blocksRollAcross = true, .stopsRoll = true, .notATree = true},
}};

}  // namespace floor_traits_detail

// The traits of a floor type; a number outside the enumeration reads as open water.
constexpr const FloorTraits& TraitsOf(FloorType t) {
    const auto index = static_cast<size_t>(t);
    return index < floor_traits_detail::kTable.size() ? floor_traits_detail::kTable[index]
                                                      : floor_traits_detail::kTable[0];
}

constexpr bool IsTreeType(FloorType t) {
    return TraitsOf(t).tree;
}
// Logs whose cell points at the root of the tree they came from.
constexpr bool IsLogType(FloorType t) {
    return TraitsOf(t).log;
}
// Raft and the two floating logs.
constexpr bool IsFloatingType(FloorType t) {
    return TraitsOf(t).floating;
}

}  // namespace dw
