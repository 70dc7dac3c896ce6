// The fog of war: which pixels clear around unlocked maps' centres, at the texture's edge,
// on a first visit and behind a raft.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "engine/fog_texture.h"
#include "game/board/cell_components.h"
#include "game/fog/for_or_war.h"
#include "world_fixture.h"

namespace dw::testing {
namespace {

using Pixel = std::pair<int, int>;

// Compares whole sets of cleared pixels instead of probing single ones, so a test fails on a pixel
// too many as well as on one too few.
class FogTest : public WorldFixture {
  protected:
    FogTexture* Fog() { return FogTexture::Get(); }
    // Every transparent pixel of the texture.
    std::set<Pixel> Cleared() {
        std::set<Pixel> out;
        for (int y = 0; y < Fog()->height(); ++y)
            for (int x = 0; x < Fog()->width(); ++x)
                if (Fog()->GetPixel(x, y).w == 0.0f) out.insert({x, y});
        return out;
    }
    // The pixel under a world point, worked out from the rectangle the renderer draws.
    Pixel PixelUnder(const Vec3& p) {
        // World z runs along the texture's y. The result is rounded to the nearest pixel and not
        // clamped, so a point on the far border gives the width or height itself, one past the
        // last index.
        const Vec2 min = Fog()->worldMin(), max = Fog()->worldMax();
        return {static_cast<int>(std::nearbyint((p.x - min.x) / (max.x - min.x) * Fog()->width())),
                static_cast<int>(std::nearbyint((p.z - min.y) / (max.y - min.y) * Fog()->height()))};
    }
    // Offsets count from the pixel c and are inclusive at both ends: (-3, 2, -2, 2) gives 6 × 5 =
    // 30 pixels. Nothing is clipped here, so a case at the edge must pass offsets already cut to
    // the texture.
    static std::set<Pixel> Rect(Pixel c, int left, int right, int down, int up) {
        std::set<Pixel> out;
        for (int y = c.second + down; y <= c.second + up; ++y)
            for (int x = c.first + left; x <= c.first + right; ++x) out.insert({x, y});
        return out;
    }
    static std::vector<std::string> Ground(int rows, int cols) {
        return std::vector<std::string>(rows, std::string(cols, '.'));
    }
};

TEST_F(FogTest, AnUnlockedMapClearsARectangleSizedByItsCentreCell) {
    // Half of 20 rows and 16 columns is the centre cell (10, 8). The expected size is half of each
    // index plus one: 10 / 2 + 1 = 6 pixels across and 8 / 2 + 1 = 5 up.
    Build({Level("Wide", Ground(20, 16))}, {"Wide", 0, 0});
    EXPECT_EQ(Fog()->width(), 100);
    EXPECT_EQ(Fog()->height(), 100);
    EXPECT_EQ(Fog()->GetPixel(0, 0), Color(1.0f));  // the rest is white fog
    // Centre tile (10, 8): a 6 × 5 rectangle, columns −3..2 and rows −2..2 around its pixel.
    const Pixel c = PixelUnder(CellNode("Wide", 10, 8)->position());
    EXPECT_EQ(Cleared(), Rect(c, -3, 2, -2, 2));
}

TEST_F(FogTest, ARectangleAtTheTexturesEdgeIsClipped) {
    Build({Level("Isle", Ground(3, 3))}, {"Isle", 0, 0});
    ForOrWar* fog = gm->forOrWar;
    ASSERT_NE(fog, nullptr);
    fog->InitializeTheFog();
    const Vec2 min = Fog()->worldMin(), max = Fog()->worldMax();
    // The far border lies at pixel 100 while the last index is 99. Of the columns 97..102 and rows
    // 98..102 asked for there, 97..99 and 98..99 remain, which gives the offsets -3..-1 and
    // -2..-1.
    struct Case {
        Vec3 at;
        std::set<Pixel> cleared;
    };
    // ClearFog(…, 10, 8) asks for 6 × 5 pixels: columns −3..2, rows −2..2.
    const Case cases[] = {
        {{min.x, 0, min.y}, Rect({0, 0}, 0, 2, 0, 2)},
        {{max.x, 0, max.y}, Rect({100, 100}, -3, -1, -2, -1)},
        {{min.x, 0, max.y}, Rect({0, 100}, 0, 2, -2, -1)},
    };
    for (const Case& k : cases) {
        // Without a fresh fog, pixels cleared by the case before would still be in the set.
        fog->InitializeTheFog();
        Node* model = World::Get().CreateRoot("Model");
        model->SetPosition(k.at);
        fog->ClearFog(model, 10, 8);
        EXPECT_EQ(Cleared(), k.cleared) << k.at.x << ", " << k.at.z;
        EXPECT_EQ(fog->beEliminatedShapeSize, IntPair(6, 5));
    }
}

TEST_F(FogTest, StartClearsOnlyUnlockedMapsAndAFirstVisitClearsItsOwn) {
    LevelAsset home = Level("Home", Ground(6, 6));
    LevelAsset far = Level("Far", Ground(6, 6), Vec3(40, 0, 0), false);
    far.allFloor[1].nowRow[1] = Cell('p');
    Build({home, far}, {"Home", 0, 0});
    const Pixel homePixel = PixelUnder(CellNode("Home", 3, 3)->position());
    const Pixel farPixel = PixelUnder(CellNode("Far", 3, 3)->position());
    // (3 / 2 + 1, 3 / 2 + 1) = 2 × 2 pixels.
    EXPECT_EQ(Cleared(), Rect(homePixel, -1, 0, -1, 0));
    EXPECT_TRUE(gm->allTransmits.empty());

    // Setting the current map by hand replaces the crossing. The call then unlocks that map,
    // clears its rectangle and adds its pad to the list.
    pm->nowMap = Map("Far");
    pm->ClearForOrWar();
    EXPECT_TRUE(Map("Far")->nowLevelData->levelIsUnlock);
    std::set<Pixel> both = Rect(homePixel, -1, 0, -1, 0);
    both.merge(Rect(farPixel, -1, 0, -1, 0));
    EXPECT_EQ(Cleared(), both);
    ASSERT_EQ(gm->allTransmits.size(), 1u);
    EXPECT_EQ(gm->allTransmits[0], CellNode("Far", 1, 1)->GetChild(0));

    // A new start: the fog is whole again but for the maps unlocked in the level list.
    std::vector<LevelAsset> again{home, far};
    again[1].levelIsUnlock = true;
    Restart(again, {"Home", 0, 0});
    EXPECT_EQ(Cleared(), both);
}

TEST_F(FogTest, RidingARaftClearsATrailThatStopsOnLeaving) {
    Build({Level("Isle", Ground(3, 3))}, {"Isle", 0, 0});
    // Covers again what the start cleared for this map, so that the set holds nothing but the
    // raft's trail.
    gm->forOrWar->InitializeTheFog();
    pm->node()->SetPosition({0, 0.5f, 0});
    pm->isRaft = true;
    Frames(1);
    const Pixel a = PixelUnder(pm->node()->position());
    EXPECT_EQ(Cleared(), Rect(a, -2, 2, -2, 1));  // 5 × 4 around the player
    EXPECT_EQ(gm->forOrWar->beEliminatedShapeSize, IntPair(5, 4));

    // The jump happens between two frames, so nothing is cleared on the way: the trail is the
    // union of the rectangles at positions a frame has seen.
    pm->node()->SetPosition({12, 0.5f, 0});
    Frames(1);
    const Pixel b = PixelUnder(pm->node()->position());
    std::set<Pixel> trail = Rect(a, -2, 2, -2, 1);
    trail.merge(Rect(b, -2, 2, -2, 1));
    EXPECT_EQ(Cleared(), trail);

    pm->isRaft = false;
    pm->node()->SetPosition({30, 0.5f, 30});
    Frames(3);
    EXPECT_EQ(Cleared(), trail);
}

}  // namespace
}  // namespace dw::testing
