/*
 * Draws the engine's widget list over the finished frame as textured quads in premultiplied
 * colour, and keeps the textures those quads need. Each Draw turns the collected items into a
 * vertex list and a parallel list of calls, submits neighbouring calls that match as one draw,
 * then frees text textures that have gone unused. Sprites are found by name in an index of the
 * asset folder and uploaded on first use, while raw images look first among registered textures,
 * and text is rasterised once per distinct style. Init has to succeed before Draw does anything,
 * and Shutdown has to run to release the GL objects.
 */
#include "platform/ui_renderer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "engine/fog_texture.h"
#include "engine/frame_clock.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/gl_util.h"
#include "platform/text.h"

namespace dw {

namespace {

// A text texture not drawn for this many frames is dropped.
constexpr int64_t kTextIdleFrames = 120;

std::string Lower(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// ---- Sprites and PNGs: their size is known from the header; the pixels are read when the
// texture is made and then dropped, the alpha only when a tap is tested against the sprite ----

struct PixelImage {
    int width = 0;
    int height = 0;
    // Also the key under which the uploaded texture is cached, so two names that lead to one file
    // share a texture.
    std::string path;
    mutable std::vector<uint8_t> alpha;  // top row first; read on the first hit test
};

// The image's pixels, straight alpha, top row first; empty when the file no longer reads as it
// did when it was indexed.
std::vector<uint8_t> ReadRgba(const PixelImage& image) {
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, so a pixel is four bytes
    // here even for a grey or palette PNG.
    stbi_uc* data = stbi_load(image.path.c_str(), &w, &h, &n, 4);
    std::vector<uint8_t> rgba;
    // Callers size their buffers and textures from the indexed width and height, so pixels of
    // another size are refused rather than read out of step.
    if (data && w == image.width && h == image.height)
        rgba.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    else
        Log::Error("ui: cannot read " + image.path +
                   (data ? ": its size changed" : std::string(": ") + stbi_failure_reason()));
    stbi_image_free(data);
    return rgba;
}

// Fills the alpha on the first call and returns the kept copy afterwards. The reference lives as
// long as the image does.
const std::vector<uint8_t>& AlphaOf(const PixelImage& image) {
    if (image.alpha.empty()) {
        const std::vector<uint8_t> rgba = ReadRgba(image);
        // Starts fully opaque, so a sprite whose pixels cannot be read takes taps over its whole
        // area. It also leaves the vector filled, so a failed read is not repeated on each tap.
        image.alpha.assign(static_cast<std::size_t>(image.width) * image.height, 255);
        for (std::size_t i = 0; i < image.alpha.size() && i * 4 + 3 < rgba.size(); ++i)
            image.alpha[i] = rgba[i * 4 + 3];
    }
    return image.alpha;
}

// Maps sprite and texture names to PNG files and remembers each answer, including a failed one. It
// reads headers only; pixels are read later by ReadRgba. One instance serves both the renderer and
// the hit test, and it keeps its contents when the renderer shuts down.
class PngStore {
  public:
    static PngStore& Get() {
        static PngStore store;
        return store;
    }

    // A sprite of assets/ui by relative path or file name; null when there is none.
    std::shared_ptr<const PixelImage> Sprite(const std::string& name) { return Find(name, true); }
    // Any PNG among the assets, sprites first.
    std::shared_ptr<const PixelImage> Texture(const std::string& name) {
        if (auto s = Find(name, true)) return s;
        return Find(name, false);
    }
    // Emptying indexed_ makes the next lookup scan the asset folder again; clearing the cache
    // alone would keep serving the old file list.
    void Forget() {
        cache_.clear();
        indexed_.clear();
    }

  private:
    std::shared_ptr<const PixelImage> Find(const std::string& name, bool uiOnly) {
        if (name.empty()) return nullptr;
        Reindex();
        std::string& key = keyScratch_;  // reused: sprites are looked up every frame
        // The prefix keeps the two kinds of search apart: a name missing among the sprites is
        // cached as null under "ui:" and can still be found under "any:".
        key.assign(uiOnly ? "ui:" : "any:").append(name);
        if (auto it = cache_.find(key); it != cache_.end()) return it->second;
        std::shared_ptr<const PixelImage> image;
        const auto& index = uiOnly ? uiFiles_ : allFiles_;
        std::string stem = name;
        // Accepts names with or without the extension: "icons/star.PNG" becomes "icons/star". Only
        // the extension ignores case; the rest has to match the file name exactly.
        if (stem.size() > 4 && Lower(stem.substr(stem.size() - 4)) == ".png") stem.resize(stem.size() - 4);
        auto it = index.find(stem);
        // Falls back to the bare file name, so "old/star" still finds a file indexed as "star" in
        // another folder.
        if (it == index.end()) it = index.find(std::filesystem::path(stem).filename().string());
        if (it != index.end()) image = LoadPng(it->second);
        if (!image && uiOnly && !warned_.count(name)) {
            // Remembers the name so that a missing sprite is reported once, even after the cache
            // has been cleared.
            warned_.insert(name);
            Log::Warning("ui: sprite '" + name + "' not found under " + Resources::Root() +
                         "/ui; drawing a plain panel");
        }
        // Null is stored too, so a missing file costs one search and not one per frame.
        cache_[key] = image;
        return image;
    }

    // Reads only the header. A size of zero or less is refused, which lets the code that uses an
    // indexed image divide by its width and height.
    static std::shared_ptr<const PixelImage> LoadPng(const std::string& path) {
        int w = 0, h = 0, n = 0;
        if (!stbi_info(path.c_str(), &w, &h, &n) || w <= 0 || h <= 0) {
            Log::Error("ui: cannot read " + path + ": " + stbi_failure_reason());
            return nullptr;
        }
        auto image = std::make_shared<PixelImage>();
        image->width = w;
        image->height = h;
        image->path = path;
        return image;
    }

    // Scans the asset folder when the root differs from the one last indexed. The cache goes with
    // the index, since its answers came from the old file list.
    void Reindex() {
        const std::string& root = Resources::Root();
        if (indexed_ == root && !root.empty()) return;
        indexed_ = root;
        cache_.clear();
        uiFiles_.clear();
        allFiles_.clear();
        namespace fs = std::filesystem;
        std::error_code ec;
        std::vector<fs::path> files;
        // The error_code forms keep a missing or unreadable folder from throwing; the walk ends
        // and the index holds what was found until then.
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->is_regular_file(ec) && Lower(it->path().extension().string()) == ".png")
                files.push_back(it->path());
        }
        // Directory order is unspecified and emplace keeps the first entry for a key, so sorting
        // decides which of two files with the same stem wins, the same way on every run.
        std::sort(files.begin(), files.end());
        const fs::path uiRoot = fs::path(root) / "ui";
        for (const fs::path& p : files) {
            allFiles_.emplace(p.stem().string(), p.string());
            const fs::path rel = p.lexically_relative(uiRoot);
            // A file outside the ui folder has a relative path that starts with "..", such as
            // "../maps/a.png", and is left out of the sprite index.
            if (rel.empty() || *rel.begin() == "..") continue;
            // A sprite gets two keys: ui/icons/star.png is found as "icons/star" and as "star".
            // generic_string gives forward slashes on every platform, to match the names in use.
            uiFiles_.emplace((rel.parent_path() / rel.stem()).generic_string(), p.string());
            uiFiles_.emplace(p.stem().string(), p.string());
        }
    }

