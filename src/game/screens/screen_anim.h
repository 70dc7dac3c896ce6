// The open and close animation of the display's full screens (bag, stories, skins, settings).
#pragma once

#include "engine/tween/tweens.h"

namespace dw {

class Graphic;
class Node;

// The screen's node grows to full size in 0.1 s, then its backdrop darkens to alpha 0.5 in
// 0.4 s, while the panel springs open over 0.4 s from the start. Kept after it completes and
// paused: opening plays it forward, closing backwards. The screen, the panel and the backdrop
// are expected to start at scale 0, scale 0 and alpha 0.
SequencePtr BuildScreenAnim(Node* screen, Graphic* mask, Node* content);

}  // namespace dw
