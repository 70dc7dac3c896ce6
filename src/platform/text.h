// Text layout and drawing for the three interface languages. A string is cut into runs by
// script (Chinese, Arabic, everything else), each drawn with a font that covers it; Arabic is
// shaped by HarfBuzz (through SDL_ttf) into its joined forms and runs right to left; lines
// wrap at spaces and between Chinese characters inside the text's rectangle, and no paragraph
// ends in a line of one or two Chinese characters or one short word when the line above can
// spare more.
//
// Layout works in pixels: a text's canvas units times the pixels per canvas unit. Measure
// answers in the text's own canvas units.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/ui/text.h"

namespace dw {

namespace text {
struct FontFace;
}

// What to lay out, in pixels.
struct TextStyle {
    std::string text;  // UTF-8; "\n" starts a new line
    std::string font;  // a Text's font name; empty for the defaults
    float pixelSize = 28.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool rightToLeft = false;
    float lineSpacing = 1.0f;
    // The rectangle the text sits in; lines wrap at its width when wrap is on and the width
    // is positive.
    Vec2 box{0.0f};
    bool wrap = true;

    bool operator==(const TextStyle&) const = default;
};

// A run of one font and one direction, placed on its line.
struct TextRun {
    std::string text;  // in reading order
    const text::FontFace* face = nullptr;
    std::string family;
    bool rightToLeft = false;
    float x = 0.0f;  // from the line's left edge
    float width = 0.0f;
    float baselineOffset = 0.0f;  // the run's ascent below the line's top, for mixed fonts
};

struct TextLine {
    std::string text;  // in reading order, trailing spaces dropped
    float x = 0.0f;    // left edge in the box (origin top left, y down)
    float y = 0.0f;    // top edge
    float width = 0.0f;
    std::vector<TextRun> runs;  // left to right on screen
};

struct TextLayout {
    std::vector<TextLine> lines;
    // The box the text was laid out in and the block of its lines inside it.
    Vec2 box{0.0f};
    float left = 0.0f, top = 0.0f;  // the block's top-left corner in the box
    float width = 0.0f;             // the widest line
    float height = 0.0f;            // lines times the line height
    float lineHeight = 0.0f;
    int pixelSize = 0;
    // The fonts could not be opened: nothing is drawn.
    bool fontsMissing = false;

    bool empty() const { return lines.empty() || width <= 0.0f; }
};

// Coverage of the drawn text, one byte per pixel, the top row first.
struct TextBitmap {
    int width = 0;
    int height = 0;
    // Where the bitmap's top-left pixel lies in the box (origin top left, y down).
    Vec2 origin{0.0f};
    std::vector<uint8_t> coverage;

    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t at(int x, int y) const { return coverage[static_cast<std::size_t>(y) * width + x]; }
};

// The style of a Text widget at a given number of pixels per canvas unit.
TextStyle StyleOf(const Text& text, float pixelsPerUnit);
// The same into out, whose strings keep their capacity: a frame that draws its texts again
// allocates nothing.
void StyleOf(const Text& text, float pixelsPerUnit, TextStyle& out);
// The pixels per canvas unit of a text's canvas (its scale factor for a screen canvas, 1
// otherwise).
float PixelsPerUnitOf(const Text& text);

TextLayout LayoutText(const TextStyle& style);
TextBitmap RasterizeText(const TextLayout& layout);

// Lines, line widths and the block a Text's string takes inside its rectangle, in the
// text's canvas units. pixelsPerUnit 0 uses the text's canvas; the answer is exact for the
// size it is drawn at.
TextLayout Measure(const Text& text, float pixelsPerUnit = 0.0f);

// Whether any font could be found (false on a machine without fonts).
bool TextFontsAvailable();
// Closes the fonts; later calls open them again.
void ShutdownText();

}  // namespace dw
