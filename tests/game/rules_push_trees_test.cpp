// Pushing trees and standing trunks over: where they land, the cells and saves they leave,
// the fall's timing, the effects, and undo of every kind of push.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/save_writer.h"
#include "engine/tween/tweens.h"
#include "game/board/cell_components.h"
#include "game/persistence/config.h"
#include "game/screens/audio_manager.h"
#include "game/undo/command_manager.h"
#include "world_fixture.h"

namespace dw::testing {
namespace {

// The angle between two rotations, in degrees.
float AngleBetween(const Quat& a, const Quat& b) {
    // A quaternion and its negation are the same rotation, so the sign of the dot product is
    // dropped: a dot of -1 gives 0 degrees, not 360. The cap at 1 keeps a rounding overshoot out
    // of acos, which would return NaN and spoil every comparison made with the result.
    const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
    return glm::degrees(2.0f * std::acos(d));
}

// The fixture's grid characters, plus two upright trunks that only play makes: 'S' a trunk
// standing on open ground where its tree was, 'U' a trunk standing on its own stump.
LevelAsset Isle(const std::vector<std::string>& rows, MapType type = MapType::Default) {
    // The level builder is handed 't' in place of both extra characters, while the untouched rows
    // are kept to find those cells again below.
    std::vector<std::string> plain = rows;
    for (auto& r : plain)
        for (char& c : r)
            if (c == 'S' || c == 'U') c = 't';
    LevelAsset level = Level("Isle", plain, Vec3(0.0f), true, type);
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = 0; j < rows[i].size(); ++j) {
            // Only the floor type is replaced, so the cell keeps whatever else the builder gave it
            // as a small tree. That is why the landing cases expect a default type of SmallTree on
            // cells where an 'S' trunk stood.
            CreateFloorInfo& c = level.allFloor[i].nowRow[j];
            if (rows[i][j] == 'S') c.floorType = FloorType::StandTrunk;
            if (rows[i][j] == 'U') c.floorType = FloorType::StandStumpTrunk;
        }
    return level;
}

// Everything a push may change on one tree: its pivot and pieces (parent and pose) and its
// leaves.
struct TreePose {
    // Compared by address, so a pivot that was hung under another tree and not brought back is
    // noticed even if its local pose matches.
    Node* axisParent;
    Vec3 axisPos;
    Quat axisRot;
    // Local position and rotation of each child of the pivot, in child order; the comparison goes
    // by index, so a change in the order of the children counts as a difference too.
    std::vector<std::pair<Vec3, Quat>> pieces;
    bool foliage;
};

class PushTreesTest : public WorldFixture {
  protected:
    // The base fixture is set up first, then the play counts are cleared, so a test can expect
    // exact counts without allowing for sounds played earlier.
    void SetUp() override {
        WorldFixture::SetUp();
        Audio::ResetCounts();
    }

    // Builds a world of one level named "Isle" with the player at the given row and column. The
    // map pointer is looked up after the build because it belongs to the world just made.
    void BuildIsle(const std::vector<std::string>& rows, int row, int col, MapType type = MapType::Default) {
        Build({Isle(rows, type)}, {"Isle", row, col});
        map = Map("Isle");
        GiveModel();
    }
    // The tree that grew on a cell (its root node stays there, fallen or not).
    Node* Tree(int i, int j) {
        // Relies on the tree being the first child of its cell's node. A missing cell node gives
        // null, but the two helpers below use the result unchecked, so they may be called only for
        // cells that hold a tree.
        Node* cell = CellNode("Isle", i, j);
        return cell ? cell->GetChild(0) : nullptr;
    }
    Node* Axis(int i, int j) { return Tree(i, j)->FindChild("CentralAxis"); }
    Node* Foliage(int i, int j) { return Tree(i, j)->FindChild("shuye"); }

