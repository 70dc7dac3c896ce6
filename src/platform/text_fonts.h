// Font files and open fonts for text layout. The defaults for each script come from
// fontconfig; a Text may name its own font, either a font file among the assets or an
// installed family. Open fonts are shared and kept per pixel size.
#pragma once

#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace dw::text {

// One face of a font file (a .ttc holds several).
struct FontFace {
    std::string path;
    int index = 0;
    std::string family;
};

// Which default font a script asks for.
enum class FontRole : uint8_t { Latin, Han, Arabic };

class Fonts {
  public:
    static Fonts& Get();

    // Starts SDL_ttf on first use; false when it cannot start.
    bool Ready();
    // The installed face for a script, null when the machine has none.
    const FontFace* Default(FontRole role);
    // A face by a Text's font name: a font file under the assets whose name without
    // extension matches, else an installed family of exactly that name; null if neither.
    const FontFace* Named(const std::string& name);
    // The face opened at a pixel size; null when the file does not open.
    TTF_Font* Open(const FontFace* face, int pixelSize);
    // Whether the face draws this character (rather than a missing-glyph box).
    bool HasGlyph(const FontFace* face, char32_t c);

    // Closes every font and stops SDL_ttf.
    void Shutdown();

  private:
    struct OpenFont {
        TTF_Font* font = nullptr;
        uint64_t lastUse = 0;
    };

    const FontFace* Intern(FontFace face);
    const FontFace* Match(const std::vector<std::string>& patterns, char32_t sample);
    void IndexAssetFonts();

    bool started_ = false;
    bool failed_ = false;
    std::vector<std::unique_ptr<FontFace>> faces_;
    std::unordered_map<int, const FontFace*> defaults_;
    bool defaultsSearched_[3] = {false, false, false};
    std::unordered_map<std::string, const FontFace*> named_;
    std::string assetIndexRoot_;
    bool assetIndexBuilt_ = false;
    std::unordered_map<std::string, std::string> assetFonts_;  // file stem -> path
    std::unordered_map<std::string, OpenFont> open_;
    std::unordered_map<const FontFace*, std::unordered_map<char32_t, bool>> glyphs_;
    uint64_t useClock_ = 0;
};

}  // namespace dw::text