    std::string indexed_;
    std::string keyScratch_;
    std::unordered_map<std::string, std::string> uiFiles_;   // relative path or stem -> file
    std::unordered_map<std::string, std::string> allFiles_;  // stem -> file
    std::unordered_map<std::string, std::shared_ptr<const PixelImage>> cache_;
    std::unordered_set<std::string> warned_;
};

// ---- The registry behind UiTextures ----

struct RegisteredTexture {
    // An entry uses either this GL name or the pixels function; when both are set, the function is
    // used.
    unsigned int gl = 0;
    bool premultiplied = false;
    bool topRowFirst = false;
    std::function<UiTextures::Pixels()> pixels;
};

// Built on first use, so code that registers a texture during static initialisation finds the map
// ready.
std::unordered_map<std::string, RegisteredTexture>& Registry() {
    static std::unordered_map<std::string, RegisteredTexture> registry;
    return registry;
}

bool IsFogName(const std::string& name) {
    const std::string n = Lower(name);
    return n == "fog" || n == "fogtexture";
}

// ---- Shaders ----

const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
uniform vec2 uViewport;
out vec2 vUv;
out vec2 vLocal;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    gl_Position = vec4(aPos / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Colours arrive premultiplied; textures are premultiplied unless uStraight says otherwise.
// Compiled twice: with UI_PLAIN, the textured quad alone that nearly every widget is (a plain
// colour samples a white texel), so a software rasteriser does not run the panel's and the
// guide's shape maths for every pixel of every button; without, everything.
const char* kFragment = R"(
in vec2 vUv;
in vec2 vLocal;
uniform sampler2D uTex;
uniform int uMode;
uniform int uStraight;
uniform vec4 uColor;
uniform vec2 uSize;
uniform float uRadius;
uniform int uHole;
uniform vec2 uHoleCenter;
uniform vec2 uHoleHalf;
out vec4 fragColor;

float RoundedDistance(vec2 p, vec2 size, float r) {
    vec2 q = abs(p - size * 0.5) - (size * 0.5 - vec2(r));
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
    vec4 c = uColor;
#ifdef UI_PLAIN
    vec4 t = texture(uTex, vUv);
    if (uStraight == 1) t.rgb *= t.a;
    fragColor = c * t;
#else
    if (uMode == 1) {
        vec4 t = texture(uTex, vUv);
        if (uStraight == 1) t.rgb *= t.a;
        c *= t;
    } else if (uMode == 2) {
        float d = RoundedDistance(vLocal, uSize, uRadius);
        float cover = clamp(0.5 - d, 0.0, 1.0);
        float rim = max(1.0, uRadius * 0.12);
        float shade = mix(0.72, 1.0, clamp(-d - rim + 0.5, 0.0, 1.0));
        shade *= mix(0.88, 1.0, clamp(vLocal.y / max(uSize.y, 1.0), 0.0, 1.0));
        c = vec4(c.rgb * shade, c.a) * cover;
    }
    // The guide's cut-out: clear over the whole shape, the dimming fading in over a few
    // pixels outside it so the highlight reads as a soft spotlight.
    const float kHoleFeather = 6.0;
    if (uHole == 1) {
        float outside = length(gl_FragCoord.xy - uHoleCenter) - uHoleHalf.x;
        c *= smoothstep(0.0, kHoleFeather, outside);
    } else if (uHole == 2) {
        vec2 q = abs(gl_FragCoord.xy - uHoleCenter) - uHoleHalf;
        float outside = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0);
        c *= smoothstep(0.0, kHoleFeather, outside);
    }
    fragColor = c;
#endif
}
)";

