#include "platform/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "platform/text_fonts.h"
#include "platform/text_script.h"

namespace dw {

using text::FontFace;
using text::FontRole;
using text::Fonts;
using text::Script;

namespace {

FontRole RoleOf(Script s) {
    switch (s) {
        case Script::Han:
            return FontRole::Han;
        case Script::Arabic:
            return FontRole::Arabic;
        default:
            return FontRole::Latin;
    }
}

// The face for a letter of a script: the text's own font when it has the glyph, then the
// script's default, then any other default that has it.
const FontFace* FaceFor(char32_t c, Script script, const FontFace* named) {
    Fonts& fonts = Fonts::Get();
    if (named && fonts.HasGlyph(named, c)) return named;
    const FontFace* preferred = fonts.Default(RoleOf(script));
    if (preferred && fonts.HasGlyph(preferred, c)) return preferred;
    for (FontRole r : {FontRole::Latin, FontRole::Han, FontRole::Arabic}) {
        const FontFace* f = fonts.Default(r);
        if (f && fonts.HasGlyph(f, c)) return f;
    }
    if (preferred) return preferred;
    if (named) return named;
    for (FontRole r : {FontRole::Latin, FontRole::Han, FontRole::Arabic})
        if (const FontFace* f = fonts.Default(r)) return f;
    return nullptr;
}

// One face per character. Digits, spaces and punctuation stay with the letters before them
// (or after, at the start), so that "Level 3" or an Arabic phrase is one run.
std::vector<const FontFace*> AssignFaces(std::u32string_view p, const FontFace* named) {
    const std::size_t n = p.size();
    std::vector<const FontFace*> faces(n, nullptr);
    std::vector<Script> scripts(n);
    for (std::size_t i = 0; i < n; ++i) {
        scripts[i] = (text::IsCombiningMark(p[i]) && i > 0) ? scripts[i - 1] : text::ScriptOf(p[i]);
        if (scripts[i] != Script::Common) faces[i] = FaceFor(p[i], scripts[i], named);
    }
    Fonts& fonts = Fonts::Get();
    for (std::size_t i = 0; i < n; ++i) {
        if (faces[i]) continue;
        const FontFace* neighbour = nullptr;
        for (std::size_t k = i; k-- > 0;)
            if (scripts[k] != Script::Common) {
                neighbour = faces[k];
                break;
            }
        if (!neighbour)
            for (std::size_t k = i + 1; k < n; ++k)
                if (scripts[k] != Script::Common) {
                    neighbour = faces[k];
                    break;
                }
        if (neighbour && fonts.HasGlyph(neighbour, p[i])) {
            faces[i] = neighbour;
        } else {
            faces[i] = FaceFor(p[i], Script::Latin, named);
        }
        // Marks on a neutral stay in its run.
        if (i > 0 && text::IsCombiningMark(p[i]) && faces[i - 1]) faces[i] = faces[i - 1];
    }
    return faces;
}

const char* ScriptTag(std::u32string_view run) {
    for (char32_t c : run) {
        const Script s = text::ScriptOf(c);
        if (s == Script::Arabic) return "Arab";
        if (s == Script::Han) return "Hani";
        if (s == Script::Latin) return "Latn";
    }
    return "Latn";
}

// Sets the font up for a run: its direction and script go to HarfBuzz.
TTF_Font* Prepare(const FontFace* face, int size, std::u32string_view run, bool rtl) {
    TTF_Font* font = Fonts::Get().Open(face, size);
    if (!font) return nullptr;
    TTF_SetFontDirection(font, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, ScriptTag(run));
    return font;
}

int RunWidth(const FontFace* face, int size, std::u32string_view run, bool rtl) {
    if (run.empty()) return 0;
    TTF_Font* font = Prepare(face, size, run, rtl);
    if (!font) return 0;
    const std::string utf8 = text::EncodeUtf8(run);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

struct Paragraph {
    std::u32string chars;
    std::vector<uint8_t> levels;
    std::vector<const FontFace*> faces;
};

// Width of [a, b) of a paragraph, summed over its runs of one face and one direction.
int SpanWidth(const Paragraph& p, std::size_t a, std::size_t b, int size) {
    int total = 0;
    std::size_t i = a;
    while (i < b) {
        std::size_t j = i + 1;
        while (j < b && p.faces[j] == p.faces[i] && p.levels[j] == p.levels[i]) ++j;
        total += RunWidth(p.faces[i], size, std::u32string_view(p.chars).substr(i, j - i), p.levels[i] % 2);
        i = j;
    }
    return total;
}

std::size_t TrimTrailingSpaces(const std::u32string& s, std::size_t a, std::size_t b) {
    while (b > a && text::IsSpace(s[b - 1])) --b;
    return b;
}

using LineSpans = std::vector<std::pair<std::size_t, std::size_t>>;

// A last line short enough to look stranded under the line above: one or two Chinese
// characters, or a single word taking less than a quarter of the width.
bool IsOrphan(const Paragraph& p, const std::vector<bool>& breaks, std::size_t a, std::size_t inkEnd,
              int size, float maxWidth) {
    if (text::IsHanOrphan(std::u32string_view(p.chars).substr(a, inkEnd - a))) return true;
    for (std::size_t i = a + 1; i < inkEnd; ++i)
        if (breaks[i]) return false;
    return static_cast<float>(SpanWidth(p, a, inkEnd, size)) < maxWidth * 0.25f;
}

// Sets a paragraph like a page of a book: when its last line is an orphan, the nearest break
// points of the line above move down until the last line stands on its own, as long as the
// line above stays half full and neither line grows past the width. Where it cannot stand on
// its own, it takes what it can ("全部/收下" rather than "全部收/下"). Only the two lines that
// change are shaped again, once per break point tried.
void AvoidOrphan(const Paragraph& p, const std::vector<bool>& breaks, int size, float maxWidth,
                 LineSpans& lines) {
    if (lines.size() < 2) return;
    auto& above = lines[lines.size() - 2];
    auto& last = lines.back();
    const std::size_t inkEnd = TrimTrailingSpaces(p.chars, last.first, last.second);
    if (inkEnd <= last.first || !IsOrphan(p, breaks, last.first, inkEnd, size, maxWidth)) return;
    std::size_t best = last.first;
    for (std::size_t s = last.first; --s > above.first;) {
        if (!breaks[s]) continue;
        // Each break point further back only makes the last line wider and the one above shorter.
        if (static_cast<float>(SpanWidth(p, s, inkEnd, size)) > maxWidth) break;
        const std::size_t aboveInk = TrimTrailingSpaces(p.chars, above.first, s);
        if (static_cast<float>(SpanWidth(p, above.first, aboveInk, size)) < maxWidth * 0.5f) break;
        best = s;
        if (!IsOrphan(p, breaks, s, inkEnd, size, maxWidth)) break;
    }
    above.second = best;
    last.first = best;
}

// Line spans [start, end) of one paragraph, broken greedily at the break opportunities; a
// word wider than the line is cut between characters.
LineSpans BreakLines(const Paragraph& p, int size, float maxWidth) {
    const std::size_t n = p.chars.size();
    LineSpans lines;
    if (n == 0 || maxWidth <= 0.0f) {
        lines.emplace_back(0, n);
        return lines;
    }
    const std::vector<bool> breaks = text::BreakOpportunities(p.chars);
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 1; i < n; ++i)
        if (breaks[i]) starts.push_back(i);
    starts.push_back(n);

    std::size_t lineStart = 0;
    for (std::size_t s = 0; s + 1 < starts.size(); ++s) {
        const std::size_t a = starts[s], b = starts[s + 1];
        const std::size_t inkEnd = TrimTrailingSpaces(p.chars, a, b);
        // The line as it would be drawn with this segment, shaped whole: kerning and rounding
        // make it differ from the sum of its parts.
        if (a > lineStart && static_cast<float>(SpanWidth(p, lineStart, inkEnd, size)) > maxWidth) {
            lines.emplace_back(lineStart, a);
            lineStart = a;
        }
        if (a == lineStart && static_cast<float>(SpanWidth(p, a, inkEnd, size)) > maxWidth) {
            // Cut the word: as many characters per line as fit, at least one.
            std::size_t cut = a;
            while (cut < inkEnd) {
                std::size_t end = cut + 1;
                while (end < inkEnd && text::IsCombiningMark(p.chars[end])) ++end;
                std::size_t fit = end;
                while (fit < inkEnd) {
                    std::size_t next = fit + 1;
                    while (next < inkEnd && text::IsCombiningMark(p.chars[next])) ++next;
                    if (static_cast<float>(SpanWidth(p, cut, next, size)) > maxWidth) break;
                    fit = next;
                }
                if (fit >= inkEnd) break;
                lines.emplace_back(cut, fit);
                cut = fit;
            }
            lineStart = cut;
        }
    }
    lines.emplace_back(lineStart, n);
    AvoidOrphan(p, breaks, size, maxWidth, lines);
    return lines;
}

struct FontMetrics {
    int ascent = 0;
    int lineSkip = 0;
};

FontMetrics MetricsOf(const FontFace* face, int size) {
    TTF_Font* font = Fonts::Get().Open(face, size);
    if (!font) return {};
    return {TTF_FontAscent(font), TTF_FontLineSkip(font)};
}

enum class Column { Left, Center, Right };
enum class Row { Upper, Middle, Lower };

Column ColumnOf(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::MiddleLeft:
        case TextAnchor::LowerLeft:
            return Column::Left;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            return Column::Right;
        default:
            return Column::Center;
    }
}

Row RowOf(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::UpperCenter:
        case TextAnchor::UpperRight:
            return Row::Upper;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight:
            return Row::Lower;
        default:
            return Row::Middle;
    }
}

}  // namespace