    // Takes a snapshot keyed by each tree's root node, which stays in its cell when the trunk
    // falls. It reads through the pivot without a check, so it has to run while every pivot is
    // still under its own tree, not after a raft has been joined.
    std::map<Node*, TreePose> Poses() {
        std::map<Node*, TreePose> poses;
        for (int i = 0; i < map->x; ++i)
            for (int j = 0; j < map->y; ++j) {
                // The default type is tested, not the current one: a felled tree's cell reads
                // Stump but its default type is still SmallTree or BigTree, so fallen trees are in
                // the snapshot as well as upright ones.
                if (!IsTreeType(map->At(i, j).DefaultType) || !Tree(i, j)) continue;
                Node* axis = Axis(i, j);
                TreePose p{axis->parent(),
                           axis->localPosition(),
                           axis->localRotation(),
                           {},
                           Foliage(i, j)->activeSelf()};
                for (auto& piece : axis->children())
                    p.pieces.emplace_back(piece->localPosition(), piece->localRotation());
                poses[Tree(i, j)] = p;
            }
        return poses;
    }
    // Checks the live trees against a snapshot from Poses. Angles get a tolerance of 0.05 degrees,
    // since a pose reached through tweens need not match to the last bit, while parents, child
    // counts and leaves must match exactly.
    void ExpectPoses(const std::map<Node*, TreePose>& before) {
        for (const auto& [tree, p] : before) {
            SCOPED_TRACE(tree->name());
            Node* axis = tree->FindChild("CentralAxis");
            if (!axis) {  // the pivot moved under another tree
                ADD_FAILURE() << "pivot is not under its tree";
                continue;
            }
            EXPECT_EQ(axis->parent(), p.axisParent);
            ExpectVec(axis->localPosition(), p.axisPos);
            EXPECT_LT(AngleBetween(axis->localRotation(), p.axisRot), 0.05f);
            // Guards the indexing below: with a different number of children, p.pieces[k] could
            // run past its end. A failure here leaves this helper at once, so the remaining trees
            // are not compared.
            ASSERT_EQ(axis->childCount(), static_cast<int>(p.pieces.size()));
            for (int k = 0; k < axis->childCount(); ++k) {
                ExpectVec(axis->GetChild(k)->localPosition(), p.pieces[k].first);
                EXPECT_LT(AngleBetween(axis->GetChild(k)->localRotation(), p.pieces[k].second), 0.05f);
            }
            EXPECT_EQ(tree->FindChild("shuye")->activeSelf(), p.foliage);
        }
    }
    // Each snapshot cell carries its own coordinates and is matched with the live cell through
    // them, so the order of the vector does not matter. Targets are compared as node addresses.
    void ExpectCells(const std::vector<FloorInfo>& before) {
        for (const FloorInfo& b : before) {
            const FloorInfo& now = map->At(b.X, b.Y);
            SCOPED_TRACE("cell " + std::to_string(b.X) + "," + std::to_string(b.Y));
            EXPECT_EQ(now.Type, b.Type);
            EXPECT_EQ(now.DefaultType, b.DefaultType);
            EXPECT_EQ(now.Target, b.Target);
            EXPECT_EQ(now.DefaultTarget, b.DefaultTarget);
        }
    }
    LevelData Saved() {
        LevelData saved;
        Config::LoadLevelData(saved, "Isle");
        return saved;
    }

