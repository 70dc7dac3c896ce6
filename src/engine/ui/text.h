// A text label. Shaping and drawing are the platform's; this holds what to show.
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace dw {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public GraphicOf<Text> {
  public:
    std::string text;  // UTF-8
    std::string font;  // resource name; empty: the platform's default
    int fontSize = 28;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Lines run right to left (Arabic); the platform also mirrors the alignment's side.
    bool rightToLeft = false;
    float lineSpacing = 1.0f;

    const std::string& GetText() const { return text; }
    void SetText(std::string t) { text = std::move(t); }
};

}  // namespace dw