// The uniform locations of one of the two programs.
struct UiProgram {
    GLuint id = 0;
    GLint viewport = -1, tex = -1, mode = -1, straight = -1, color = -1, size = -1, radius = -1, hole = -1,
          holeCenter = -1, holeHalf = -1;

    // Compiles the shared sources, with UI_PLAIN defined for the short variant. Uniforms a variant
    // does not use get location -1, which glUniform calls silently ignore, so one routine can set
    // the uniforms of both programs.
    bool Build(bool plain, std::string* error) {
        const std::string fragment = std::string(plain ? "#define UI_PLAIN\n" : "") + kFragment;
        id = CompileProgram(kVertex, fragment.c_str(), error);
        if (!id) return false;
        viewport = glGetUniformLocation(id, "uViewport");
        tex = glGetUniformLocation(id, "uTex");
        mode = glGetUniformLocation(id, "uMode");
        straight = glGetUniformLocation(id, "uStraight");
        color = glGetUniformLocation(id, "uColor");
        size = glGetUniformLocation(id, "uSize");
        radius = glGetUniformLocation(id, "uRadius");
        hole = glGetUniformLocation(id, "uHole");
        holeCenter = glGetUniformLocation(id, "uHoleCenter");
        holeHalf = glGetUniformLocation(id, "uHoleHalf");
        return true;
    }
};

// One corner of a triangle: x and y in drawable pixels, u and v in the texture, lx and ly in
// pixels from the quad's bottom-left corner. Six floats in this order, which the attribute offsets
// in Init rely on.
struct Vertex {
    float x, y, u, v, lx, ly;
};

// The shader compares uMode with the literal numbers 1 and 2, so these values have to change
// together with it.
enum Mode { kSolid = 0, kTextured = 1, kPanel = 2 };

struct Quad {
    Vertex v[4];
};

// A point of a rectangle given as fractions from its bottom-left corner, through the four
// screen corners (bottom-left, top-left, top-right, bottom-right).
Vec2 Bilinear(const UiCorners& c, float fu, float fv) {
    // Moves along the bottom and top edges by fu, then between those two points by fv. On a
    // rotated rectangle the result therefore still follows its edges.
    const Vec2 bottom = c[0] + (c[3] - c[0]) * fu;
    const Vec2 top = c[1] + (c[2] - c[1]) * fu;
    return bottom + (top - bottom) * fv;
}

}  // namespace

// ---- UiTextures ----

void UiTextures::RegisterGl(const std::string& name, unsigned int glTexture, bool premultiplied,
                            bool topRowFirst) {
    // Replaces an earlier entry of the same name. The GL texture stays the caller's: neither
    // Unregister nor the renderer's Shutdown deletes it.
    Registry()[name] = RegisteredTexture{glTexture, premultiplied, topRowFirst, {}};
}

void UiTextures::RegisterPixels(const std::string& name, std::function<Pixels()> source) {
    // The source is called whenever a raw image of this name is drawn. Its pixels are taken as
    // straight alpha with the bottom row first, as PixelSourceTexture sets up the texture.
    Registry()[name] = RegisteredTexture{0, false, false, std::move(source)};
}

void UiTextures::Unregister(const std::string& name) {
    Registry().erase(name);
}

void UiTextures::Clear() {
    Registry().clear();
}

// ---- The renderer ----

struct UiRenderer::Impl {
    // A GL texture and how to sample it: straight makes the shader multiply colour by alpha,
    // topRowFirst makes the quad's v run the other way. Copies share the GL name, so only the
    // cache that holds it may delete it.
    struct GpuTexture {
        GLuint id = 0;
        int width = 0, height = 0;
        bool straight = false;
        bool topRowFirst = true;
    };
    struct PixelTexture {
        GpuTexture tex;
        // Compared with the source's version, so unchanged pixels are not uploaded again.
        uint64_t version = 0;
    };
    struct TextEntry {
        GpuTexture tex;
        Vec2 origin{0.0f};  // the bitmap's top-left in the box, pixels
        Vec2 box{0.0f};
        // The frame the text was last drawn in, from which DropIdleTexts works out its age.
        int64_t lastFrame = 0;
    };

    // The short program for ordinary quads, and the full one for panels and for quads with a
    // cut-out.
    UiProgram plain, shaped;
    GLuint vao = 0, vbo = 0, white = 0;
    std::unordered_map<std::string, GpuTexture> pngTextures;  // by file
    std::unordered_map<std::string, PixelTexture> pixelTextures;
    std::unordered_map<std::string, TextEntry> texts;
    // Kept from frame to frame so that a steady frame allocates nothing.
    TextStyle style;
    std::string keyScratch;
    std::vector<UiDrawItem> drawList;
    std::size_t textsMade = 0;
    int64_t frame = 0;

    // The state for drawing one quad. PushQuad takes it by value, so a caller can fill one in and
    // reuse it for several quads.
    struct Call {
        int mode = kSolid;
        GpuTexture tex;
        Color color{1.0f};  // premultiplied
        Vec2 size{0.0f};
        float radius = 0.0f;
        int hole = 0;
        Vec2 holeCenter{0.0f}, holeHalf{0.0f};
        std::optional<UiRect> scissor;  // drawable pixels
    };
    // Holds exactly six vertices for each entry of calls, in the same order; Submit finds a call's
    // vertices by index alone.
    std::vector<Vertex> vertices;
    std::vector<Call> calls;

