/*
 * Moves marked rectangles to the side the interface language reads from, and back again.
 * LayOutForReading walks every node under a root, passing the current direction to its marker and
 * its grid. Each marker remembers whether its rectangle is flipped now, so the walk can be
 * repeated after a language change or on a tree already laid out.
 */
#include "game/screens/reading_side.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/screens/grid_layout.h"
#include "game/screens/language_data.h"

namespace dw {

namespace {

TextAnchor Flipped(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
            return TextAnchor::UpperRight;
        case TextAnchor::UpperRight:
            return TextAnchor::UpperLeft;
        case TextAnchor::MiddleLeft:
            return TextAnchor::MiddleRight;
        case TextAnchor::MiddleRight:
            return TextAnchor::MiddleLeft;
        case TextAnchor::LowerLeft:
            return TextAnchor::LowerRight;
        case TextAnchor::LowerRight:
            return TextAnchor::LowerLeft;
        // Centred anchors have no side to swap.
        default:
            return a;
    }
}

void Flip(RectTransform& rect) {
    // Kept because anchorMin is overwritten before anchorMax needs it. Anchors 0 to 0.25 become
    // 0.75 to 1, still in ascending order, and an x offset of 20 becomes -20.
    const float min = rect.anchorMin.x;
    rect.anchorMin.x = 1.0f - rect.anchorMax.x;
    rect.anchorMax.x = 1.0f - min;
    rect.pivot.x = 1.0f - rect.pivot.x;
    rect.anchoredPosition.x = -rect.anchoredPosition.x;
}

void LayOut(Node* n, bool rightToLeft) {
    if (auto* mirror = n->GetComponent<MirrorForReading>()) mirror->Apply(rightToLeft);
    // Grids fill from the reading side: the first cell top right in Arabic.
    if (auto* grid = n->GetComponent<GridLayout>()) grid->rightToLeft = rightToLeft;
    for (auto& child : n->children()) LayOut(child.get(), rightToLeft);
}

}  // namespace

void MirrorForReading::Apply(bool rightToLeft) {
    // A flip undoes itself, so flipping again for the same direction would put the rectangle back
    // on the wrong side.
    if (rightToLeft == mirrored_) return;
    if (auto* rect = node()->GetComponent<RectTransform>()) Flip(*rect);
    if (auto* text = node()->GetComponent<Text>(); text && flipsAlignment)
        text->alignment = Flipped(text->alignment);
    mirrored_ = rightToLeft;
}

void MirrorsForReading(Node* n, bool flipsAlignment) {
    if (!n) return;
    auto* mirror = n->GetComponent<MirrorForReading>();
    // A node marked before keeps its marker and with it the record of its present side; only the
    // alignment flag changes.
    if (!mirror) mirror = n->AddComponent<MirrorForReading>();
    mirror->flipsAlignment = flipsAlignment;
}

void LayOutForReading(Node* root) {
    if (root) LayOut(root, LanguageIsRightToLeft());
}

}  // namespace dw
