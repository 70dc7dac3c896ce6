/*
 * Converts between UTF-8 and code points and makes the per-character decisions that text layout
 * needs: script, direction, screen order and line breaks. Text is decoded first, and positions
 * after that count code points, not bytes. ParagraphLevels turns the directions of a paragraph's
 * characters into nesting levels, and VisualOrder turns such levels into a left-to-right screen
 * order. BreakOpportunities and IsHanOrphan work on the characters alone, independently of levels.
 * The functions keep no state between calls.
 */
#include "platform/text_script.h"

#include <algorithm>

namespace dw::text {

namespace {

bool InRange(char32_t c, char32_t lo, char32_t hi) {
    return c >= lo && c <= hi;
}

// Wider than Chinese: kana, Hangul and full-width forms count too, as do the CJK punctuation marks
// and the ideographic space. Callers that want only the characters proper use BreaksAroundItself.
bool IsHan(char32_t c) {
    return InRange(c, 0x1100, 0x11FF)     // Hangul jamo
           || InRange(c, 0x2E80, 0x2FFF)  // radicals
           || InRange(c, 0x3000, 0x303F)  // CJK symbols and punctuation
           || InRange(c, 0x3040, 0x33FF)  // kana, bopomofo, enclosed and compatibility
           || InRange(c, 0x3400, 0x4DBF)  // extension A
           || InRange(c, 0x4E00, 0x9FFF)  // unified ideographs
           || InRange(c, 0xAC00, 0xD7AF)  // Hangul syllables
           || InRange(c, 0xF900, 0xFAFF)  // compatibility ideographs
           || InRange(c, 0xFE30, 0xFE4F)  // compatibility forms
           || InRange(c, 0xFF00, 0xFFEF)  // full-width forms
           || InRange(c, 0x20000, 0x3FFFF);
}

// The first range also holds the Arabic digits, the Arabic comma and the vowel marks, so callers
// that treat those differently must test for them first.
bool IsArabic(char32_t c) {
    return InRange(c, 0x0600, 0x06FF) || InRange(c, 0x0750, 0x077F) || InRange(c, 0x08A0, 0x08FF) ||
           InRange(c, 0xFB50, 0xFDFF) || InRange(c, 0xFE70, 0xFEFF);
}

// Matters for direction only; ScriptOf gives Hebrew letters the Latin script.
bool IsHebrew(char32_t c) {
    return InRange(c, 0x0590, 0x05FF) || InRange(c, 0xFB1D, 0xFB4F);
}

bool IsDigit(char32_t c) {
    return InRange(c, '0', '9') || InRange(c, 0x0660, 0x0669) || InRange(c, 0x06F0, 0x06F9) ||
           InRange(c, 0xFF10, 0xFF19);
}

// Symbols and punctuation outside the ASCII and Han ranges.
bool IsSymbol(char32_t c) {
    return InRange(c, 0x00A0, 0x00BF) || c == 0x00D7 || c == 0x00F7 || InRange(c, 0x2000, 0x2BFF) ||
           InRange(c, 0xFE00, 0xFE0F) || InRange(c, 0x1F000, 0x1FAFF);
}

bool IsAsciiLetter(char32_t c) {
    return InRange(c, 'a', 'z') || InRange(c, 'A', 'Z');
}

// No line starts with these.
bool IsClosingPunctuation(char32_t c) {
    switch (c) {
        case ',':
        case '.':
        case ';':
        case ':':
        case '!':
        case '?':
        case ')':
        case ']':
        case '}':
        case 0x3001:
        case 0x3002:
        case 0x3009:
        case 0x300B:
        case 0x300D:
        case 0x300F:
        case 0x3011:
        case 0x3015:
        case 0x3017:
        case 0x3019:
        case 0x301B:
        case 0x301E:
        case 0x301F:
        case 0x2019:
        case 0x201D:
        case 0x2025:
        case 0x2026:
        case 0xFF01:
        case 0xFF09:
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF1A:
        case 0xFF1B:
        case 0xFF1F:
        case 0xFF3D:
        case 0xFF5D:
        case 0xFF61:
        case 0xFF63:
        case 0xFF64:
        case 0x060C:
        case 0x061B:
        case 0x061F:
            return true;
        default:
            return false;
    }
}

// No line ends with these.
bool IsOpeningPunctuation(char32_t c) {
    switch (c) {
        case '(':
        case '[':
        case '{':
        case 0x3008:
        case 0x300A:
        case 0x300C:
        case 0x300E:
        case 0x3010:
        case 0x3014:
        case 0x3016:
        case 0x3018:
        case 0x301A:
        case 0x301D:
        case 0x2018:
        case 0x201C:
        case 0xFF08:
        case 0xFF3B:
        case 0xFF5B:
        case 0xFF62:
            return true;
        default:
            return false;
    }
}

// True for a character that allows a line break on either side of it. Punctuation is left out
// because it clings to a neighbour, and U+3000 because it is handled as a space.
bool BreaksAroundItself(char32_t c) {
    return IsHan(c) && !IsClosingPunctuation(c) && !IsOpeningPunctuation(c) && c != 0x3000;
}

}  // namespace

// A byte that cannot start a sequence, or whose sequence is cut short, becomes U+FFFD and only
// that one byte is skipped, so decoding picks up again at the next valid start. E4 BD A0 gives
// 0x4, then 0x13D, then 0x4F60; E4 BD at the end of the string gives two U+FFFD.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t c = 0;
        if (b0 < 0x80) {
            c = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1;
            c = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2;
            c = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3;
            c = b0 & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            // The length is checked first, so a sequence cut off by the end of the string is never
            // read past it.
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Four bytes can encode values above the Unicode limit; such a sequence is used up whole
        // and gives a single U+FFFD.
        out.push_back(c > 0x10FFFF ? 0xFFFD : c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// The value picks the length: below 0x80 one byte, below 0x800 two, below 0x10000 three, else
// four. U+0628 splits into 0x18 and 0x28 and becomes D8 A8.
std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// These characters belong to the one before them: they take its direction and no line breaks in
// front of them. The zero-width joiner and non-joiner are included for the same reason.
bool IsCombiningMark(char32_t c) {
    return InRange(c, 0x0300, 0x036F) || InRange(c, 0x1AB0, 0x1AFF) || InRange(c, 0x1DC0, 0x1DFF) ||
           InRange(c, 0x20D0, 0x20FF) || InRange(c, 0xFE20, 0xFE2F) || InRange(c, 0x064B, 0x065F) ||
           c == 0x0670 || c == 0x200D || c == 0x200C;
}

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0x00A0 || InRange(c, 0x2000, 0x200A);
}

// The order of the tests matters. Digits come first because the Arabic ones lie inside the Arabic
// block, and Arabic comes before combining marks so that vowel marks stay with the Arabic script
// instead of becoming Common.
Script ScriptOf(char32_t c) {
    if (IsDigit(c)) return InRange(c, 0x0660, 0x06F9) ? Script::Arabic : Script::Common;
    if (IsArabic(c)) return Script::Arabic;
    if (IsHan(c)) return Script::Han;
    if (c < 0x80) return IsAsciiLetter(c) ? Script::Latin : Script::Common;
    if (IsSymbol(c) || IsCombiningMark(c)) return Script::Common;
    return Script::Latin;  // other alphabets (Latin-1, Greek, Cyrillic, Hebrew) share the Latin font
}

// Digits get a direction of their own because they read left to right even inside Arabic.
// Brackets, spaces and punctuation are neutral and are settled later from their neighbours.
Direction DirectionOf(char32_t c) {
    if (IsDigit(c)) return Direction::Number;
    if (IsArabic(c) || IsHebrew(c)) {
        // Arabic punctuation such as the comma is neutral in ordering but keeps its font.
        if (c == 0x060C || c == 0x066B || c == 0x066C) return Direction::Neutral;
        return Direction::Rtl;
    }
    if (IsHan(c))
        return (IsClosingPunctuation(c) || IsOpeningPunctuation(c) || c == 0x3000) ? Direction::Neutral
                                                                                   : Direction::Ltr;
    if (c < 0x80) return IsAsciiLetter(c) ? Direction::Ltr : Direction::Neutral;
    if (IsSymbol(c) || IsCombiningMark(c)) return Direction::Neutral;
    return Direction::Ltr;
}

// A reduced form of the Unicode bidirectional algorithm with levels 0 to 2: even levels read left
// to right, odd ones right to left. In a left-to-right paragraph, "a", a space, an Arabic letter,
// a space and "12" get 0 0 1 1 2 2: the first space lies between differing directions and takes
// the paragraph's, the second lies between the letter and digits that count as right to left.
std::vector<uint8_t> ParagraphLevels(std::u32string_view p, bool rightToLeft) {
    const std::size_t n = p.size();
    std::vector<Direction> dir(n);
    for (std::size_t i = 0; i < n; ++i) {
        dir[i] = DirectionOf(p[i]);
        // The entry before is already final, so a chain of marks all inherit from the same base
        // character. A mark at the very start keeps its own direction.
        if (IsCombiningMark(p[i]) && i > 0) dir[i] = dir[i - 1];
    }
    // How each character counts for its neighbours: digits count as right to left after
    // Arabic or inside a right-to-left paragraph, else as left to right.
    std::vector<Direction> strong(n, Direction::Neutral);
    // Only letters update this, never digits. Until the first letter, the paragraph's own
    // direction stands in.
    Direction lastStrong = rightToLeft ? Direction::Rtl : Direction::Ltr;
    for (std::size_t i = 0; i < n; ++i) {
        if (dir[i] == Direction::Ltr || dir[i] == Direction::Rtl) {
            strong[i] = dir[i];
            lastStrong = dir[i];
        } else if (dir[i] == Direction::Number) {
            strong[i] = (rightToLeft || lastStrong == Direction::Rtl) ? Direction::Rtl : Direction::Ltr;
        }
    }
    const Direction embedding = rightToLeft ? Direction::Rtl : Direction::Ltr;
    // Neutrals between two characters of one direction take it; others the paragraph's.
    std::vector<Direction> resolved = strong;
    std::size_t i = 0;
    while (i < n) {
        if (strong[i] != Direction::Neutral) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < n && strong[j] == Direction::Neutral) ++j;
        // The paragraph's two ends count as characters of its own direction.
        const Direction before = i == 0 ? embedding : strong[i - 1];
        const Direction after = j == n ? embedding : strong[j];
        const Direction d = before == after ? before : embedding;
        for (std::size_t k = i; k < j; ++k) resolved[k] = d;
        i = j;
    }
    std::vector<uint8_t> levels(n);
    for (std::size_t k = 0; k < n; ++k) {
        const bool number = dir[k] == Direction::Number;
        if (!rightToLeft) {
            // Digits after Arabic get level 2, not 1: VisualOrder then reverses them twice, which
            // moves them with the Arabic but leaves their own order intact.
            if (number)
                levels[k] = strong[k] == Direction::Rtl ? 2 : 0;
            else
                levels[k] = resolved[k] == Direction::Rtl ? 1 : 0;
        } else {
            // The base level here is 1, so the line as a whole is reversed, while numbers and
            // left-to-right words at level 2 are turned back to read normally.
            levels[k] = (number || resolved[k] == Direction::Ltr) ? 2 : 1;
        }
    }
    return levels;
}

// Entry k of the result is the index of the item shown k-th from the left. From the highest level
// down to the lowest odd one, each stretch at or above the level is reversed. Levels 0 0 1 1 2 2
// first give 0 1 2 3 5 4, then 0 1 4 5 3 2.
std::vector<int> VisualOrder(const std::vector<uint8_t>& levels) {
    std::vector<int> order(levels.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    if (levels.empty()) return order;
    const uint8_t maxLevel = *std::max_element(levels.begin(), levels.end());
    uint8_t lowestOdd = 255;
    for (uint8_t l : levels)
        if (l % 2 == 1) lowestOdd = std::min(lowestOdd, l);
    // Without an odd level the loop below must not run. A right-to-left paragraph of only Latin
    // words is all level 2 and keeps its order.
    if (lowestOdd == 255) lowestOdd = static_cast<uint8_t>(maxLevel + 1);
    for (int level = maxLevel; level >= lowestOdd; --level) {
        std::size_t i = 0;
        while (i < order.size()) {
            // Levels are looked up through order, because earlier passes have already moved the
            // items.
            if (levels[order[i]] < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < order.size() && levels[order[j]] >= level) ++j;
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                         order.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
    return order;
}

// Entry i says whether a new line may start at character i; entry 0 stays false. The first rule
// that applies decides, with the bans on starting a line checked before anything that allows a
// break.
std::vector<bool> BreakOpportunities(std::u32string_view t) {
    std::vector<bool> breaks(t.size(), false);
    for (std::size_t i = 1; i < t.size(); ++i) {
        const char32_t prev = t[i - 1], cur = t[i];
        // Closing marks stay on the line before even across a space ("Wait !", "好 。").
        if (IsCombiningMark(cur) || IsSpace(cur) || IsClosingPunctuation(cur)) continue;
        // The break comes after the last of several spaces, so they stay at the end of the upper
        // line: in "ab  cd" only index 4 is set.
        if (IsSpace(prev)) {
            breaks[i] = true;
            continue;
        }
        if (IsOpeningPunctuation(prev)) continue;
        if (BreaksAroundItself(prev) || BreaksAroundItself(cur)) breaks[i] = true;
        // Lets Latin text start a line after a mark such as U+3002. The IsHan test keeps ASCII
        // marks and the curly apostrophe out, so "don’t" is not split.
        if (IsClosingPunctuation(prev) && IsHan(prev)) breaks[i] = true;
    }
    return breaks;
}

// Spaces, marks and punctuation are not counted, so one Chinese character with a full stop is an
// orphan, and so is a Latin letter beside one Chinese character. Three counted characters are not,
// nor is an empty or purely Latin line.
bool IsHanOrphan(std::u32string_view line) {
    bool han = false;
    int letters = 0;
    for (char32_t c : line) {
        if (IsSpace(c) || IsCombiningMark(c) || IsClosingPunctuation(c) || IsOpeningPunctuation(c)) continue;
        han = han || BreaksAroundItself(c);
        ++letters;
    }
    return han && letters <= 2;
}

}  // namespace dw::text