    GpuTexture Upload(const PixelImage& image) {
        // Looked up by file and not by name. The texture stays until Shutdown.
        if (auto it = pngTextures.find(image.path); it != pngTextures.end()) return it->second;
        // Premultiply once here so that filtering does not bleed dark fringes.
        std::vector<uint8_t> pm = ReadRgba(image);
        // An unreadable file becomes a transparent texture of the expected size, which is cached
        // like any other, so the read is not tried again every frame.
        if (pm.empty()) pm.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
        for (std::size_t i = 0; i + 3 < pm.size(); i += 4) {
            const unsigned a = pm[i + 3];
            // Adding 127 before dividing by 255 rounds to the nearest value: a colour of 201 at
            // alpha 128 gives (25728 + 127) / 255 = 101, where the exact result is 100.9.
            for (int k = 0; k < 3; ++k) pm[i + k] = static_cast<uint8_t>((pm[i + k] * a + 127) / 255);
        }
        GpuTexture t{CreateTextureRgba(image.width, image.height, pm.data()), image.width, image.height,
                     false, true};
        pngTextures[image.path] = t;
        return t;
    }

    std::optional<GpuTexture> PixelSourceTexture(const std::string& key, const UiTextures::Pixels& px) {
        // A source with nothing to show yet gives no texture, and the raw image is then drawn in
        // its plain colour.
        if (!px.rgba || px.width <= 0 || px.height <= 0) return std::nullopt;
        PixelTexture& pt = pixelTextures[key];
        // A new size needs a new texture; with the same size, a changed version only replaces the
        // contents and keeps the GL name.
        if (pt.tex.id && (pt.tex.width != px.width || pt.tex.height != px.height)) {
            glDeleteTextures(1, &pt.tex.id);
            pt.tex = {};
        }
        if (!pt.tex.id) {
            pt.tex =
                GpuTexture{CreateTextureRgba(px.width, px.height, px.rgba), px.width, px.height, true, false};
            pt.version = px.version;
        } else if (pt.version != px.version) {
            UploadTextureRgba(pt.tex.id, px.width, px.height, px.rgba);
            pt.version = px.version;
        }
        return pt.tex;
    }

    // The texture a RawImage names, if any.
    std::optional<GpuTexture> RawTexture(const std::string& name) {
        if (name.empty()) return std::nullopt;
        auto& registry = Registry();
        // A registered name comes before the fog and the PNG files, so registering can replace
        // either. An entry with neither pixels nor a GL name ends the search without trying them.
        if (auto it = registry.find(name); it != registry.end()) {
            const RegisteredTexture& r = it->second;
            if (r.pixels) return PixelSourceTexture("reg:" + name, r.pixels());
            // The size is left at zero because it is not known here, and drawing a raw image does
            // not use it.
            if (r.gl) return GpuTexture{r.gl, 0, 0, !r.premultiplied, r.topRowFirst};
            return std::nullopt;
        }
        if (IsFogName(name)) {
            FogTexture* fog = FogTexture::Get();
            if (!fog->visible()) return std::nullopt;
            return PixelSourceTexture(
                "fog", UiTextures::Pixels{fog->width(), fog->height(), fog->pixels().data(), fog->version()});
        }
        if (auto image = PngStore::Get().Texture(name)) return Upload(*image);
        return std::nullopt;
    }

    void PushQuad(const UiCorners& c, const UiRect& uv, bool flipV, Call call) {
        // Measured along the edges, so the size is right for a rotated quad as well. The panel
        // shader needs it for its corners and shading.
        const float w = glm::length(c[3] - c[0]), h = glm::length(c[1] - c[0]);
        call.size = Vec2(w, h);
        // The fractions follow the corner order: bottom-left (0,0), top-left (0,1), top-right
        // (1,1), bottom-right (1,0).
        const float fu[4] = {0, 0, 1, 1}, fv[4] = {0, 1, 1, 0};
        // Two triangles, so that a run of quads drawn alike is one draw.
        for (int i : {0, 1, 2, 0, 2, 3}) {
            const float u = uv.x + fu[i] * uv.width;
            float v = uv.y + fv[i] * uv.height;
            // Screen corners run from the bottom up, so a texture whose first row is the top one
            // has to be read upside down.
            if (flipV) v = 1.0f - v;
            vertices.push_back({c[i].x, c[i].y, u, v, fu[i] * w, fv[i] * h});
        }
        // Exactly one call per six vertices. Adding one without the other would shift the vertices
        // of every later quad.
        calls.push_back(call);
    }

    // The hole of a guide mask material, in drawable pixels.
    static void ApplyHole(const Graphic& g, const Canvas* canvas, float scale, Call* call) {
        const UiMaterial* m = g.material.get();
        if (!m || !m->HasProperty("_Center") || !canvas) return;
        const Canvas* root = canvas->rootCanvas();
        const Vec4 c = m->GetVector("_Center");
        // The shader compares the centre with gl_FragCoord, so the canvas position is taken to
        // Screen pixels here and to drawable pixels at the end.
        const std::optional<Vec2> center = root->CanvasToScreen(Vec2(c.x, c.y));
        if (!center) return;
        // Slider lengths are in canvas units on a screen-space canvas. A radius of 50 with a scale
        // factor of 2 and 1.5 drawable pixels per Screen pixel gives 150.
        const float unit = root->renderMode == Canvas::RenderMode::ScreenSpace ? root->scaleFactor() : 1.0f;
        const bool circle = Lower(m->name).find("circle") != std::string::npos ||
                            (!m->HasProperty("_SliderX") && !m->HasProperty("_SliderY"));
        if (circle) {
            if (!m->HasProperty("_Slider")) return;
            call->hole = 1;
            // The circle shader reads only x, as the radius.
            call->holeHalf = Vec2(m->GetFloat("_Slider") * unit * scale, 0.0f);
        } else {
            call->hole = 2;
            call->holeHalf = Vec2(m->GetFloat("_SliderX"), m->GetFloat("_SliderY")) * unit * scale;
        }
        call->holeCenter = *center * scale;
    }

