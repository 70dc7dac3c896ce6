// Screens are authored for left-to-right reading. A rectangle marked here takes the mirrored
// place while the interface language reads right to left (Arabic): its anchors, pivot and x
// offset flip about the middle of its parent, so a column on the left moves to the right.
#pragma once

#include "engine/node.h"

namespace dw {

class MirrorForReading : public ComponentOf<MirrorForReading> {
  public:
    // Puts the rectangle on the side of the reading direction. Flipping in place keeps
    // whatever else moved it (a tween of its height, say).
    void Apply(bool rightToLeft);
    bool mirrored() const { return mirrored_; }

    // Also flips the side of the node's text: for digits ("x5"), which read left to right in
    // every language and so are not mirrored by the text itself.
    bool flipsAlignment = false;

  private:
    bool mirrored_ = false;
};

// Marks a node's rectangle, as it stands now, as its left-to-right place.
void MirrorsForReading(Node* n, bool flipsAlignment = false);

// Lays out every marked rectangle and grid under `root` for the current language's direction.
void LayOutForReading(Node* root);

}  // namespace dw
