/*
 * Finds font files, through fontconfig or in the assets folder, and opens them with SDL_ttf on
 * demand. A lookup by script or by name yields a pointer to a shared FontFace, which Open turns
 * into a TTF_Font for one pixel size and HasGlyph tests for coverage. Lookups are cached even when
 * they find no face, so neither the search nor its warning is repeated. FontFace pointers stay
 * valid after Shutdown, whereas a TTF_Font lasts only until Shutdown or until Open closes it to
 * make room for another.
 */
#include "platform/text_fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/log.h"
#include "engine/resources.h"

namespace dw::text {

namespace {

// Fonts stay this many per size; a screen uses a handful of sizes.
constexpr std::size_t kMaxOpenFonts = 32;
// Glyph checks need an open font of any size.
constexpr int kProbeSize = 16;

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The patterns are tried in order. A match counts only if it covers the sample character, because
// fontconfig answers with its nearest font even when that font lacks the script.
struct RoleFonts {
    std::vector<std::string> patterns;
    char32_t sample;
    const char* what;
};

const RoleFonts& FontsFor(FontRole role) {
    static const RoleFonts latin{
        {"Noto Sans:lang=en", "DejaVu Sans:lang=en", "sans-serif:lang=en"}, U'A', "Latin"};
    static const RoleFonts han{
        {"Noto Sans CJK SC:lang=zh-cn", "Noto Sans SC:lang=zh-cn", "sans-serif:lang=zh-cn"},
        U'\u4f60',
        "Chinese"};
    static const RoleFonts arabic{
        {"Noto Sans Arabic:lang=ar", "Noto Naskh Arabic:lang=ar", "sans-serif:lang=ar"}, U'\u0628', "Arabic"};
    switch (role) {
        case FontRole::Han:
            return han;
        case FontRole::Arabic:
            return arabic;
        case FontRole::Latin:
        default:
            return latin;
    }
}

// The file, face index and family of fontconfig's best match for a pattern, if that match
// covers the sample character (0: any).
bool FcBest(const std::string& pattern, char32_t sample, FontFace* out, std::string* families) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return false;
    // Both substitutions have to run before FcFontMatch: they apply the configuration's rules and
    // fill in the properties the pattern leaves open.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match) return false;
    bool ok = false;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        FcCharSet* charset = nullptr;
        const bool covers =
            sample == 0 || (FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch &&
                            FcCharSetHasChar(charset, sample));
        if (covers) {
            int index = 0;
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            // The strings belong to the match pattern, so they are copied before FcPatternDestroy
            // frees it.
            out->path = reinterpret_cast<const char*>(file);
            out->index = index;
            FcChar8* family = nullptr;
            // A font can carry several family names. The first becomes the face's family; the
            // whole list goes to the caller in lower case, each name ended by a newline.
            for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
                if (i == 0) out->family = reinterpret_cast<const char*>(family);
                if (families) *families += Lower(reinterpret_cast<const char*>(family)) + "\n";
            }
            ok = true;
        }
    }
    FcPatternDestroy(match);
    return ok;
}

}  // namespace

Fonts& Fonts::Get() {
    static Fonts fonts;
    return fonts;
}

// A failed start is remembered, so the error is logged once and later calls return false at once.
// After Shutdown the next call starts SDL_ttf again. Fontconfig failing is only a warning, because
// asset fonts do not need it.
bool Fonts::Ready() {
    if (started_) return true;
    if (failed_) return false;
    if (TTF_Init() != 0) {
        Log::Error(std::string("text: SDL_ttf does not start: ") + TTF_GetError());
        failed_ = true;
        return false;
    }
    if (!FcInit()) Log::Warning("text: fontconfig does not start; only asset fonts can be used");
    started_ = true;
    return true;
}

// Faces with the same path and index share one object, which keeps the family it was first stored
// with. The vector holds unique_ptrs, so its growth never moves a FontFace; callers and the glyph
// cache rely on these addresses.
const FontFace* Fonts::Intern(FontFace face) {
    for (const auto& f : faces_)
        if (f->path == face.path && f->index == face.index) return f.get();
    faces_.push_back(std::make_unique<FontFace>(std::move(face)));
    return faces_.back().get();
}

const FontFace* Fonts::Match(const std::vector<std::string>& patterns, char32_t sample) {
    for (const std::string& p : patterns) {
        FontFace face;
        if (FcBest(p, sample, &face, nullptr)) return Intern(std::move(face));
    }
    return nullptr;
}