    // Nine quads: the sprite's border keeps its pixel size (less on a small rectangle), the
    // middle stretches.
    void PushSliced(const UiCorners& corners, const PixelImage& sprite, float border, float scale,
                    Call call) {
        const float w = glm::length(corners[3] - corners[0]), h = glm::length(corners[1] - corners[0]);
        if (w <= 0 || h <= 0 || sprite.width <= 0 || sprite.height <= 0) return;
        // Opposite borders may not overlap, so each takes at most half the rectangle. With a
        // border of 30 at scale 1 on a 40 by 100 rectangle, 20 pixels are drawn and the middle
        // column has no width.
        const float drawn = std::min({border * scale, w / 2, h / 2});
        // The border as a share of the sprite, which does not shrink with the drawn one: 30 pixels
        // of a 100 pixel sprite give cuts at 0, 0.3, 0.7 and 1.
        const float su = std::min(0.5f, border / sprite.width), sv = std::min(0.5f, border / sprite.height);
        const float fx[4] = {0, drawn / w, 1 - drawn / w, 1}, fy[4] = {0, drawn / h, 1 - drawn / h, 1};
        const float tx[4] = {0, su, 1 - su, 1}, ty[4] = {0, sv, 1 - sv, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                const UiCorners cell{Bilinear(corners, fx[i], fy[j]), Bilinear(corners, fx[i], fy[j + 1]),
                                     Bilinear(corners, fx[i + 1], fy[j + 1]),
                                     Bilinear(corners, fx[i + 1], fy[j])};
                PushQuad(cell, {tx[i], ty[j], tx[i + 1] - tx[i], ty[j + 1] - ty[j]}, true, call);
            }
    }

    void AddImage(const Image& img, const UiCorners& corners, Call call, float scale) {
        // No sprite means a plain coloured rectangle. The call keeps the white texture from
        // BuildCalls, so the colour comes through unchanged.
        if (img.sprite.empty()) {
            PushQuad(corners, {0, 0, 1, 1}, false, call);
            return;
        }
        std::shared_ptr<const PixelImage> sprite = PngStore::Get().Sprite(img.sprite);
        if (!sprite) {
            call.mode = kPanel;
            const float w = glm::length(corners[3] - corners[0]), h = glm::length(corners[1] - corners[0]);
            // The corner radius follows the shorter side: a 200 by 50 panel gets 11 pixels.
            call.radius = std::min(w, h) * 0.22f;
            PushQuad(corners, {0, 0, 1, 1}, false, call);
            return;
        }
        call.mode = kTextured;
        call.tex = Upload(*sprite);
        // Keeping the aspect wins over slicing when an image asks for both.
        if (img.sliceBorder > 0.0f && !img.preserveAspect) {
            PushSliced(corners, *sprite, img.sliceBorder, scale, call);
            return;
        }
        UiCorners c = corners;
        if (img.preserveAspect && sprite->height > 0) {
            const float w = glm::length(corners[3] - corners[0]), h = glm::length(corners[1] - corners[0]);
            const float aspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
            if (w > 0 && h > 0) {
                float fw = 1.0f, fh = 1.0f;
                // Shrinks the side that is too long and centres the result. A 100 by 50 sprite
                // (aspect 2) in a 300 by 100 rectangle gets fw = 2 * 100 / 300 = 0.667, so it is
                // drawn 200 by 100 with 50 pixels free on each side.
                if (w / h > aspect)
                    fw = aspect * h / w;
                else
                    fh = w / (aspect * h);
                const float u0 = (1 - fw) * 0.5f, v0 = (1 - fh) * 0.5f;
                c = {Bilinear(corners, u0, v0), Bilinear(corners, u0, v0 + fh),
                     Bilinear(corners, u0 + fw, v0 + fh), Bilinear(corners, u0 + fw, v0)};
            }
        }
        PushQuad(c, {0, 0, 1, 1}, true, call);
    }

    void AddRawImage(const RawImage& raw, const UiCorners& corners, Call call) {
        if (std::optional<GpuTexture> t = RawTexture(raw.texture)) {
            call.mode = kTextured;
            call.tex = *t;
            PushQuad(corners, raw.uvRect, t->topRowFirst, call);
        } else {
            // Without a texture the rectangle is filled with the widget's colour.
            PushQuad(corners, {0, 0, 1, 1}, false, call);
        }
    }

    // Text is laid out at the canvas's own resolution; scale tweens on a node stretch the result
    // rather than rebuilding it every frame. None when the text has no layout.
    static std::optional<float> TextPixelsPerUnit(const Text& text, const UiDrawItem& item,
                                                  float screenScale) {
        const Canvas* root = item.canvas ? item.canvas->rootCanvas() : nullptr;
        const UiLayout layout = text.node() ? LayoutOf(*text.node()) : UiLayout{};
        if (!layout.valid()) return std::nullopt;
        if (root && root->renderMode == Canvas::RenderMode::ScreenSpace)
            return screenScale * root->scaleFactor();
        if (layout.rect.width > 0.0f) {
            const UiCorners& c = item.screenCorners;
            // The corners passed in are already in drawable pixels, so screenScale is not applied
            // again here.
            const float raw = glm::length(c[3] - c[0]) / layout.rect.width;
            // Rounds the scale to quarter steps of a power of two: 1.05 becomes 1 and 1.1 becomes
            // 1.19. A scale that drifts a little then keeps its bitmap, and the quad makes up the
            // difference by stretching.
            return raw > 0 ? std::exp2(std::round(std::log2(raw) * 4.0f) / 4.0f) : 1.0f;
        }
        return screenScale;
    }

