// The font-independent half of text layout: which script a character belongs to, the
// embedding levels that put Arabic right to left inside a line (a reduced form of the Unicode
// bidirectional algorithm, enough for our three languages mixed with digits and Latin words),
// the visual order of runs, and where a line may break.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dw::text {

// Which of our fonts a character wants. Common covers spaces, punctuation and digits, which
// take the font of the letters around them.
enum class Script : uint8_t { Common, Latin, Han, Arabic };

// The direction class that matters for ordering: a left-to-right letter, a right-to-left
// letter, a digit (shown left to right even inside Arabic), or neutral.
enum class Direction : uint8_t { Ltr, Rtl, Number, Neutral };

// Invalid bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);

Script ScriptOf(char32_t c);
Direction DirectionOf(char32_t c);
// Combining marks take the properties of the character they sit on.
bool IsCombiningMark(char32_t c);
bool IsSpace(char32_t c);

// Embedding levels (0 left to right; odd right to left; 2 a left-to-right island in a
// right-to-left paragraph) for one paragraph without line breaks.
std::vector<uint8_t> ParagraphLevels(std::u32string_view paragraph, bool rightToLeft);

// The visual order of runs given their levels, as indices into the runs, leftmost first.
// A run at an odd level is itself drawn right to left.
std::vector<int> VisualOrder(const std::vector<uint8_t>& runLevels);

// breaks[i] is true when a line may start at character i (i > 0): after spaces, and around
// Chinese characters; never before closing or after opening punctuation.
std::vector<bool> BreakOpportunities(std::u32string_view text);

// Whether a paragraph's last line of Chinese is too short to stand alone: one or two
// characters, punctuation not counted. Lines of words are judged by their width instead.
bool IsHanOrphan(std::u32string_view line);

}  // namespace dw::text