    // Belongs to the current world; a test that restarts has to look it up again before using it.
    MapController* map = nullptr;
};

// One cell as a push leaves it. `tree` names the cell whose tree now lies on it (the cell's
// Target); `defaultTree` the same for its DefaultTarget.
struct CellAfter {
    int i, j;
    FloorType type;
    FloorType defaultType;
    // Empty means the cell's Target must be null after the push, not that it is left unchecked.
    std::optional<std::pair<int, int>> tree;
    // Empty here means that DefaultTarget must stay as it was, unlike an empty `tree`. Of the
    // landings listed, those in water set it, because there the trunk becomes the cell's default
    // content too.
    std::optional<std::pair<int, int>> defaultTree = std::nullopt;
};

// One push and its full outcome. An empty `after` describes a push that changes no cell.
struct PushCase {
    const char* name;
    std::vector<std::string> rows;
    int row, col;  // where the player stands and pushes from
    PlayerDirection direction;
    std::vector<CellAfter> after;  // cells a push changes; every other cell stays as it was
    // Undo records the push must leave. A blocked tree that tips and swings back still counts as
    // 1, although no cell changes; 0 is for pushes that are neither recorded nor saved, such as
    // one towards a teleport pad.
    size_t records;
};

using FT = FloorType;
using PD = PlayerDirection;

// Rows are indexed from the top of the text, yet Top raises the row index and Down lowers it: in
// TreeTopIntoWater the player in row 0 pushes the tree in row 1 into the water of row 2. A small
// tree fills one cell beyond its own and a big one two, so a big tree with a single free cell
// ahead is blocked. When a tree knocks a standing trunk on, each trunk moves one cell and is named
// by the cell it grew on: with ".tSS.." the cells 2, 3 and 4 end up holding the trees of 1, 2 and
// 3.
const std::vector<PushCase>& PushCases() {
    static const std::vector<PushCase> cases = {
        {"TreeOntoGround",
         {"....", ".t..", "...."},
         1,
         0,
         PD::Right,
         {{1, 1, FT::Stump, FT::SmallTree, {{1, 1}}}, {1, 2, FT::HorizontalSmallTrunk, FT::Normal, {{1, 1}}}},
         1},
        {"TreeOntoKey",
         {"....", ".tk.", "...."},
         1,
         0,
         PD::Right,
         {{1, 1, FT::Stump, FT::SmallTree, {{1, 1}}}, {1, 2, FT::HorizontalSmallTrunk, FT::Normal, {{1, 1}}}},
         1},
        {"TreeOntoFragment",
         {"....", ".tf.", "...."},
         1,
         0,
         PD::Right,
         {{1, 1, FT::Stump, FT::SmallTree, {{1, 1}}}, {1, 2, FT::HorizontalSmallTrunk, FT::Normal, {{1, 1}}}},
         1},
        {"TreeIntoWater",
         {"....", ".t~.", "...."},
         1,
         0,
         PD::Right,
         {{1, 1, FT::Stump, FT::SmallTree, {{1, 1}}},
          {1, 2, FT::HorizontalWaterTrunk, FT::HorizontalWaterTrunk, {{1, 1}}, {{1, 1}}}},
         1},
        {"TreeTopIntoWater",
         {"...", ".t.", ".~."},
         0,
         1,
         PD::Top,
         {{1, 1, FT::Stump, FT::SmallTree, {{1, 1}}},
          {2, 1, FT::VerticalWaterTrunk, FT::VerticalWaterTrunk, {{1, 1}}, {{1, 1}}}},
         1},
        {"TreeOntoStump",
         {"....", ".ts.", "...."},
         1,
         0,
         PD::Right,
         {{1, 1, FT::Stump, FT::SmallTree, {{1, 1}}}, {1, 2, FT::HorizontalStumpTrunk, FT::Stump, {{1, 1}}}},
         1},
        {"TreeDownOntoStump",
         {".s.", ".t.", "..."},
         2,
         1,
         PD::Down,
         {{1, 1, FT::Stump, FT::SmallTree, {{1, 1}}}, {0, 1, FT::VerticalStumpTrunk, FT::Stump, {{1, 1}}}},
         1},
        {"TreeAgainstRock", {"....", ".t#.", "...."}, 1, 0, PD::Right, {}, 1},
        {"TreeAgainstTree", {"....", ".tt.", "...."}, 1, 0, PD::Right, {}, 1},
        {"TreeAgainstBigTree", {"....", ".tT.", "...."}, 1, 0, PD::Right, {}, 1},
        {"TreeAgainstClosedBox", {"....", ".tb.", "...."}, 1, 0, PD::Right, {}, 1},
        {"TreeAgainstOpenedBox", {"....", ".tB.", "...."}, 1, 0, PD::Right, {}, 1},
        {"TreeAgainstTheMapsEdge", {"..", ".t", ".."}, 1, 0, PD::Right, {}, 1},
        {"TreeOntoTeleportPad", {"....", ".tp.", "...."}, 1, 0, PD::Right, {}, 0},
        {"TreeOntoStandingStumpTrunk", {"....", ".tU.", "...."}, 1, 0, PD::Right, {}, 0},
        {"StandTrunkOntoGround",
         {"....", ".S..", "...."},
         1,
         0,
         PD::Right,
         {{1, 1, FT::Normal, FT::SmallTree, {{1, 1}}},
          {1, 2, FT::HorizontalSmallTrunk, FT::Normal, {{1, 1}}}},
         1},
        {"StandStumpTrunkOntoGround",
         {"....", ".U..", "...."},
         1,
         0,
         PD::Right,
         {{1, 1, FT::Stump, FT::SmallTree, {{1, 1}}}, {1, 2, FT::HorizontalSmallTrunk, FT::Normal, {{1, 1}}}},
         1},
        {"BigTreeLeftOntoGround",
         {"....", "..T.", "...."},
         1,
         3,
         PD::Left,
         {{1, 2, FT::Stump, FT::BigTree, {{1, 2}}},
          {1, 1, FT::HorizontalBigTrunk, FT::Normal, {{1, 2}}},
          {1, 0, FT::HorizontalBigTrunk, FT::Normal, {{1, 2}}}},
         1},
        {"BigTreeTopIntoWater",
         {"...", ".T.", ".~.", ".~."},
         0,
         1,
         PD::Top,
         {{1, 1, FT::Stump, FT::BigTree, {{1, 1}}},
          {2, 1, FT::VerticalWaterTrunk, FT::VerticalWaterTrunk, {{1, 1}}, {{1, 1}}},
          {3, 1, FT::VerticalWaterTrunk, FT::VerticalWaterTrunk, {{1, 1}}, {{1, 1}}}},
         1},
        {"BigTreeCrownPastTheMapsEdge", {"...", ".T.", ".~."}, 0, 1, PD::Top, {}, 1},
        {"BigTreeAgainstRock", {".....", "..T#.", "....."}, 1, 1, PD::Right, {}, 1},
        {"TreeKnocksStandTrunkOntoGround",
         {".....", ".tS..", "....."},
         1,
         0,
         PD::Right,
         {{1, 1, FT::Stump, FT::SmallTree, {{1, 1}}},
          {1, 2, FT::HorizontalSmallTrunk, FT::SmallTree, {{1, 1}}},
          {1, 3, FT::HorizontalSmallTrunk, FT::Normal, {{1, 2}}}},
         1},
        {"TreeKnocksStandTrunkIntoWater",
         {".....", ".tS~.", "....."},
         1,
         0,
         PD::Right,
         {{1, 1, FT::Stump, FT::SmallTree, {{1, 1}}},
          {1, 2, FT::HorizontalSmallTrunk, FT::SmallTree, {{1, 1}}},
          {1, 3, FT::HorizontalWaterTrunk, FT::HorizontalWaterTrunk, {{1, 2}}, {{1, 2}}}},
         1},
        {"TreeKnocksTwoStandTrunks",
         {"......", ".tSS..", "......"},
         1,
         0,
         PD::Right,
         {{1, 1, FT::Stump, FT::SmallTree, {{1, 1}}},
          {1, 2, FT::HorizontalSmallTrunk, FT::SmallTree, {{1, 1}}},
          {1, 3, FT::HorizontalSmallTrunk, FT::SmallTree, {{1, 2}}},
          {1, 4, FT::HorizontalSmallTrunk, FT::Normal, {{1, 3}}}},
         1},
        {"TreeKnocksStandTrunkOntoStump",
         {".....", ".tSs.", "....."},
         1,
         0,
         PD::Right,
         {{1, 1, FT::Stump, FT::SmallTree, {{1, 1}}},
          {1, 2, FT::HorizontalSmallTrunk, FT::SmallTree, {{1, 1}}},
          {1, 3, FT::HorizontalStumpTrunk, FT::Stump, {{1, 2}}}},
         1},
        {"StandTrunkThatCannotFallStopsTheTree", {".....", ".tS#.", "....."}, 1, 0, PD::Right, {}, 1},
        {"StandTrunkAtTheMapsEdgeStopsTheTree", {"...", ".tS", "..."}, 1, 0, PD::Right, {}, 1},
        {"BigTreeAgainstStandTrunk", {".....", ".TS..", "....."}, 1, 0, PD::Right, {}, 1},
    };
    return cases;
}

class PushOutcomeTest : public PushTreesTest, public ::testing::WithParamInterface<PushCase> {};

// Runs each case through its whole life: the cells right after the push, the save once the fall is
// over, then one undo and the save that follows it. The snapshots must be taken before the push,
// as they serve both as the base of the expected result and as the state undo has to restore.
TEST_P(PushOutcomeTest, CellsSavesRecordAndUndo) {
    const PushCase& c = GetParam();
    BuildIsle(c.rows, c.row, c.col);
    const std::vector<FloorInfo> before = map->map;
    const auto poses = Poses();
    const Vec3 playerPos = pm->node()->localPosition();

    pm->RoleMove(c.direction);

    EXPECT_EQ(Records(), c.records);
    EXPECT_EQ(State(), "Chop");
    // The player pushes from where they stand and does not step into the cell the tree leaves.
    EXPECT_EQ(pm->nowX, c.row);
    EXPECT_EQ(pm->nowY, c.col);
    // The cells change at once; every cell not listed stays as it was.
    std::vector<FloorInfo> expected = before;
    for (const CellAfter& a : c.after) {
        // Cells are stored row by row and map->y is the number of columns: on a map four columns
        // wide, cell (1,2) is at 1 * 4 + 2 = 6.
        FloorInfo& e = expected[a.i * map->y + a.j];
        e.Type = a.type;
        e.DefaultType = a.defaultType;
        // Target is always overwritten, with null when no tree is named, whereas DefaultTarget is
        // touched only when the case gives one.
        e.Target = a.tree ? Tree(a.tree->first, a.tree->second) : nullptr;
        if (a.defaultTree) e.DefaultTarget = Tree(a.defaultTree->first, a.defaultTree->second);
    }
    ExpectCells(expected);
    // The object in front of the player has lost its leaves, fallen or not.
    const int ti = c.row + (c.direction == PD::Top ? 1 : c.direction == PD::Down ? -1 : 0);
    // Together with the row above this is the cell next to the player in the push direction: Left
    // from (1,3) gives (1,2).
    const int tj = c.col + (c.direction == PD::Right ? 1 : c.direction == PD::Left ? -1 : 0);
    EXPECT_FALSE(Foliage(ti, tj)->activeSelf());

    Frames(75);  // past the last save
    ExpectVec(pm->node()->localPosition(), playerPos);
    // Nothing was recorded, so there is nothing to undo and the rest of the test does not apply.
    // The check comes after the wait so that a delayed save would have had its time to appear.
    if (c.records == 0) {
        EXPECT_FALSE(Files::Exists(dataDir + "/level_SaveData/Isle.text"))
            << "a push that moves nothing saves nothing";
        return;
    }
    const LevelData saved = Saved();
    ASSERT_EQ(saved.allFloor.size(), c.rows.size());
    for (const FloorInfo& e : expected) {
        const CreateFloorInfo& s = saved.allFloor[e.X].nowRow[e.Y];
        SCOPED_TRACE("saved cell " + std::to_string(e.X) + "," + std::to_string(e.Y));
        EXPECT_EQ(s.floorType, e.Type);
    }
    // A saved trunk must name its level and the cell it grew on, since it no longer lies there.
    // Both halves of a big tree name the same home: for the tree of (1,2) pushed Left, cells (1,1)
    // and (1,0) each save 1 and 2.
    for (const CellAfter& a : c.after)
        if (IsLogType(a.type) && a.tree) {
            const CreateFloorInfo& s = saved.allFloor[a.i].nowRow[a.j];
            EXPECT_TRUE(s.isOtherTrunk);
            EXPECT_EQ(s.trunkInfoLevel, "Isle");
            EXPECT_EQ(s.trunkInfoX, a.tree->first);
            EXPECT_EQ(s.trunkInfoY, a.tree->second);
        }

    Undo();
    EXPECT_EQ(Records(), 0u) << "one undo takes the whole push back";
    // An item the tree fell on stays taken.
    std::vector<FloorInfo> undone = before;
    // The expected cells are adjusted instead of the snapshot: a key or fragment cell comes back
    // as plain ground with no target, in both its current and its default type. DefaultTarget
    // keeps its snapshot value.
    for (FloorInfo& b : undone)
        if (b.Type == FT::Article || b.Type == FT::DreamFragment) {
            b.Type = b.DefaultType = FT::Normal;
            b.Target = nullptr;
        }
    ExpectCells(undone);
    ExpectPoses(poses);
    EXPECT_EQ(pm->nowX, c.row);
    EXPECT_EQ(pm->nowY, c.col);
    ExpectVec(pm->node()->localPosition(), playerPos);
    // The level is loaded again because the earlier save held the fallen tree; undo must have
    // replaced it, or a later load would bring the push back.
    const LevelData restored = Saved();
    for (const FloorInfo& b : undone) EXPECT_EQ(restored.allFloor[b.X].nowRow[b.Y].floorType, b.Type);
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Landings, PushOutcomeTest, ::testing::ValuesIn(PushCases()),
                         [](const ::testing::TestParamInfo<PushCase>& info) { return info.param.name; });

TEST_F(PushTreesTest, ASmallTreeFallsOnTimeAndBouncesWithDustAndASave) {
    BuildIsle({"....", ".t..", "...."}, 1, 0);
    Node* axis = Axis(1, 1);
    const std::string savePath = dataDir + "/level_SaveData/Isle.text";
    pm->RoleMove(PD::Right);
    // The push effect sits at the leaves at once, under the tree's root.
    Node* burst = Tree(1, 1)->FindChild("PushTree");
    ASSERT_NE(burst, nullptr);
    ExpectVec(burst->localPosition(), Foliage(1, 1)->localPosition());
    EXPECT_EQ(Tree(1, 1)->FindChild("PushTreeTotem"), nullptr);

    // The pose of a tree lying to the right. The turn so far is 90 degrees less the angle still
    // missing: after 0.1 s of a 0.35 s fall, 90 * 0.1 / 0.35 is about 25.7 degrees, with 64.3 left
    // to go.
    const Quat down = QuatFromEuler({0, 0, -90});
    auto turned = [&] { return 90.0f - AngleBetween(axis->localRotation(), down); };
    Frames(6);  // 0.1 s: turning, not sliding yet
    EXPECT_NEAR(turned(), 90.0f * 0.1f / 0.35f, 0.05f);
    ExpectVec(axis->localPosition(), {0, 0, 0});
    Frames(6);  // 0.2 s
    EXPECT_NEAR(turned(), 90.0f * 0.2f / 0.35f, 0.05f);
    // The slide starts 0.1 s into the fall and takes the remaining 0.25 s, so at 0.2 s it has
    // covered 0.1 / 0.25 = 0.4 of the way, which is 0.22 of 0.55.
    ExpectVec(axis->localPosition(), {0.55f * 0.1f / 0.25f, 0, 0});
    EXPECT_EQ(Tree(1, 1)->FindChild("FallFloor"), nullptr);
    // The frame counts add up at 60 a second: 6 + 6 + 9 = 21 frames, or 0.35 s. The bounce then
    // takes 12 frames up and 12 down, which ends it at 0.75 s.
    Frames(9);  // 0.35 s: down, slid, the dust under the pivot's parent
    EXPECT_NEAR(turned(), 90.0f, 0.05f);
    ExpectVec(axis->localPosition(), {0.55f, 0, 0});
    Node* dust = Tree(1, 1)->FindChild("FallFloor");
    ASSERT_NE(dust, nullptr);
    ExpectVec(dust->localPosition(), {0.55f, 0, 0});
    ExpectVec(dust->localScale(), Vec3(0.5f));
    Frames(12);  // 0.55 s: top of the bounce
    ExpectVec(axis->localPosition(), {0.55f, 0.3f, 0});
    Frames(12);  // 0.75 s: back down
    ExpectVec(axis->localPosition(), {0.55f, 0, 0});
    // Flushed before looking, so that a missing file means no save has been asked for yet and not
    // that one is still waiting to be written.
    SaveWriter::Flush();
    EXPECT_FALSE(Files::Exists(savePath));
    Frames(15);  // 1.0 s
    SaveWriter::Flush();
    EXPECT_TRUE(Files::Exists(savePath)) << "the push saves 1 s after it starts";
}

TEST_F(PushTreesTest, AStandingTrunkSlidesRaisedByItsThickness) {
    BuildIsle({"....", ".S..", "...."}, 1, 0);
    Node* axis = Axis(1, 1);
    pm->RoleMove(PD::Right);
    EXPECT_EQ(Tree(1, 1)->FindChild("PushTree"), nullptr) << "only trees burst into leaves";
    // Stops at 0.35 s, when the slide is complete and the bounce has not begun to lift the trunk,
    // so the height measured is the resting offset alone.
    Frames(21);
    ExpectVec(axis->localPosition(), {0.55f, pm->trunkWidth, 0});
}

TEST_F(PushTreesTest, ATreeOntoAStumpRestsAcrossIt) {
    BuildIsle({"....", ".ts.", "...."}, 1, 0);
    Node* axis = Axis(1, 1);
    pm->RoleMove(PD::Right);
    Frames(21);
    // The slide is as long as on open ground; only the height differs, with a further 0.25 on top
    // of the trunk's thickness.
    ExpectVec(axis->localPosition(), {0.55f, pm->trunkWidth + 0.25f, 0});
}

TEST_F(PushTreesTest, ABigTreeSlidesFurtherAndNamesTheCellsOfItsHalves) {
    BuildIsle({"....", "..T.", "...."}, 1, 3);
    Node* axis = Axis(1, 2);
    pm->RoleMove(PD::Left);
    Frames(21);
    // Negative because the push goes Left. The distance is 0.6 where a small tree slides 0.55.
    ExpectVec(axis->localPosition(), {-0.6f, 0, 0});
    auto* down = axis->FindChild("Down")->GetComponent<FloorController>();
    auto* top = axis->FindChild("Top")->GetComponent<FloorController>();
    // The tree stood in column 2, so its lower half comes to lie in column 1, next to the stump,
    // and its upper half in column 0. The pairs are row and column.
    EXPECT_EQ(std::make_pair(down->x, down->y), std::make_pair(1, 1));
    EXPECT_EQ(std::make_pair(top->x, top->y), std::make_pair(1, 0));
}

TEST_F(PushTreesTest, ABlockedTreeTipsThirtyDegreesAndBack) {
    BuildIsle({"..", ".t", ".."}, 1, 0);
    Node* axis = Axis(1, 1);
    pm->RoleMove(PD::Right);
    // The wobble takes 0.3 s, half of it out and half back, so this samples its turning point. The
    // angle alone would not show the side, hence the Euler check: 330 is -30, the same sign as the
    // -90 of a full fall to the right.
    Frames(9);  // 0.15 s: tipped over furthest
    EXPECT_NEAR(AngleBetween(axis->localRotation(), QuatIdentity()), 30.0f, 0.05f);
    EXPECT_NEAR(NormalizeAngle(axis->localEulerAngles().z), 330.0f, 0.05f) << "towards the push";
    Frames(9);  // 0.3 s
    EXPECT_NEAR(AngleBetween(axis->localRotation(), QuatIdentity()), 0.0f, 0.05f);
    ExpectVec(axis->localPosition(), {0, 0, 0});
}

TEST_F(PushTreesTest, ATotemMapBurstsWithTheTotemEffect) {
    BuildIsle({"....", ".t..", "...."}, 1, 0, MapType::Totem);
    pm->RoleMove(PD::Right);
    EXPECT_NE(Tree(1, 1)->FindChild("PushTreeTotem"), nullptr);
    EXPECT_EQ(Tree(1, 1)->FindChild("PushTree"), nullptr);
}

TEST_F(PushTreesTest, APushSoundsAndAFallOntoGroundThuds) {
    // Created before the level is built and the push made, so that it is there when the sounds are
    // asked for.
    CreateAudioManager();
    BuildIsle({"....", ".t..", "...."}, 1, 0);
    pm->RoleMove(PD::Right);
    EXPECT_EQ(Audio::PlayCount("sfx_pushTree"), 1);
    // No frames have run, so the thud is counted when the push is made and not when the trunk
    // reaches the ground.
    EXPECT_EQ(Audio::PlayCount("sfx_fallFloor"), 1);
    EXPECT_EQ(Audio::PlayCount("sfx_fallWater"), 0);
}

TEST_F(PushTreesTest, ATreeFallingOntoAnItemTakesIt) {
    BuildIsle({"....", ".tk.", "...."}, 1, 0);
    // Taken before the push, because afterwards the cell's Target is the fallen tree and the key
    // can no longer be reached through it.
    Node* key = map->At(1, 2).Target;
    ASSERT_NE(key, nullptr);
    pm->RoleMove(PD::Right);
    EXPECT_FALSE(key->activeSelf());
    Frames(75);
    // The default type is what matters here: were it still the key's, the cell would remember an
    // item that has already been taken.
    EXPECT_EQ(Saved().allFloor[1].nowRow[2].defaultFloorType, FT::Normal) << "the key is gone for good";
    Undo();
    EXPECT_EQ(map->At(1, 2).Type, FT::Normal) << "undo stands the tree up but does not give the key back";
    EXPECT_EQ(map->At(1, 1).Type, FT::SmallTree);
}

// A move made while a felled log still bounces brings the fall to its end before the fall's
// save is written: a restart finds the log at rest on the ground, not in the air.
TEST_F(PushTreesTest, AKickDuringTheBounceLeavesTheLogSavedAtRest) {
    // Kept in a variable so that the restart gets the same levels as the first build. The rock at
    // (0,0) is the cell that Down leads to from (1,0), which makes the second move a kick and not
    // a step.
    const std::vector<LevelAsset> levels{Isle({"#...", ".t..", "...."})};
    Build(levels, {"Isle", 1, 0});
    map = Map("Isle");
    GiveModel();
    pm->RoleMove(PD::Right);
    Frames(30);              // halfway up the bounce
    pm->RoleMove(PD::Down);  // into the rock: a kick, which saves nothing of its own
    ASSERT_EQ(State(), "Kick");
    Frames(120);
    // Copied as a world position, because the nodes looked at after the restart are not the ones
    // felled here.
    const Vec3 atRest = Axis(1, 1)->position();
    Restart(levels, {"Isle", 1, 0});
    map = Map("Isle");
    ASSERT_EQ(map->At(1, 2).Type, FT::HorizontalSmallTrunk);
    ExpectVec(Axis(1, 1)->position(), atRest);
}

// A tree in row 2 is felled Down so that its trunk lies (or floats) in row 1; the player walks
// round to (1,0) and pushes the object at (1,1) Right towards it.
class LandOnTrunkTest : public PushTreesTest {
  protected:
    // The felled tree stands at (2, col). The player pushes it from (3, col), then walks along
    // row 3 to column 0 and down to (1, 0).
    void Prepare(std::vector<std::string> rows, int col = 2) {
        // The rows must leave row 3 and cell (2,0) free to walk on, and the cell at (1, col) able
        // to take the trunk.
        BuildIsle(rows, 3, col);
        pm->RoleMove(PD::Down);
        // Lets the fall, its bounce and its save finish before the first step, so none of them
        // overlaps the push under test.
        Frames(75);
        // For col = 2 the route is (3,2), (3,1), (3,0), (2,0), (1,0): as many steps Left as the
        // column number, then two Down.
        std::vector<PD> walk(col, PD::Left);
        walk.insert(walk.end(), {PD::Down, PD::Down});
        for (PD d : walk) {
            pm->RoleMove(d);
            Frames(20);
        }
        ASSERT_EQ(pm->nowX, 1);
        ASSERT_EQ(pm->nowY, 0);
        // Felling the first tree and walking round have left records of their own, so the tests
        // count from this number and not from zero. The snapshots likewise include the trunk
        // already lying in row 1.
        recordsBefore = Records();
        cellsBefore = map->map;
        posesBefore = Poses();
    }
    // Takes back exactly one record, so a test that made a further move after the push has to undo
    // that move first.
    void ExpectUndoneToBefore() {
        Undo();
        EXPECT_EQ(Records(), recordsBefore);
        ExpectCells(cellsBefore);
        ExpectPoses(posesBefore);
        EXPECT_EQ(pm->nowX, 1);
        EXPECT_EQ(pm->nowY, 0);
    }