    // The cache key of the current style, built in a buffer kept from frame to frame.
    const std::string& TextKey() {
        // Each call overwrites the buffer, so the returned reference is good only until the next
        // one. Colour is not part of the key: the bitmap holds coverage alone, and the call's
        // colour tints it.
        std::string& key = keyScratch;
        key.assign(style.text);
        auto add = [&key](char separator, long value) {
            // Room for any 64-bit value, which takes at most 20 characters with its sign.
            char digits[24];
            key += separator;
            key.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
        };
        key += '\x1f';
        key += style.font;
        add('\x1f', std::lround(style.pixelSize));
        add('\x1f', static_cast<long>(style.alignment));
        key += style.rightToLeft ? 'r' : 'l';
        // Spacing is kept to a thousandth, so 1.2 is written as 1200. Size and box are rounded to
        // whole pixels, and styles that differ by less than that share an entry.
        add('s', std::lround(style.lineSpacing * 1000.0f));
        add('\x1f', std::lround(style.box.x));
        add('x', std::lround(style.box.y));
        return key;
    }

    // The texture of the current style's text, rasterized on first use.
    TextEntry& TextTexture() {
        const std::string& key = TextKey();
        auto it = texts.find(key);
        if (it == texts.end()) {
            // Layout and rasterising are the costly steps and run only when the key is new.
            const TextBitmap bitmap = RasterizeText(LayoutText(style));
            TextEntry entry;
            entry.box = style.box;
            if (!bitmap.empty()) {
                std::vector<uint8_t> rgba(bitmap.coverage.size() * 4);
                // Coverage goes into all four channels, which is premultiplied white: 128 becomes
                // (128, 128, 128, 128). Multiplying by the call's premultiplied colour then gives
                // the tinted text.
                for (std::size_t i = 0; i < bitmap.coverage.size(); ++i)
                    std::fill_n(&rgba[i * 4], 4, bitmap.coverage[i]);
                entry.tex = GpuTexture{CreateTextureRgba(bitmap.width, bitmap.height, rgba.data()),
                                       bitmap.width, bitmap.height, false, true};
                entry.origin = bitmap.origin;
                ++textsMade;
            }
            // Text that leaves no pixels is stored as well, with no texture, so it is not laid out
            // again each frame. References into the map survive later insertions.
            it = texts.emplace(key, entry).first;
        }
        return it->second;
    }

    void AddText(const Text& text, const UiDrawItem& item, float screenScale, Call call) {
        if (text.text.empty()) return;
        const std::optional<float> ppu = TextPixelsPerUnit(text, item, screenScale);
        if (!ppu) return;
        StyleOf(text, *ppu, style);
        TextEntry& entry = TextTexture();
        // Set before the texture is checked, so that blank entries in use do not age out either.
        entry.lastFrame = frame;
        if (!entry.tex.id) return;
        // Box pixels (origin top left, y down) onto the screen quad.
        const UiCorners& c = item.screenCorners;
        const float boxWidth = entry.box.x, boxHeight = entry.box.y;
        // The screen step for one box pixel: a box 200 pixels wide shown across 300 gives 1.5. A
        // box under half a pixel would mean dividing by almost nothing, so the screen scale stands
        // in.
        const Vec2 unitX = boxWidth >= 0.5f ? (c[3] - c[0]) / boxWidth : Vec2(screenScale, 0.0f);
        const Vec2 unitY = boxHeight >= 0.5f ? (c[1] - c[0]) / boxHeight : Vec2(0.0f, screenScale);
        const Vec2 base = boxHeight >= 0.5f ? c[1] : c[0];  // the box's top-left on screen
        auto at = [&](float x, float y) { return base + unitX * x - unitY * y; };
        const float x0 = entry.origin.x, y0 = entry.origin.y;
        const float x1 = x0 + static_cast<float>(entry.tex.width),
                    y1 = y0 + static_cast<float>(entry.tex.height);
        // The quad covers the bitmap and not the box, so glyphs that reach past the box are kept.
        const UiCorners quad = {at(x0, y1), at(x0, y0), at(x1, y0), at(x1, y1)};
        call.mode = kTextured;
        call.tex = entry.tex;
        PushQuad(quad, {0, 0, 1, 1}, true, call);
    }

    // One quad and one call per visible widget of the draw list, in drawing order.
    void BuildCalls(float scaleX, float scaleY) {
        vertices.clear();
        calls.clear();
        // Refills a list kept between frames. Its order is the drawing order, and the calls have
        // to keep it for overlapping widgets to blend correctly.
        CollectUiDrawList(drawList);
        for (const UiDrawItem& item : drawList) {
            const Graphic* graphic = item.graphic;
            if (!graphic || item.alpha <= 0.0f) continue;
            UiCorners corners = item.screenCorners;
            for (Vec2& p : corners) p *= Vec2(scaleX, scaleY);
            Call call;
            const float alpha = std::clamp(item.alpha, 0.0f, 1.0f);
            // Premultiplied to suit the blend function: pure red at alpha 0.5 becomes (0.5, 0, 0,
            // 0.5). The opacity is the item's; the alpha in graphic->color is not read here.
            call.color = Color(Vec3(graphic->color) * alpha, alpha);
            call.tex.id = white;
            if (item.clip) {
                call.scissor = UiRect{item.clip->x * scaleX, item.clip->y * scaleY, item.clip->width * scaleX,
                                      item.clip->height * scaleY};
            }
            // Clip and cut-out are set before the widget's kind is looked at, so every quad it
            // produces carries them.
            ApplyHole(*graphic, item.canvas, scaleX, &call);
            if (const auto* text = dynamic_cast<const Text*>(graphic)) {
                UiDrawItem scaled = item;
                // AddText reads the corners from the item, so it gets a copy with the corners in
                // drawable pixels.
                scaled.screenCorners = corners;
                AddText(*text, scaled, scaleX, call);
            } else if (const auto* raw = dynamic_cast<const RawImage*>(graphic)) {
                AddRawImage(*raw, corners, call);
            } else if (const auto* image = dynamic_cast<const Image*>(graphic)) {
                AddImage(*image, corners, call, scaleX);
            }
        }
    }

