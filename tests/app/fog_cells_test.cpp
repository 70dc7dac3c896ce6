// The rectangles the cloud is drawn over: every texel with fog in reach is drawn exactly
// once, solid only where the whole reach is full fog away from the plane's border, and clear
// sea not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/fog_cells.h"

namespace dw {
namespace {

constexpr int kW = 20, kH = 16;

struct Fog {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(kW * kH * 4, 255);
    void Set(int x, int y, uint8_t alpha) { pixels[(y * kW + x) * 4 + 3] = alpha; }
};

// What the rectangles cover, texel by texel: '.' nothing, 's' solid, 'r' the solid rim, 'e'
// edge, '!' twice.
std::vector<std::string> Painted(const FogCells& cells) {
    std::vector<std::string> grid(kH, std::string(kW, '.'));
    const int total = cells.solidVertices + cells.edgeVertices;
    EXPECT_EQ(cells.corners.size(), static_cast<size_t>(total) * 2);
    for (int t = 0; t < total; t += 6) {
        // Two triangles: corners 0 and 2 are the rectangle's opposite corners.
        const float* c = &cells.corners[t * 2];
        const int x0 = static_cast<int>(std::lround(c[0] * kW)),
                  y0 = static_cast<int>(std::lround(c[1] * kH));
        const int x1 = static_cast<int>(std::lround(c[4] * kW)),
                  y1 = static_cast<int>(std::lround(c[5] * kH));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                grid[y][x] = grid[y][x] != '.'                             ? '!'
                             : t < cells.solidVertices - cells.rimVertices ? 's'
                             : t < cells.solidVertices                     ? 'r'
                                                                           : 'e';
    }
    return grid;
}

// The painted grid with rim and solid told apart by their neighbours, as the filter needs.
void ExpectRimAroundSolid(const std::vector<std::string>& grid) {
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (grid[y][x] != 's' && grid[y][x] != 'r') continue;
            bool besideOther = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && nx < kW && ny >= 0 && ny < kH && grid[ny][nx] != 's' &&
                        grid[ny][nx] != 'r')
                        besideOther = true;
                }
            EXPECT_EQ(grid[y][x], besideOther ? 'r' : 's') << "texel " << x << ", " << y;
        }
}

TEST(FogCellsTest, FullFogIsSolidInsideTheBorderFadeAndEdgeAroundIt) {
    Fog fog;
    FogCells cells;
    BuildFogCells(fog.pixels, kW, kH, 0.1f, &cells);
    const std::vector<std::string> grid = Painted(cells);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // A tenth of 20 is 2 texels, of 16 is 1.6: the solid texels start past it.
            const bool inside = x >= 2 && x < kW - 2 && y >= 2 && y < kH - 2;
            const bool core = x >= 3 && x < kW - 3 && y >= 3 && y < kH - 3;
            EXPECT_EQ(grid[y][x], core ? 's' : inside ? 'r' : 'e') << "texel " << x << ", " << y;
        }
    // Runs along a row are one rectangle each: a row is at most five.
    EXPECT_LE(cells.solidVertices + cells.edgeVertices, kH * 5 * 6);
}

TEST(FogCellsTest, AClearedIslandIsLeftOutAndItsShoreIsEdge) {
    Fog fog;
    for (int y = 4; y < 11; ++y)
        for (int x = 5; x < 14; ++x) fog.Set(x, y, 0);
    fog.Set(9, 7, 2);  // a trace below what the cloud shows
    fog.Set(7, 5, 3);  // the first trace it does show
    FogCells cells;
    BuildFogCells(fog.pixels, kW, kH, 0.0f, &cells);
    const std::vector<std::string> grid = Painted(cells);
    auto alpha = [&](int x, int y) {
        x = std::clamp(x, 0, kW - 1);
        y = std::clamp(y, 0, kH - 1);
        return fog.pixels[(y * kW + x) * 4 + 3];
    };
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            int least = 255, most = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    least = std::min<int>(least, alpha(x + dx, y + dy));
                    most = std::max<int>(most, alpha(x + dx, y + dy));
                }
            const char want = most < 3 ? '.' : least == 255 ? 's' : 'e';
            EXPECT_EQ(grid[y][x] == 'r' ? 's' : grid[y][x], want) << "texel " << x << ", " << y;
        }
    ExpectRimAroundSolid(grid);
    EXPECT_EQ(grid[7][9], '.') << "a trace under 1 % draws nothing";
    EXPECT_EQ(grid[6][8], 'e') << "beside a visible trace";
}

// The renderer leaves out what the opaque cloud hides on screen: the query must say so for a
// box exactly when every texel in it is painted solid or rim.
TEST(FogCellsTest, AllOpaqueAgreesWithThePaintedTexels) {
    Fog fog;
    for (int y = 4; y < 11; ++y)
        for (int x = 5; x < 14; ++x) fog.Set(x, y, 0);
    fog.Set(16, 2, 128);  // half fog: edge, not opaque
    FogCells cells;
    BuildFogCells(fog.pixels, kW, kH, 0.1f, &cells);
    const std::vector<std::string> grid = Painted(cells);
    for (int y0 = 0; y0 < kH; ++y0)
        for (int y1 = y0; y1 < kH; ++y1)
            for (int x0 = 0; x0 < kW; ++x0)
                for (int x1 = x0; x1 < kW; ++x1) {
                    bool opaque = true;
                    for (int y = y0; y <= y1 && opaque; ++y)
                        for (int x = x0; x <= x1 && opaque; ++x)
                            opaque = grid[y][x] == 's' || grid[y][x] == 'r';
                    ASSERT_EQ(cells.AllOpaque(x0, y0, x1, y1), opaque)
                        << "columns " << x0 << ".." << x1 << ", rows " << y0 << ".." << y1;
                }
    // Off the texture nothing is hidden, nor once the fog has no pixels.
    EXPECT_FALSE(cells.AllOpaque(-1, 5, 6, 6));
    EXPECT_FALSE(cells.AllOpaque(5, 5, kW, 6));
    BuildFogCells({}, 0, 0, 0.0f, &cells);
    EXPECT_FALSE(cells.AllOpaque(0, 0, 0, 0));
}

TEST(FogCellsTest, NoFogOrNoPixelsDrawNothing) {
    FogCells cells;
    Fog clear;
    for (size_t i = 3; i < clear.pixels.size(); i += 4) clear.pixels[i] = 0;
    BuildFogCells(clear.pixels, kW, kH, 0.0f, &cells);
    EXPECT_TRUE(cells.corners.empty());
    Fog full;
    BuildFogCells(full.pixels, kW, kH, 0.0f, &cells);
    ASSERT_FALSE(cells.corners.empty());
    // Rebuilt from scratch each time, and a buffer too short for its size is refused.
    BuildFogCells(std::vector<uint8_t>(kW * 4), kW, kH, 0.0f, &cells);
    EXPECT_TRUE(cells.corners.empty());
    EXPECT_EQ(cells.solidVertices + cells.edgeVertices, 0);
    BuildFogCells({}, 0, 0, 0.0f, &cells);
    EXPECT_TRUE(cells.corners.empty());
}

}  // namespace
}  // namespace dw
