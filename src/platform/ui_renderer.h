// Draws the UI over the 3D pass: every graphic of Canvas::CollectUiDrawList() in order, as a
// quad through its four screen corners (so rotation and scale come for free), with
// premultiplied alpha blending and mask clips as scissor rectangles.
//
// - Image: a plain colour rectangle without a sprite; with one, the sprite's PNG from
//   assets/ui (by file name, in any subfolder) tinted by the colour; a sprite that is named
//   but missing is drawn as a rounded panel so that buttons still read as buttons.
// - RawImage: a texture from UiTextures, the fog texture ("fog" or "fogTexture"), or a PNG
//   among the assets; without any, a white rectangle tinted by the colour.
// - Text: laid out and drawn by platform/text.h, cached as a texture per string and layout.
// - A graphic whose material has "_Center" with "_Slider" (a circle) or "_SliderX" and
//   "_SliderY" (a rectangle) is drawn with that hole cut out: the guide's mask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace dw {

// Textures a RawImage can show by name, made at run time by other parts of the platform.
class UiTextures {
  public:
    // A GL texture owned by its maker. Rows run bottom-up as GL expects unless topRowFirst.
    static void RegisterGl(const std::string& name, unsigned int glTexture, bool premultiplied,
                           bool topRowFirst = false);
    // Pixels kept in memory (RGBA8, straight alpha, row 0 at the bottom); uploaded again each
    // time the version changes.
    struct Pixels {
        int width = 0;
        int height = 0;
        const uint8_t* rgba = nullptr;
        uint64_t version = 0;
    };
    static void RegisterPixels(const std::string& name, std::function<Pixels()> source);
    static void Unregister(const std::string& name);
    static void Clear();
};

class UiRenderer {
  public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Needs the GL context current. False (with a log line) when the shaders do not build.
    bool Init();
    // Draws the UI into the bound framebuffer of this size in pixels. Screen coordinates of
    // the draw list are scaled to it when the Screen size differs (a high-density display).
    void Draw(int drawableWidth, int drawableHeight);
    // Frees the GL objects; the context must still be current.
    void Shutdown();

    // Text textures alive now; a text not drawn for a while is dropped.
    std::size_t cachedTextCount() const;
    // Text textures made since Init.
    std::size_t textTexturesMade() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace dw