    // A call's clip: the scissor box on while it has one.
    static void ApplyScissor(const Call& call, bool& scissorOn) {
        if (call.scissor) {
            const UiRect& box = *call.scissor;
            // Rounds outwards so that partly covered pixels stay: a clip from 10.4 to 15.6 becomes
            // 10 to 16, a width of 6.
            const int x0 = static_cast<int>(std::floor(box.x)), y0 = static_cast<int>(std::floor(box.y));
            const int x1 = static_cast<int>(std::ceil(box.x + box.width));
            const int y1 = static_cast<int>(std::ceil(box.y + box.height));
            if (!scissorOn) glEnable(GL_SCISSOR_TEST);
            scissorOn = true;
            // A negative width or height is an error in GL, so it is held at zero, which clips
            // everything away.
            glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        } else if (scissorOn) {
            glDisable(GL_SCISSOR_TEST);
            scissorOn = false;
        }
    }

    // Solid quads count as plain because they sample the white texture. A cut-out needs the full
    // shader whatever the mode.
    static bool Plain(const Call& call) { return call.mode != kPanel && call.hole == 0; }

    // Whether b draws exactly as a does, so that one draw takes both: plain textured quads of
    // one texture, colour and clip (the nine pieces of a sliced sprite, most often).
    static bool DrawnAlike(const Call& a, const Call& b) {
        auto sameClip = [](const std::optional<UiRect>& p, const std::optional<UiRect>& q) {
            if (!p || !q) return !p && !q;
            return p->x == q->x && p->y == q->y && p->width == q->width && p->height == q->height;
        };
        // Mode and size are not compared, since the short program uses neither. Calls that need
        // the full program never match, so each of them is drawn alone.
        return Plain(a) && Plain(b) && a.tex.id == b.tex.id && a.tex.straight == b.tex.straight &&
               a.color == b.color && sameClip(a.scissor, b.scissor);
    }

    void SetCallUniforms(const UiProgram& p, const Call& call) const {
        // A call without a texture gets the white one, which leaves its colour as it is.
        glBindTexture(GL_TEXTURE_2D, call.tex.id ? call.tex.id : white);
        glUniform1i(p.mode, call.mode);
        glUniform1i(p.straight, call.tex.straight ? 1 : 0);
        glUniform4f(p.color, call.color.x, call.color.y, call.color.z, call.color.w);
        glUniform2f(p.size, call.size.x, call.size.y);
        glUniform1f(p.radius, call.radius);
        glUniform1i(p.hole, call.hole);
        glUniform2f(p.holeCenter, call.holeCenter.x, call.holeCenter.y);
        glUniform2f(p.holeHalf, call.holeHalf.x, call.holeHalf.y);
    }