    size_t recordsBefore = 0;
    std::vector<FloorInfo> cellsBefore;
    std::map<Node*, TreePose> posesBefore;
};

TEST_F(LandOnTrunkTest, ATreeFallingOntoALyingTrunkIsLiftedToTheCellBeyond) {
    Prepare({".....", ".t...", "..t..", "....."});
    ASSERT_EQ(map->At(1, 2).Type, FT::VerticalSmallTrunk);
    Node* lying = map->At(1, 2).Target;
    pm->RoleMove(PD::Right);
    // The record exists as soon as the push is made, even though the cells are not rewritten until
    // the tree lands.
    EXPECT_EQ(Records(), recordsBefore + 1);
    EXPECT_EQ(map->At(1, 1).Type, FT::SmallTree) << "the cells change when the fall ends";
    EXPECT_EQ(map->At(1, 3).Type, FT::Normal);
    // Walking away at once must not bend the landing towards the new direction.
    Frames(5);
    // With the 5 frames before it and the 16 after it, the landing is checked at frame 21. A
    // landing worked out from the player's direction at that moment would pick row 2 instead of
    // column 3.
    pm->RoleMove(PD::Top);
    Frames(16);  // 0.35 s after the push
    EXPECT_EQ(map->At(1, 1).Type, FT::Stump);
    EXPECT_EQ(map->At(1, 3).Type, FT::HorizontalSmallTrunk);
    EXPECT_EQ(map->At(1, 3).Target, Tree(1, 1));
    EXPECT_EQ(map->At(1, 2).Type, FT::VerticalSmallTrunk) << "the trunk underneath stays";
    EXPECT_EQ(map->At(1, 2).Target, lying);
    EXPECT_EQ(map->At(2, 1).Type, FT::Normal) << "nothing lands on the cell of the later step";
    Frames(120);
    EXPECT_EQ(Saved().allFloor[1].nowRow[3].floorType, FT::HorizontalSmallTrunk);
    Undo();  // the step
    ExpectUndoneToBefore();
}

TEST_F(LandOnTrunkTest, AKnockedStandingTrunkIsLiftedOverALyingTrunkInTheSameMove) {
    // The first tree stands in column 3, so its trunk lies at (1,3), just beyond the standing
    // trunk at (1,2). The push then moves two objects: the tree into (1,2) and the knocked trunk
    // over the lying one into (1,4).
    Prepare({"......", ".tS...", "...t..", "......"}, 3);
    ASSERT_EQ(map->At(1, 3).Type, FT::VerticalSmallTrunk);
    pm->RoleMove(PD::Right);
    EXPECT_EQ(Records(), recordsBefore + 1) << "the tree and the trunk it knocks over are one move";
    Frames(45);  // the move's sequence ends with the tree's bounce, at 0.75 s; then the lift
    EXPECT_EQ(map->At(1, 1).Type, FT::Stump);
    EXPECT_EQ(map->At(1, 2).Type, FT::HorizontalSmallTrunk) << "the tree lies where the trunk stood";
    EXPECT_EQ(map->At(1, 2).Target, Tree(1, 1));
    EXPECT_EQ(map->At(1, 3).Type, FT::VerticalSmallTrunk);
    EXPECT_EQ(map->At(1, 4).Type, FT::HorizontalSmallTrunk) << "the trunk is lifted over the lying one";
    EXPECT_EQ(map->At(1, 4).Target, Tree(1, 2));
    Frames(120);
    ExpectUndoneToBefore();
}

TEST_F(LandOnTrunkTest, AnUndoDuringTheFallCompletesTheLiftAndTakesItAllBack) {
    Prepare({".....", ".t...", "..t..", "....."});
    pm->RoleMove(PD::Right);
    Frames(5);
    // Five frames in, the tree is still falling and the cells are unchanged, so undo has to deal
    // with a landing that has not happened yet.
    ExpectUndoneToBefore();
    // Runs well past the time the fall would have taken, to show that nothing left over from it
    // lands the tree again after the undo.
    Frames(120);
    ExpectCells(cellsBefore);
    ExpectPoses(posesBefore);
}

TEST_F(LandOnTrunkTest, ALiftIntoWaterFloats) {
    Prepare({".....", ".t.~.", "..t..", "....."});
    pm->RoleMove(PD::Right);
    Frames(30);
    EXPECT_EQ(map->At(1, 3).Type, FT::HorizontalWaterTrunk);
    EXPECT_EQ(map->At(1, 3).Target, Tree(1, 1));
    EXPECT_EQ(map->At(1, 1).Type, FT::Stump);
    Frames(120);
    ExpectUndoneToBefore();
}

TEST_F(LandOnTrunkTest, ALiftPastTheMapsEdgeIsRefusedWithTheWobble) {
    // The trunk lies in column 2, the last one, so the cell a lift would need, column 3, does not
    // exist.
    Prepare({"...", ".t.", "..t", "..."});
    Node* axis = Axis(1, 1);
    pm->RoleMove(PD::Right);
    EXPECT_EQ(Records(), recordsBefore + 1);
    Frames(9);
    EXPECT_NEAR(AngleBetween(axis->localRotation(), QuatIdentity()), 30.0f, 0.05f);
    Frames(60);
    // Checked before the undo: the refused push leaves the cells alone, yet its record still has
    // to be there to be taken back.
    ExpectCells(cellsBefore);
    ExpectUndoneToBefore();
}

TEST_F(LandOnTrunkTest, ATreeFallingOntoAFloatingTrunkMakesARaft) {
    Prepare({".....", ".t~..", "..t..", "....."});
    ASSERT_EQ(map->At(1, 2).Type, FT::VerticalWaterTrunk);
    Node* floating = map->At(1, 2).Target;
    pm->RoleMove(PD::Right);
    EXPECT_EQ(Records(), recordsBefore + 1);
    // Unlike a lift over a trunk on land, the cells change as soon as the push is made. The raft's
    // Target stays the trunk that was floating there first, not the tree that fell on it.
    EXPECT_EQ(map->At(1, 2).Type, FT::Raft);
    EXPECT_EQ(map->At(1, 2).Target, floating);
    EXPECT_EQ(map->At(1, 1).Type, FT::Stump);
    Frames(90);  // the tree settles and joins the floating trunk
    // The pivot has left its own tree and hangs under the other one's pivot. The undo below must
    // move it back, since the pose check looks for it under its own root and compares its parent.
    EXPECT_EQ(Tree(1, 1)->FindChild("CentralAxis"), nullptr);
    EXPECT_NE(Axis(2, 2)->FindChild("CentralAxis"), nullptr) << "the felled tree rides on the floating trunk";
    EXPECT_EQ(Saved().allFloor[1].nowRow[2].floorStyle, 10);
    ExpectUndoneToBefore();
}

TEST_F(LandOnTrunkTest, ABigTreeFallingOntoAFloatingTrunkMakesARaftAndAFloatingCell) {
    // The big tree covers two water cells and meets the floating trunk in the first only, so (1,2)
    // becomes a raft while (1,3) becomes an ordinary floating trunk cell owned by the same tree.
    // One record covers both.
    Prepare({"......", ".T~~..", "..t...", "......"});
    ASSERT_EQ(map->At(1, 2).Type, FT::VerticalWaterTrunk);
    pm->RoleMove(PD::Right);
    EXPECT_EQ(Records(), recordsBefore + 1);
    EXPECT_EQ(map->At(1, 2).Type, FT::Raft);
    EXPECT_EQ(map->At(1, 3).Type, FT::HorizontalWaterTrunk);
    EXPECT_EQ(map->At(1, 3).Target, Tree(1, 1));
    EXPECT_EQ(map->At(1, 1).Type, FT::Stump);
    Frames(90);
    ExpectUndoneToBefore();
}

}  // namespace
}  // namespace dw::testing