const FontFace* Fonts::Default(FontRole role) {
    const int key = static_cast<int>(role);
    if (!defaultsSearched_[key]) {
        // Set before the search, so that a script without a font is searched for and warned about
        // only once.
        defaultsSearched_[key] = true;
        const RoleFonts& want = FontsFor(role);
        const FontFace* face = Ready() ? Match(want.patterns, want.sample) : nullptr;
        if (face) {
            defaults_[key] = face;
            Log::Info(std::string("text: ") + want.what + " font " + face->family + " (" + face->path + ")");
        } else {
            Log::Warning(std::string("text: no installed font covers ") + want.what + " text");
        }
    }
    auto it = defaults_.find(key);
    return it == defaults_.end() ? nullptr : it->second;
}

// The index is built on first need and again when the resource root has changed. The error_code
// overloads make a missing folder end the loop with an empty index instead of throwing.
void Fonts::IndexAssetFonts() {
    const std::string& root = Resources::Root();
    if (assetIndexBuilt_ && assetIndexRoot_ == root) return;
    assetIndexBuilt_ = true;
    assetIndexRoot_ = root;
    assetFonts_.clear();
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string ext = Lower(it->path().extension().string());
        if (ext == ".ttf" || ext == ".otf" || ext == ".ttc") files.push_back(it->path());
    }
    // Directory order is unspecified and emplace keeps the first entry for a stem. Sorting makes
    // the choice repeatable: of a/title.ttf and b/title.otf, the one in a wins.
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) assetFonts_.emplace(p.stem().string(), p.string());
}

const FontFace* Fonts::Named(const std::string& name) {
    if (name.empty() || !Ready()) return nullptr;
    auto cached = named_.find(name);
    if (cached != named_.end()) return cached->second;
    const FontFace* face = nullptr;
    IndexAssetFonts();
    if (auto it = assetFonts_.find(name); it != assetFonts_.end()) {
        face = Intern(FontFace{it->second, 0, name});
    } else {
        FontFace match;
        std::string families;
        // Fontconfig substitutes another font for a name it does not know, so the requested name
        // must appear among the match's families. The newline keeps "Noto Sans" from matching the
        // start of "noto sans cjk sc".
        if (FcBest(name, 0, &match, &families) && families.find(Lower(name) + "\n") != std::string::npos)
            face = Intern(std::move(match));
    }
    if (!face)
        Log::Warning("text: font '" + name + "' is neither an asset nor installed; using the defaults");
    named_[name] = face;
    return face;
}

TTF_Font* Fonts::Open(const FontFace* face, int pixelSize) {
    if (!face || !Ready()) return nullptr;
    pixelSize = std::max(1, pixelSize);
    const std::string key = face->path + '#' + std::to_string(face->index) + '@' + std::to_string(pixelSize);
    auto it = open_.find(key);
    if (it != open_.end()) {
        it->second.lastUse = ++useClock_;
        return it->second.font;
    }
    TTF_Font* font = TTF_OpenFontIndex(face->path.c_str(), pixelSize, face->index);
    if (!font) {
        Log::Error("text: cannot open " + face->path + ": " + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // With 32 fonts open, the next new one closes the font whose lastUse is smallest. The new font
    // is already open but not yet in the map, so a failed open costs no cached font and the new
    // one cannot be picked here. Do not hold a returned TTF_Font across later calls to Open or
    // HasGlyph, which may close it.
    if (open_.size() >= kMaxOpenFonts) {
        auto oldest = std::min_element(open_.begin(), open_.end(), [](const auto& a, const auto& b) {
            return a.second.lastUse < b.second.lastUse;
        });
        TTF_CloseFont(oldest->second.font);
        open_.erase(oldest);
    }
    open_[key] = OpenFont{font, ++useClock_};
    return font;
}

// Coverage does not depend on size, so one probe size serves and answers are cached per face and
// character.
bool Fonts::HasGlyph(const FontFace* face, char32_t c) {
    if (!face) return false;
    auto& known = glyphs_[face];
    if (auto it = known.find(c); it != known.end()) return it->second;
    TTF_Font* probe = Open(face, kProbeSize);
    const bool has = probe && TTF_GlyphIsProvided32(probe, static_cast<Uint32>(c)) != 0;
    known[c] = has;
    return has;
}

// Fonts must be closed before TTF_Quit. The faces and lookup results are kept, so Open can reopen
// a face from a pointer obtained earlier.
void Fonts::Shutdown() {
    for (auto& [key, f] : open_) TTF_CloseFont(f.font);
    open_.clear();
    glyphs_.clear();
    if (started_) TTF_Quit();
    started_ = false;
}

}  // namespace dw::text