TextStyle StyleOf(const Text& t, float pixelsPerUnit) {
    TextStyle s;
    StyleOf(t, pixelsPerUnit, s);
    return s;
}

void StyleOf(const Text& t, float pixelsPerUnit, TextStyle& s) {
    s.text.assign(t.text);
    s.font.assign(t.font);
    s.box = Vec2(0.0f);
    s.wrap = TextStyle{}.wrap;
    s.pixelSize = static_cast<float>(t.fontSize) * pixelsPerUnit;
    s.alignment = t.alignment;
    s.rightToLeft = t.rightToLeft;
    s.lineSpacing = t.lineSpacing;
    if (const Node* n = t.node()) {
        const UiLayout layout = LayoutOf(*n);
        if (layout.valid()) s.box = layout.rect.size() * pixelsPerUnit;
    }
}

float PixelsPerUnitOf(const Text& t) {
    const Canvas* canvas = t.node() ? Canvas::Of(*t.node()) : nullptr;
    if (canvas && canvas->renderMode == Canvas::RenderMode::ScreenSpace) {
        const float f = canvas->scaleFactor();
        if (f > 0.0f) return f;
    }
    return 1.0f;
}

TextLayout LayoutText(const TextStyle& style) {
    TextLayout out;
    out.box = style.box;
    out.pixelSize = std::max(1, static_cast<int>(std::lround(style.pixelSize)));
    Fonts& fonts = Fonts::Get();
    if (!fonts.Ready() || !TextFontsAvailable()) {
        out.fontsMissing = true;
        return out;
    }
    const int size = out.pixelSize;
    const FontFace* named = fonts.Named(style.font);

    // Paragraphs at line feeds ("\r\n" counts as one).
    std::u32string all = text::DecodeUtf8(style.text);
    std::vector<Paragraph> paragraphs;
    {
        std::u32string cur;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i] == '\r' && i + 1 < all.size() && all[i + 1] == '\n') continue;
            if (all[i] == '\n' || all[i] == '\r') {
                paragraphs.push_back({std::move(cur), {}, {}});
                cur.clear();
            } else {
                cur.push_back(all[i]);
            }
        }
        paragraphs.push_back({std::move(cur), {}, {}});
    }

    // One line height and baseline for the whole text, from every face it uses, so that
    // mixed-script lines sit evenly.
    std::vector<const FontFace*> used;
    for (Paragraph& p : paragraphs) {
        p.levels = text::ParagraphLevels(p.chars, style.rightToLeft);
        p.faces = AssignFaces(p.chars, named);
        for (const FontFace* f : p.faces)
            if (f && std::find(used.begin(), used.end(), f) == used.end()) used.push_back(f);
    }
    if (used.empty()) {
        const FontFace* f = named ? named : fonts.Default(FontRole::Latin);
        if (f) used.push_back(f);
    }
    int ascent = 0, skip = 0;
    for (const FontFace* f : used) {
        const FontMetrics m = MetricsOf(f, size);
        ascent = std::max(ascent, m.ascent);
        skip = std::max(skip, m.lineSkip);
    }
    if (skip <= 0) skip = size;
    out.lineHeight = std::round(static_cast<float>(skip) * style.lineSpacing);
    if (out.lineHeight <= 0.0f) out.lineHeight = 1.0f;

    const float maxWidth = style.wrap ? style.box.x : 0.0f;
    for (const Paragraph& p : paragraphs) {
        for (auto [a, b] : BreakLines(p, size, maxWidth)) {
            b = TrimTrailingSpaces(p.chars, a, b);
            TextLine line;
            line.text = text::EncodeUtf8(std::u32string_view(p.chars).substr(a, b - a));
            // Runs of one face and one level, in reading order, then put in screen order.
            std::vector<std::pair<std::size_t, std::size_t>> spans;
            std::vector<uint8_t> levels;
            for (std::size_t i = a; i < b;) {
                std::size_t j = i + 1;
                while (j < b && p.faces[j] == p.faces[i] && p.levels[j] == p.levels[i]) ++j;
                spans.emplace_back(i, j);
                levels.push_back(p.levels[i]);
                i = j;
            }
            float pen = 0.0f;
            for (int idx : text::VisualOrder(levels)) {
                const auto [s, e] = spans[static_cast<std::size_t>(idx)];
                const std::u32string_view chars = std::u32string_view(p.chars).substr(s, e - s);
                TextRun run;
                run.text = text::EncodeUtf8(chars);
                run.face = p.faces[s];
                run.family = run.face ? run.face->family : std::string();
                run.rightToLeft = levels[static_cast<std::size_t>(idx)] % 2 == 1;
                run.x = pen;
                run.width = static_cast<float>(RunWidth(run.face, size, chars, run.rightToLeft));
                run.baselineOffset = static_cast<float>(ascent - MetricsOf(run.face, size).ascent);
                pen += run.width;
                line.runs.push_back(std::move(run));
            }
            line.width = pen;
            out.lines.push_back(std::move(line));
        }
    }

    out.height = out.lineHeight * static_cast<float>(out.lines.size());
    Column column = ColumnOf(style.alignment);
    // Right-to-left text reads from the other side: its start is on the right.
    if (style.rightToLeft && column != Column::Center)
        column = column == Column::Left ? Column::Right : Column::Left;
    switch (RowOf(style.alignment)) {
        case Row::Upper:
            out.top = 0.0f;
            break;
        case Row::Middle:
            out.top = std::round((style.box.y - out.height) * 0.5f);
            break;
        case Row::Lower:
            out.top = style.box.y - out.height;
            break;
    }
    float minX = 0.0f, maxX = 0.0f;
    bool first = true;
    for (std::size_t i = 0; i < out.lines.size(); ++i) {
        TextLine& line = out.lines[i];
        switch (column) {
            case Column::Left:
                line.x = 0.0f;
                break;
            case Column::Center:
                line.x = std::round((style.box.x - line.width) * 0.5f);
                break;
            case Column::Right:
                line.x = style.box.x - line.width;
                break;
        }
        line.y = out.top + out.lineHeight * static_cast<float>(i);
        out.width = std::max(out.width, line.width);
        if (line.width > 0.0f) {
            minX = first ? line.x : std::min(minX, line.x);
            maxX = first ? line.x + line.width : std::max(maxX, line.x + line.width);
            first = false;
        }
    }
    out.left = minX;
    (void)maxX;
    return out;
}

