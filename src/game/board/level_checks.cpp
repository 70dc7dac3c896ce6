/*
 * Screens a level in two passes: the first rejects a grid or position that cannot be built, the
 * second overwrites values outside their ranges. The shape pass leaves the level unchanged and
 * measures columns on row 0 alone; the repair pass then brings the other rows to that length.
 * AcceptLevel runs them in this order, so rows are resized to a length already bounded by
 * kMaxGridSide.
 */
#include "game/board/level_checks.h"

#include <cmath>

#include "engine/log.h"

namespace dw {

namespace {

bool InRange(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

// The enum is stored as an int, so a file can yield a number with no enumerator. The test relies
// on unbroken numbering from Water to Transmit: a type added after Transmit must become the new
// upper bound, or the repair would replace it.
bool ValidFloorType(FloorType t) {
    return InRange(static_cast<int>(t), static_cast<int>(FloorType::Water),
                   static_cast<int>(FloorType::Transmit));
}

bool ValidArticle(ArticleType t) {
    return InRange(static_cast<int>(t), static_cast<int>(ArticleType::Coin),
                   static_cast<int>(ArticleType::BearToy));
}

bool ValidFragment(DreamFragmentType t) {
    return InRange(static_cast<int>(t), static_cast<int>(DreamFragmentType::Horse),
                   static_cast<int>(DreamFragmentType::Bread));
}

bool Placeable(float v) {
    return std::isfinite(v) && std::fabs(v) <= kMaxMapOffset;
}

// Counts the repairs of one kind and reports them once per map.
struct Repairs {
    // Held by reference, so the name must outlive this object.
    const std::string& map;
    int total = 0;

    void Report(int count, const std::string& what) {
        if (count == 0) return;
        total += count;
        Log::Warning("Map '" + map + "': " + std::to_string(count) + " " + what);
    }
};

}  // namespace

bool LevelShapeIsBuildable(const LevelData& level, std::string* why) {
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    const size_t rows = level.allFloor.size();
    // The row count is tested first because allFloor[0] does not exist in an empty grid.
    if (rows == 0 || level.allFloor[0].nowRow.empty()) return fail("it has no cells");
    const size_t cols = level.allFloor[0].nowRow.size();
    if (rows > kMaxGridSide || cols > kMaxGridSide)
        return fail("its grid of " + std::to_string(rows) + " x " + std::to_string(cols) +
                    " cells is larger than " + std::to_string(kMaxGridSide) + " x " +
                    std::to_string(kMaxGridSide));
    const Vec3& p = level.defaultPosition;
    if (!Placeable(p.x) || !Placeable(p.y) || !Placeable(p.z))
        return fail("its position lies more than " + std::to_string(static_cast<int>(kMaxMapOffset)) +
                    " units from the world's origin");
    return true;
}

int RepairLevelValues(LevelData& level, const std::string& name) {
    Repairs repairs{name};
    const size_t cols = level.allFloor.empty() ? 0 : level.allFloor[0].nowRow.size();
    int resized = 0;
    for (auto& row : level.allFloor)
        if (row.nowRow.size() != cols) {
            ++resized;
            // Added cells are default ones: style 0 and water. With 14 cells in row 0, a row of 12
            // gains two and a row of 16 loses its last two; either way it counts as one repair.
            row.nowRow.resize(cols);
        }
    repairs.Report(resized, "rows of another length than row 0 cut or filled with water");

    if (level.mapType != MapType::Default && level.mapType != MapType::Totem) {
        level.mapType = MapType::Default;
        repairs.Report(1, "unknown map style read as the default one");
    }
    int types = 0, items = 0, counts = 0;
    for (auto& row : level.allFloor)
        for (CreateFloorInfo& c : row.nowRow) {
            // The default type is settled before the live one, which falls back on it. A cell with
            // style 3, default type 99 and live type -1 becomes Normal in both fields and adds 2
            // to types.
            if (!ValidFloorType(c.defaultFloorType)) {
                c.defaultFloorType = c.floorStyle != 0 ? FloorType::Normal : FloorType::Water;
                ++types;
            }
            if (!ValidFloorType(c.floorType)) {
                c.floorType = c.defaultFloorType;
                ++types;
            }
            if (!ValidArticle(c.articleInfo.id)) {
                c.articleInfo.id = ArticleType::Coin;
                ++items;
            }
            if (!ValidFragment(c.fragmentInfo.type)) {
                c.fragmentInfo.type = DreamFragmentType::Horse;
                ++items;
            }
            if (c.articleInfo.quantity < 0) {
                c.articleInfo.quantity = 0;
                ++counts;
            }
        }
    repairs.Report(types, "unknown floor types read as plain ground or water");
    repairs.Report(items, "unknown item or fragment kinds read as coins or the first story's");
    repairs.Report(counts, "negative item counts read as 0");
    return repairs.total;
}

// A rejected level keeps its values. The number of repairs is dropped here, so it shows only in
// the log.
bool AcceptLevel(LevelData& level, const std::string& name, std::string* why) {
    if (!LevelShapeIsBuildable(level, why)) return false;
    RepairLevelValues(level, name);
    return true;
}

}  // namespace dw
