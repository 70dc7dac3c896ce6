/*
 * Sorts each texel by the least and the most alpha in its 3 × 3 reach, then turns the sorted grid
 * into vertices and a table of counts. BuildFogCells works in passes that read the kinds left by
 * the ones before: clear, edge or solid first, then rim out of solid, then the table and the
 * merged rectangles. AllOpaque reads just the table and the size, so it answers for the last build
 * and says false before any.
 */
#include "platform/fog_cells.h"

#include <algorithm>

namespace dw {

namespace {

using Cell = FogCell;

// The least and the most fog in a texel's reach; the texture clamps at its border.
void Reach(const std::vector<uint8_t>& pixels, int width, int height, int x, int y, int* least, int* most) {
    *least = 255;
    *most = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            // Off the texture the border texel is read again: at x = 0, dx = -1 gives column 0.
            const int cx = std::clamp(x + dx, 0, width - 1), cy = std::clamp(y + dy, 0, height - 1);
            const int a = pixels[(static_cast<size_t>(cy) * width + cx) * 4 + 3];
            *least = std::min(*least, a);
            *most = std::max(*most, a);
        }
}

void AddRect(std::vector<float>& out, float u0, float v0, float u1, float v1) {
    out.insert(out.end(), {u0, v0, u1, v0, u1, v1, u0, v0, u1, v1, u0, v1});
}

}  // namespace

void BuildFogCells(const std::vector<uint8_t>& pixels, int width, int height, float solidMargin,
                   FogCells* cells) {
    cells->corners.clear();
    cells->solidVertices = cells->rimVertices = cells->edgeVertices = 0;
    cells->opaqueBefore.clear();
    // With a size of 0 AllOpaque refuses every query, so the early return below leaves no stale
    // answers.
    cells->width = cells->height = 0;
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height * 4) return;
    // The shader drops a pixel below 1 % fog; 3 of 255 is the first byte above that.
    constexpr int kSomeFog = 3;
    std::vector<Cell>& kinds = cells->kinds;
    kinds.assign(static_cast<size_t>(width) * height, Cell::Clear);
    auto at = [&](int x, int y) -> Cell& { return kinds[static_cast<size_t>(y) * width + x]; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int least = 0, most = 0;
            Reach(pixels, width, height, x, y, &least, &most);
            if (most < kSomeFog) continue;
            const float u0 = static_cast<float>(x) / width, u1 = static_cast<float>(x + 1) / width;
            const float v0 = static_cast<float>(y) / height, v1 = static_cast<float>(y + 1) / height;
            // The texel's whole rectangle must clear the margin: with 10 columns and a margin of
            // 0.15, only columns 2 to 7 can be solid.
            const bool inside = std::min({u0, v0, 1.0f - u1, 1.0f - v1}) >= solidMargin;
            at(x, y) = least == 255 && inside ? Cell::Solid : Cell::Edge;
        }
    // A solid texel with anything else beside it is rim.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (at(x, y) != Cell::Solid) continue;
            bool rim = false;
            for (int dy = -1; dy <= 1 && !rim; ++dy)
                for (int dx = -1; dx <= 1 && !rim; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // Rim counts as solid here because the marks are made in place; otherwise one
                    // marked texel would turn the next and the rim would spread inwards.
                    // Neighbours off the texture do not make a rim.
                    rim = nx >= 0 && nx < width && ny >= 0 && ny < height && at(nx, ny) != Cell::Solid &&
                          at(nx, ny) != Cell::Rim;
                }
            if (rim) at(x, y) = Cell::Rim;
        }
    // A summed-area table of the opaque texels.
    cells->width = width;
    cells->height = height;
    // The extra row and column stay 0, so the sums need no border case.
    cells->opaqueBefore.assign(static_cast<size_t>(width + 1) * (height + 1), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Cell k = at(x, y);
            const auto corner = [&](int cx, int cy) -> int& {
                return cells->opaqueBefore[static_cast<size_t>(cy) * (width + 1) + cx];
            };
            // The two neighbouring sums both hold the block at (x, y), so it is taken off once;
            // both must be final already, hence the ascending loops.
            corner(x + 1, y + 1) = corner(x, y + 1) + corner(x + 1, y) - corner(x, y) +
                                   (k == Cell::Solid || k == Cell::Rim ? 1 : 0);
        }
    // Runs of one kind along a row become one rectangle: solid, rim, edge.
    for (Cell kind : {Cell::Solid, Cell::Rim, Cell::Edge}) {
        const size_t before = cells->corners.size();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width;) {
                if (at(x, y) != kind) {
                    ++x;
                    continue;
                }
                int end = x + 1;
                while (end < width && at(end, y) == kind) ++end;
                AddRect(cells->corners, static_cast<float>(x) / width, static_cast<float>(y) / height,
                        static_cast<float>(end) / width, static_cast<float>(y + 1) / height);
                x = end;
            }
        // Two floats make a vertex. With 2 solid rectangles and 1 rim one, solidVertices ends at
        // 18, rimVertices is 6 and the edge starts at vertex 18.
        const int vertices = static_cast<int>((cells->corners.size() - before) / 2);
        if (kind == Cell::Edge) {
            cells->edgeVertices = vertices;
        } else {
            cells->solidVertices += vertices;
            if (kind == Cell::Rim) cells->rimVertices = vertices;
        }
    }
}

bool FogCells::AllOpaque(int x0, int y0, int x1, int y1) const {
    if (x0 < 0 || y0 < 0 || x1 >= width || y1 >= height || x0 > x1 || y0 > y1) return false;
    const auto corner = [&](int cx, int cy) {
        return opaqueBefore[static_cast<size_t>(cy) * (width + 1) + cx];
    };
    // With columns 0 to 2 of row 0 opaque, asking for columns 1 to 2 gives 3 - 1 - 0 + 0 = 2, the
    // full area, so true.
    const int opaque = corner(x1 + 1, y1 + 1) - corner(x0, y1 + 1) - corner(x1 + 1, y0) + corner(x0, y0);
    return opaque == (x1 - x0 + 1) * (y1 - y0 + 1);
}

}  // namespace dw
