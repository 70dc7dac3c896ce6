// A texture that game code paints pixel by pixel and that the renderer lays over a rectangle
// of the world plane. Pixels live here, so headless runs and tests read exactly what a window
// would upload; the platform uploads only after Apply().
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace dw {

class FogTexture {
  public:
    // The one fog texture of the application.
    static FogTexture* Get();

    // New size; every pixel becomes `fill`. A size of 0 × 0 hides the fog.
    void Resize(int w, int h, Color fill = Color(0.0f));
    int width() const { return width_; }
    int height() const { return height_; }

    // Pixel x runs along world +x from the rectangle's min.x, pixel y along world +z from its
    // min.y. Out-of-range writes are ignored and reads return transparent.
    void SetPixel(int x, int y, Color color);
    Color GetPixel(int x, int y) const;
    void Fill(Color color);

    // The world rectangle (x, z) the texture covers, and the height of the plane it lies on.
    void SetWorldRect(Vec2 min, Vec2 max);
    Vec2 worldMin() const { return worldMin_; }
    Vec2 worldMax() const { return worldMax_; }
    void SetHeight(float y) { height3d_ = y; }
    float planeHeight() const { return height3d_; }

    // Asks for the pixels written so far to be shown; each call bumps version().
    void Apply() { ++version_; }
    uint64_t version() const { return version_; }

    // RGBA8, width × height, row y = 0 first.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    bool visible() const { return width_ > 0 && height_ > 0 && version_ > 0; }

    // Back to no fog at all (used between scenes and tests).
    void Clear();

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    Vec2 worldMin_{0.0f};
    Vec2 worldMax_{1.0f};
    float height3d_ = 0.9f;
    uint64_t version_ = 0;
};

}  // namespace dw
