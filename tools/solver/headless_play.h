// The game's own rules played headless at full speed: the main scene without saves or effects,
// a move's tweens and timers run to their end at once, and the buttons a move can stop at (a
// box's panel, the teleport overview's switch buttons).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dw {

class Node;

namespace headless {

// The seed of the game's random numbers in the headless scene, so that box rewards replay.
constexpr uint64_t kRandomSeed = 7;

// Loads the main scene on the level list in `levels`, playing on the save in `data`, with
// saving and the move effects switched off. False when the scene did not come up.
bool StartMainScene(const std::string& levels, const std::string& data);

// Runs the tween and timer clock until nothing is left to happen but endless loops, jumping
// over the frames in which nothing ends, and returns the seconds that took. The per-frame
// component updates (keys, the fog behind a raft, the overview's drag, model poses) decide no
// rule and do not run.
double Settle();

// Pauses every endless tween (an item's bob and spin, a panel's glow): decoration that no rule
// reads, which Settle would otherwise move on every step.
void PauseDecoration();

// Plays runner lines (key, wait, tap) frame by frame, as the runner does; false when the file
// cannot be read.
bool PlayScript(const std::string& path);

// A tap on the button at `path` followed by Settle; returns the seconds settled, or a negative
// number when there is no such node.
double TapAndSettle(const std::string& path);

// The box panel a move into a box opened, waiting for an answer.
bool BoxPanelOpen();
// Keys in the bag.
int Keys();
// Answers an open box panel: opens the box when a key is held (and takes its reward), else
// closes the panel. Returns the taps made, each with the seconds it settled.
std::vector<std::pair<std::string, double>> AnswerBoxPanel();

// The teleport overview's switch buttons, once they show.
std::vector<Node*> SwitchButtons();

}  // namespace headless
}  // namespace dw
