// Small builders for the display's screens: rectangles, fills, labels, buttons.
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/ui/ui.h"
#include "game/screens/language_data.h"

namespace dw::ui_kit {

inline const Vec2 kCentre{0.5f, 0.5f};
inline const Vec2 kTop{0.5f, 1.0f};
inline const Vec2 kBottom{0.5f, 0.0f};
inline const Vec2 kTopRight{1.0f, 1.0f};

// Driftwood and sea, as on the display's buttons.
inline const Color kPanel{0.99f, 0.95f, 0.87f, 1.0f};
inline const Color kCard{0.95f, 0.88f, 0.74f, 1.0f};
inline const Color kWood{0.98f, 0.93f, 0.82f, 1.0f};
inline const Color kWoodDark{0.55f, 0.38f, 0.22f, 1.0f};
inline const Color kInk{0.33f, 0.21f, 0.11f, 1.0f};
inline const Color kInkLight{0.99f, 0.96f, 0.90f, 1.0f};
inline const Color kSea{0.22f, 0.55f, 0.62f, 1.0f};
inline const Color kBackdrop{0.05f, 0.07f, 0.10f, 0.0f};  // darkened by the open animation

// A rectangle anchored at one point of the parent.
RectTransform* Place(Node* n, Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot = kCentre);
// A rectangle filling the parent, less `inset` on every side.
RectTransform* Stretch(Node* n, float inset = 0.0f);
// A rectangle spanning fractions of the parent.
RectTransform* Span(Node* n, Vec2 anchorMin, Vec2 anchorMax);
Image* Fill(Node* n, Color color, bool catchesPointer = true);
// Like Fill, drawn as the display's painted wooden panel (rounded, with a soft shadow) in `color`.
Image* Panel(Node* n, Color color, bool catchesPointer = true);
// Like Panel, but sunken into the panel around it: frames for pictures, pages for text.
Image* Well(Node* n, Color color);
// A white picture tinted `color` that lets taps through.
Image* Glyph(Node* n, const char* sprite, Color color);
// A label filling its parent; labels never take taps from the control under them.
Text* Label(Node* parent, const char* name, std::string text, int fontSize, Color color,
            TextAnchor alignment = TextAnchor::MiddleCenter);
// A panel button that squashes while held and springs back on a click, as on the display.
Button* MakeButton(Node* n, Color color);
// A child button with a centred label.
Node* TextButton(Node* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size, std::string text,
                 int fontSize, Color color, Color textColor);
// The dark backdrop and the panel of a full screen under the display's root, all three at
// scale 0 / alpha 0 as the open animation expects. The screen's node is named `name`.
struct ScreenFrame {
    Node* screen;
    Image* mask;
    Node* content;
    Text* title;
    Node* close;  // the close control
};
ScreenFrame BuildScreenFrame(Node* root, const char* name, Vec2 panelSize);
// The round close control in a panel's top corner (the top left for right-to-left reading).
Node* CloseButton(Node* panel);

// Shows a text in the interface language's direction (Arabic runs right to left).
inline void SetText(Text* label, std::string text) {
    ShowText(label, std::move(text));
}

// Enables or disables a button, fading it while it cannot be pressed.
void SetUsable(Button* button, bool usable);

}  // namespace dw::ui_kit
