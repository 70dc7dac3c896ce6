/*
 * Builds a square image of four-byte pixels holding cloud-like noise that tiles without a seam, by
 * adding three layers of smoothed lattice noise, each after the first twice as fine and half as
 * strong.
 */
#include "platform/cloud_noise.h"

#include <cmath>

namespace dw {

namespace {

// A lattice value in [0, 1] that repeats every `period` cells.
float Lattice(int x, int y, int period, uint32_t seed) {
    // The % operator keeps the sign, so the period is added and the result reduced again: with
    // period 8, -1 becomes 7 and 8 becomes 0.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

float ValueNoise(float x, float y, int period, uint32_t seed) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = Smooth(x - ix), fy = Smooth(y - iy);
    const float a = Lattice(ix, iy, period, seed), b = Lattice(ix + 1, iy, period, seed);
    const float c = Lattice(ix, iy + 1, period, seed), d = Lattice(ix + 1, iy + 1, period, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

}  // namespace

std::vector<uint8_t> CloudNoisePixels(int size) {
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float sum = 0.0f, amplitude = 0.5f, norm = 0.0f;
            int period = 8;
            for (int octave = 0; octave < 3; ++octave) {
                // The image spans exactly period cells, so the last pixels blend towards column or
                // row 0 and opposite edges meet. At size 64 the first layer moves 0.125 of a cell
                // per pixel.
                const float scale = static_cast<float>(period) / size;
                sum += amplitude * ValueNoise(x * scale, y * scale, period, 7u + octave);
                norm += amplitude;
                amplitude *= 0.5f;
                period *= 2;
            }
            // Dividing by norm, 0.875 after three layers, brings the sum back to the range 0 to 1,
            // so the result fits a byte.
            const auto v = static_cast<uint8_t>(std::lround(255.0f * sum / norm));
            uint8_t* p = &pixels[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = p[3] = v;
        }
    return pixels;
}

}  // namespace dw
