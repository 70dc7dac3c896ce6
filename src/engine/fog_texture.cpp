/*
 * Keeps an RGBA image as four bytes a pixel, row after row, and converts float colours to bytes
 * and back. Resize allocates the buffer that the pixel calls index. Painting leaves version_
 * alone, so a change is announced only by Apply().
 */
#include "engine/fog_texture.h"

#include <algorithm>
#include <cmath>

namespace dw {

namespace {
// Clamping first makes out-of-range channels saturate instead of wrapping; 0.5 becomes 127.5 and
// rounds to 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

FogTexture* FogTexture::Get() {
    static FogTexture fog;
    return &fog;
}

void FogTexture::Resize(int w, int h, Color fill) {
    width_ = std::max(0, w);
    height_ = std::max(0, h);
    pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    Fill(fill);
}

void FogTexture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(c.x);
    p[1] = ToByte(c.y);
    p[2] = ToByte(c.z);
    p[3] = ToByte(c.w);
}

Color FogTexture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color(0.0f);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return Color(p[0], p[1], p[2], p[3]) / 255.0f;
}

void FogTexture::Fill(Color c) {
    const uint8_t rgba[4] = {ToByte(c.x), ToByte(c.y), ToByte(c.z), ToByte(c.w)};
    for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = rgba[i % 4];
}

void FogTexture::SetWorldRect(Vec2 min, Vec2 max) {
    worldMin_ = min;
    worldMax_ = max;
}

// version_ returns to 0 as well, so visible() needs both a Resize and an Apply() again.
void FogTexture::Clear() {
    *this = FogTexture();
}

}  // namespace dw
