/*
 * Builds the shared parts of the screens out of nodes: placement first, then an image, then the
 * text or button on top. Place, Stretch and Span give a node its rectangle; Panel, Well and Glyph
 * are Fill with a sprite and its drawing mode added. TextButton and BuildScreenFrame combine these
 * into whole controls, and callers later find some children by the names given here, so renaming
 * one breaks those lookups.
 */
#include "game/screens/ui_kit.h"

#include "game/screens/hud_style.h"
#include "game/screens/reading_side.h"

namespace dw::ui_kit {

// Sprite pixels of panel_plain's rim, rounded corner and shadow, kept whole by the 9-slice.
constexpr float kPanelBorder = 44.0f;
// Those of panel_well's rounded corner and the shade falling in from its rim.
constexpr float kWellBorder = 36.0f;

// Both anchors are the same point, so the size delta is the rectangle's full size, independent of
// the parent's.
RectTransform* Place(Node* n, Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot) {
    auto* rect = n->AddComponent<RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot(pivot);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return rect;
}

// With the anchors on the parent's corners, the size delta is the difference from the parent's
// size. An inset of 14 gives -28, so a 64 unit parent holds a 36 unit child, 14 clear on each side
// with a centred pivot.
RectTransform* Stretch(Node* n, float inset) {
    auto* rect = n->AddComponent<RectTransform>();
    rect->SetAnchors(Vec2(0), Vec2(1));
    rect->SetSizeDelta(Vec2(-2 * inset));
    return rect;
}

// The anchors are fractions of the parent and the size delta is zero: from 0.04 to 0.6 across a
// 760 wide row gives 425.6 units.
RectTransform* Span(Node* n, Vec2 anchorMin, Vec2 anchorMax) {
    auto* rect = n->AddComponent<RectTransform>();
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetSizeDelta(Vec2(0));
    return rect;
}

Image* Fill(Node* n, Color color, bool catchesPointer) {
    auto* image = n->AddComponent<Image>();
    image->color = color;
    image->raycastTarget = catchesPointer;
    return image;
}

Image* Panel(Node* n, Color color, bool catchesPointer) {
    Image* image = Fill(n, color, catchesPointer);
    image->sprite = hud_sprites::kPanelPlain;
    image->sliceBorder = kPanelBorder;
    return image;
}

Image* Well(Node* n, Color color) {
    Image* image = Fill(n, color, false);
    image->sprite = hud_sprites::kPanelWell;
    image->sliceBorder = kWellBorder;
    return image;
}

Image* Glyph(Node* n, const char* sprite, Color color) {
    Image* image = Fill(n, color, false);
    image->sprite = sprite;
    image->preserveAspect = true;
    return image;
}

// The text sits on a child filling the parent, and a caller wanting margins shrinks that child. It
// takes no pointer, so taps on the words reach the button behind.
Text* Label(Node* parent, const char* name, std::string text, int fontSize, Color color,
            TextAnchor alignment) {
    Node* n = parent->CreateChild(name);
    Stretch(n);
    auto* label = n->AddComponent<Text>();
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = alignment;
    label->raycastTarget = false;
    SetText(label, std::move(text));
    return label;
}

Button* MakeButton(Node* n, Color color) {
    auto* button = n->AddComponent<Button>();
    button->targetGraphic = Panel(n, color);
    n->AddComponent<PressFeedback>()->faces.push_back(n);
    return button;
}

// The label's child must stay named "Text", since screens fetch it by that name to fill in the
// words.
Node* TextButton(Node* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size, std::string text,
                 int fontSize, Color color, Color textColor) {
    Node* n = parent->CreateChild(name);
    Place(n, anchor, position, size);
    MakeButton(n, color);
    Label(n, "Text", std::move(text), fontSize, textColor);
    return n;
}

// Screen and content both start at scale zero, so nothing shows until both are scaled up. The mask
// is created before the content and so lies behind it. The title is left empty for the caller to
// fill in the current language.
ScreenFrame BuildScreenFrame(Node* root, const char* name, Vec2 panelSize) {
    ScreenFrame f{};
    f.screen = root->CreateChild(name);
    Stretch(f.screen);
    f.screen->SetLocalScale(Vec3(0.0f));
    Node* mask = f.screen->CreateChild("Mask");
    Stretch(mask);
    f.mask = Fill(mask, kBackdrop);  // takes the taps meant for the world behind
    f.content = f.screen->CreateChild("Content");
    Place(f.content, kCentre, Vec2(0, -20), panelSize);
    f.content->SetLocalScale(Vec3(0.0f));
    Panel(f.content, kPanel);
    Node* band = f.content->CreateChild("TitleBand");
    Place(band, kTop, Vec2(0, 0), Vec2(panelSize.x, 110), kTop);
    Panel(band, kWoodDark, false);
    f.title = Label(band, "Title", "", 48, kInkLight);
    f.close = CloseButton(f.content);
    return f;
}

Node* CloseButton(Node* panel) {
    Node* close = panel->CreateChild("Close");
    Place(close, kTopRight, Vec2(-10, -10), Vec2(90, 90), kTopRight);
    StyleButton(close, hud_sprites::kPanelRound, hud_sprites::kClose, kInk, 0.0f, 0.5f);
    MirrorsForReading(close);
    return close;
}

// Only the target graphic is dimmed, not the label. Becoming usable sets its alpha to 1, whatever
// it was before.
void SetUsable(Button* button, bool usable) {
    if (!button) return;
    button->SetInteractable(usable);
    if (button->targetGraphic) button->targetGraphic->SetAlpha(usable ? 1.0f : 0.4f);
}
}  // namespace dw::ui_kit