TextBitmap RasterizeText(const TextLayout& layout) {
    TextBitmap bmp;
    if (layout.empty() || layout.fontsMissing) return bmp;
    struct Piece {
        SDL_Surface* surface;
        int x, y;
    };
    std::vector<Piece> pieces;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (const TextLine& line : layout.lines) {
        for (const TextRun& run : line.runs) {
            if (run.text.empty() || run.width <= 0.0f) continue;
            const std::u32string chars = text::DecodeUtf8(run.text);
            TTF_Font* font = Prepare(run.face, layout.pixelSize, chars, run.rightToLeft);
            if (!font) continue;
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color{255, 255, 255, 255});
            if (!s) continue;
            const int x = static_cast<int>(std::lround(line.x + run.x));
            // Marks stacked above the font's ascent make SDL_ttf grow the surface upwards,
            // moving the baseline down by as much.
            const int overflow = std::max(0, s->h - TTF_FontHeight(font));
            const int y = static_cast<int>(std::lround(line.y + run.baselineOffset)) - overflow;
            pieces.push_back({s, x, y});
            if (first) {
                minX = x, minY = y, maxX = x + s->w, maxY = y + s->h;
                first = false;
            } else {
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                maxX = std::max(maxX, x + s->w);
                maxY = std::max(maxY, y + s->h);
            }
        }
    }
    if (pieces.empty()) return bmp;
    bmp.width = maxX - minX;
    bmp.height = maxY - minY;
    bmp.origin = Vec2(static_cast<float>(minX), static_cast<float>(minY));
    bmp.coverage.assign(static_cast<std::size_t>(bmp.width) * bmp.height, 0);
    for (const Piece& p : pieces) {
        SDL_Surface* s = p.surface;
        SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                                ? s
                                : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb) {
            SDL_LockSurface(argb);
            for (int yy = 0; yy < argb->h; ++yy) {
                const auto* row =
                    reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(argb->pixels) +
                                                    static_cast<std::ptrdiff_t>(yy) * argb->pitch);
                uint8_t* dst =
                    &bmp.coverage[static_cast<std::size_t>(p.y - minY + yy) * bmp.width + (p.x - minX)];
                for (int xx = 0; xx < argb->w; ++xx) {
                    const auto a = static_cast<uint8_t>(row[xx] >> 24);
                    if (a > dst[xx]) dst[xx] = a;
                }
            }
            SDL_UnlockSurface(argb);
            if (argb != s) SDL_FreeSurface(argb);
        }
        SDL_FreeSurface(s);
    }
    return bmp;
}

TextLayout Measure(const Text& t, float pixelsPerUnit) {
    const float ppu = pixelsPerUnit > 0.0f ? pixelsPerUnit : PixelsPerUnitOf(t);
    TextLayout layout = LayoutText(StyleOf(t, ppu));
    const float k = 1.0f / ppu;
    layout.box *= k;
    layout.left *= k;
    layout.top *= k;
    layout.width *= k;
    layout.height *= k;
    layout.lineHeight *= k;
    for (TextLine& line : layout.lines) {
        line.x *= k;
        line.y *= k;
        line.width *= k;
        for (TextRun& run : line.runs) {
            run.x *= k;
            run.width *= k;
            run.baselineOffset *= k;
        }
    }
    return layout;
}

bool TextFontsAvailable() {
    Fonts& fonts = Fonts::Get();
    if (!fonts.Ready()) return false;
    for (FontRole r : {FontRole::Latin, FontRole::Han, FontRole::Arabic})
        if (fonts.Default(r)) return true;
    return false;
}

void ShutdownText() {
    Fonts::Get().Shutdown();
}

}  // namespace dw
