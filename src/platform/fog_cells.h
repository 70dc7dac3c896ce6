// The fog texture cut into the rectangles the cloud is drawn over: solid cloud, where every
// texel a pixel's lookup can reach is full fog, drawn opaque before the world so nothing
// under it is shaded; and the cloud's edge, drawn blended after the world. Texels whose
// reach holds no fog at all are left out, so clear sea and cleared islands cost nothing.
// The solid texels beside the edge (the rim) come last among the solid ones: the edge is
// shaded at a lower resolution and filtered up, and needs the rim's pixels round it.
#pragma once

#include <cstdint>
#include <vector>

namespace dw {

enum class FogCell : uint8_t { Clear, Edge, Solid, Rim };

struct FogCells {
    // Two triangles a rectangle, as (u, v) corners on the fog plane in [0, 1]: the solid
    // rectangles' vertices first (the rim's last), then the edge's.
    std::vector<float> corners;
    int solidVertices = 0;  // the rim's included
    int rimVertices = 0;
    int edgeVertices = 0;
    std::vector<FogCell> kinds;  // each texel's, kept to spare an allocation a rebuild
    // How many texels below and left of each corner are drawn opaque (solid or rim):
    // (width + 1) × (height + 1), for the query below.
    std::vector<int> opaqueBefore;
    int width = 0, height = 0;

    // Whether every texel of columns x0..x1 and rows y0..y1 is drawn opaque; false for any
    // texel off the texture.
    bool AllOpaque(int x0, int y0, int x1, int y1) const;
};

// Fills cells from RGBA8 fog pixels (width × height, alpha = fog). A texel's reach is its
// 3 × 3 neighbourhood: the cloud's lookup is warped by up to half a texel and filtered.
// `solidMargin` is the share of the plane at each border where the cloud thins out into the
// sea and so is never solid.
void BuildFogCells(const std::vector<uint8_t>& pixels, int width, int height, float solidMargin,
                   FogCells* cells);

}  // namespace dw