    // Draws the calls over the frame, leaving the GL state the scene pass set as it was.
    void Submit(int drawableWidth, int drawableHeight) {
        // Read before anything is changed, so that the end of this method can put these switches
        // back.
        const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE),
                        blend = glIsEnabled(GL_BLEND), scissor = glIsEnabled(GL_SCISSOR_TEST);
        glViewport(0, 0, drawableWidth, drawableHeight);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Source colours are already multiplied by alpha, so they are added as they are;
        // GL_SRC_ALPHA here would apply alpha twice and darken soft edges.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Uniforms belong to a program and glUniform writes to the one in use, so both are set up
        // in turn.
        for (const UiProgram* p : {&plain, &shaped}) {
            glUseProgram(p->id);
            glUniform2f(p->viewport, static_cast<float>(drawableWidth), static_cast<float>(drawableHeight));
            glUniform1i(p->tex, 0);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(vao);
        UpdateBuffer(GL_ARRAY_BUFFER, vbo, vertices.data(), vertices.size() * sizeof(Vertex));
        bool scissorOn = false;
        // The loop above left the full program in use, so tracking starts from it. Changing the
        // order of that loop would make this wrong.
        const UiProgram* current = &shaped;
        for (std::size_t i = 0; i < calls.size();) {
            // Only neighbours are joined. Reaching past a different call would draw widgets out of
            // order.
            std::size_t end = i + 1;
            while (end < calls.size() && DrawnAlike(calls[i], calls[end])) ++end;
            ApplyScissor(calls[i], scissorOn);
            const UiProgram* wanted = Plain(calls[i]) ? &plain : &shaped;
            if (wanted != current) glUseProgram(wanted->id);
            current = wanted;
            SetCallUniforms(*current, calls[i]);
            // Six vertices per call: for calls 3 to 11, the nine pieces of a sliced sprite, this
            // draws 54 vertices starting at 18.
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(i * 6), static_cast<GLsizei>((end - i) * 6));
            i = end;
        }
        glBindVertexArray(0);
        glUseProgram(0);
        if (scissor)
            glEnable(GL_SCISSOR_TEST);
        else
            glDisable(GL_SCISSOR_TEST);
        if (!blend) glDisable(GL_BLEND);
        if (depth) glEnable(GL_DEPTH_TEST);
        if (cull) glEnable(GL_CULL_FACE);
    }

    // Runs after Submit, since the frame's calls may name these textures. A text last drawn in
    // frame 10 goes in frame 131, when its age first exceeds 120.
    void DropIdleTexts() {
        for (auto it = texts.begin(); it != texts.end();) {
            if (frame - it->second.lastFrame > kTextIdleFrames) {
                if (it->second.tex.id) glDeleteTextures(1, &it->second.tex.id);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
    }
};

UiRenderer::UiRenderer() = default;

UiRenderer::~UiRenderer() {
    // Only reports it: deleting GL objects needs a current context, which Shutdown's caller has to
    // provide.
    if (impl_) Log::Warning("ui: renderer destroyed without Shutdown; its GL objects leak");
}

bool UiRenderer::Init() {
    // A second call changes nothing and reports success.
    if (impl_) return true;
    std::string error;
    auto impl = std::make_unique<Impl>();
    // impl_ is set only after both programs are built, so a failed Init leaves the renderer
    // inactive and Draw returns at once.
    if (!impl->plain.Build(true, &error) || !impl->shaped.Build(false, &error)) {
        Log::Error("ui: shaders do not build: " + error);
        if (impl->plain.id) glDeleteProgram(impl->plain.id);
        return false;
    }
    glGenVertexArrays(1, &impl->vao);
    glBindVertexArray(impl->vao);
    glGenBuffers(1, &impl->vbo);
    // glVertexAttribPointer records the buffer bound at that moment, so this has to come before
    // the loop.
    glBindBuffer(GL_ARRAY_BUFFER, impl->vbo);
    // Position, texture and local coordinates are two floats each, at byte offsets 0, 8 and 16 of
    // a Vertex.
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(
            i, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
            reinterpret_cast<const void*>(static_cast<std::uintptr_t>(i * 2 * sizeof(float))));
    }
    glBindVertexArray(0);
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    impl->white = CreateTextureRgba(1, 1, whitePixel);
    CheckGlError("UiRenderer::Init");
    impl_ = std::move(impl);
    // Sprites with an alpha hit threshold let taps through their transparent parts.
    Image::SetAlphaLookup([](std::string_view sprite, Vec2 uv) -> std::optional<float> {
        std::shared_ptr<const PixelImage> img = PngStore::Get().Sprite(std::string(sprite));
        if (!img || img->width <= 0 || img->height <= 0) return std::nullopt;
        // The clamp matters at the far edge: u = 1 in a 64 pixel wide sprite gives 64, and the
        // last column is 63.
        const int x = std::clamp(static_cast<int>(uv.x * img->width), 0, img->width - 1);
        // v runs from the bottom up and the rows from the top down, so in a sprite 100 high v =
        // 0.75 reads row 25.
        const int y = std::clamp(static_cast<int>((1.0f - uv.y) * img->height), 0, img->height - 1);
        return AlphaOf(*img)[static_cast<std::size_t>(y) * img->width + x] / 255.0f;
    });
    return true;
}

void UiRenderer::Draw(int drawableWidth, int drawableHeight) {
    if (!impl_ || drawableWidth <= 0 || drawableHeight <= 0) return;
    Impl& s = *impl_;
    // Counts only frames that are really drawn, so texts do not age while the window has no size.
    ++s.frame;
    // The draw list is in Screen pixels; the framebuffer may be denser.
    const float scaleX = Screen::width() > 0 ? static_cast<float>(drawableWidth) / Screen::width() : 1.0f;
    const float scaleY = Screen::height() > 0 ? static_cast<float>(drawableHeight) / Screen::height() : 1.0f;
    // BuildCalls stamps the texts in use and fills the lists, Submit draws them, and only then may
    // idle texts be dropped.
    s.BuildCalls(scaleX, scaleY);
    s.Submit(drawableWidth, drawableHeight);
    s.DropIdleTexts();
    CheckGlError("UiRenderer::Draw");
}

void UiRenderer::Shutdown() {
    // Does nothing without a successful Init, or when called a second time. The GL context has to
    // be current for the deletions below.
    if (!impl_) return;
    Impl& s = *impl_;
    // Only textures the renderer made are deleted; those registered by GL name remain with their
    // owners.
    for (auto& [key, e] : s.texts)
        if (e.tex.id) glDeleteTextures(1, &e.tex.id);
    for (auto& [key, t] : s.pngTextures) glDeleteTextures(1, &t.id);
    for (auto& [key, t] : s.pixelTextures)
        if (t.tex.id) glDeleteTextures(1, &t.tex.id);
    glDeleteTextures(1, &s.white);
    glDeleteBuffers(1, &s.vbo);
    glDeleteVertexArrays(1, &s.vao);
    glDeleteProgram(s.plain.id);
    glDeleteProgram(s.shaped.id);
    impl_.reset();
    // Removes the hook Init installed, so that hit tests stop using the sprite lookup.
    Image::SetAlphaLookup(nullptr);
    ShutdownText();
}

std::size_t UiRenderer::cachedTextCount() const {
    // Includes blank texts, which have an entry but no texture.
    return impl_ ? impl_->texts.size() : 0;
}

std::size_t UiRenderer::textTexturesMade() const {
    // A running total since Init that does not fall when textures are dropped; a steady screen
    // should leave it unchanged from frame to frame.
    return impl_ ? impl_->textsMade : 0;
}

}  // namespace dw
