// The noise the cloud fog is shaped with, made once at start: a square of smooth value noise
// in three octaves that tiles seamlessly, so the fog shader samples it instead of computing
// noise for every pixel.
#pragma once

#include <cstdint>
#include <vector>

namespace dw {

// size x size RGBA8 pixels, the noise in every channel; size a power of two.
std::vector<uint8_t> CloudNoisePixels(int size);

}  // namespace dw
