/*
 * Builds small worlds from rows of characters and checks the maps, cell contents, player start and
 * fog that come out. Where a test needs a save, it writes the level or player through Config
 * before calling Build, because Build is what reads it. Afterwards it inspects the MapController
 * grid, the scene nodes and the captured log lines. Later tests feed damaged or oversized data and
 * expect a logged fallback instead of a failed start. Loops that build several worlds clear the
 * World at the end of a pass, so nodes of one case cannot answer lookups in the next.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "engine/animator.h"
#include "engine/envelope.h"
#include "engine/json_record.h"
#include "game/board/cell_components.h"
#include "game/board/level_checks.h"
#include "game/fog/for_or_war.h"
#include "game/persistence/config.h"
#include "world_fixture.h"

namespace dw::testing {
namespace {

using BuilderTest = WorldFixture;

// The first index is the row and runs along z, the second is the column and runs along x. With the
// map at (10, 0, 5), cell [2, 1] stands at x = 10 + 1 = 11 and z = 5 + 2 = 7.
TEST_F(BuilderTest, CellsAreBuiltWhereTheLevelPutsThem) {
    Build({Level("Isle", {".w~", ".t.", "..#"}, {10, 0, 5})}, {"Isle", 0, 0});
    MapController* map = Map("Isle");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->x, 3);
    EXPECT_EQ(map->y, 3);
    EXPECT_EQ(map->node()->localPosition(), Vec3(10, 0, 5));
    // Nine characters less the two water cells leave seven children.
    EXPECT_EQ(map->node()->childCount(), 7) << "one cell node per tile, none for water";

    // Style 0 is open water whatever the type says, with nothing on it.
    for (int j : {1, 2}) {
        EXPECT_EQ(map->At(0, j).Type, FloorType::Water);
        EXPECT_EQ(map->At(0, j).DefaultType, FloorType::Water);
        EXPECT_EQ(map->At(0, j).Target, nullptr);
    }
    Node* cell = CellNode("Isle", 2, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->name(), "Floor_1_1") << "named after its template and column";
    EXPECT_EQ(cell->layer(), 8);
    ExpectVec(cell->position(), {11, 0.5f, 7});
    // defaultPos is relative to the map node, so the map's own (10, 0, 5) is not in it: (1, 0.5,
    // 2) here against (11, 0.5, 7) in the world.
    auto* f = cell->GetComponent<FloorController>();
    EXPECT_EQ(f->x, 2);
    EXPECT_EQ(f->y, 1);
    EXPECT_EQ(f->defaultPos, Vec3(1, 0.5f, 2));

    const FloorInfo& tree = map->At(1, 1);
    EXPECT_EQ(tree.Type, FloorType::SmallTree);
    ASSERT_NE(tree.Target, nullptr);
    // On a freshly built cell the current and the default content are one and the same node, not
    // two copies.
    EXPECT_EQ(tree.Target, tree.DefaultTarget);
    EXPECT_EQ(tree.Target->parent(), CellNode("Isle", 1, 1));
    // The effects node must exist but stay inactive while the tree stands; the felled tree further
    // down expects it active.
    EXPECT_NE(tree.Target->Find("CentralAxis/shugan1/Effects"), nullptr);
    EXPECT_FALSE(tree.Target->Find("CentralAxis/shugan1/Effects")->activeSelf());
    EXPECT_NE(tree.Target->FindChild("shuye"), nullptr);
    EXPECT_NE(map->At(2, 2).Target, nullptr) << "the rock";
}

// Every letter in the rows puts one kind of content on its cell, so the grid doubles as a table of
// cases: the checks go through it row by row.
TEST_F(BuilderTest, ContentNodesMatchTheCell) {
    Build({Level("Isle", {"kcf", "bBr", "p#."})}, {"Isle", 2, 2});
    MapController* map = Map("Isle");
    auto article = [&](int i, int j) { return map->At(i, j).Target->GetComponent<ArticleController>(); };

    EXPECT_EQ(map->At(0, 0).Target->name(), "Key");
    EXPECT_EQ(article(0, 0)->id, ArticleType::Key);
    EXPECT_EQ(map->At(0, 1).Target->name(), "Coin") << "any id but the key's shows a coin";
    EXPECT_EQ(article(0, 1)->quantity, 3);
    ExpectVec(map->At(0, 1).Target->localPosition(), {0, 0.5f, 0});
    auto* fragment = map->At(0, 2).Target->GetComponent<DreamFragmentController>();
    EXPECT_EQ(fragment->fragmentId, 2);
    EXPECT_EQ(fragment->fragmentType, DreamFragmentType::Horse);

    Node* closed = map->At(1, 0).Target;
    EXPECT_EQ(article(1, 0)->id, ArticleType::Bed);
    ExpectVec(closed->localPosition(), {0, 0.32f, 0});
    EXPECT_TRUE(closed->GetComponent<Animator>()->enabled());
    // An opened box is not animated open again: its animator is off, and the pose is already in
    // place as a turn of 43 degrees about x on the last child.
    Node* opened = map->At(1, 1).Target;
    EXPECT_FALSE(opened->GetComponent<Animator>()->enabled());
    ExpectVec(opened->GetChild(opened->childCount() - 1)->localEulerAngles(), {43, 0, 0});

    EXPECT_EQ(map->At(1, 2).Type, FloorType::Obstacle);
    EXPECT_EQ(map->At(1, 2).Target, nullptr) << "a rock without a node";
    ExpectVec(map->At(2, 0).Target->localPosition(), {0, 0.125f, 0});
    EXPECT_NE(map->At(2, 0).Target->Find("Canvas/SwitchBtn"), nullptr);
}

// Both maps have the same rows, so the different tree names can only come from the map type. The
// Totem map is built locked, which leaves Home's pad as the single entry in allTransmits.
TEST_F(BuilderTest, TotemMapsUseTheTotemTemplatesAndLockedPadsAreNotKnown) {
    Build({Level("Home", {"p.t"}), Level("Totem", {"p.t"}, {0, 0, 4}, false, MapType::Totem)},
          {"Home", 0, 1});
    EXPECT_EQ(Map("Home")->At(0, 2).Target->name(), "DefaultSmallTree_0_2");
    EXPECT_EQ(Map("Totem")->At(0, 2).Target->name(), "TotemSmallTree_0_2");
    ASSERT_EQ(gm->allTransmits.size(), 1u);
    EXPECT_EQ(gm->allTransmits[0], Map("Home")->At(0, 0).Target);
}

// The middle is size / 2 in whole numbers: 3 / 2 = 1 and 4 / 2 = 2, which added to (10, 0, 20)
// give (11, 0, 21) and (12, 0, 22). The height stays the map's 0, not the 0.5 of a cell. If the
// middle cell is water there is no tile to measure from, and the centre is left at zero.
TEST_F(BuilderTest, TheMiddleCellGivesTheMapCentre) {
    struct Case {
        std::vector<std::string> rows;
        Vec3 centre;
    };
    const Case cases[] = {
        {{"...", "...", "..."}, {11, 0, 21}},             // odd: the exact middle, [1, 1]
        {{"....", "....", "....", "...."}, {12, 0, 22}},  // even: just past the middle, [2, 2]
        {{"...", ".~.", "..."}, {0, 0, 0}},               // no tile in the middle: no centre
    };
    for (const Case& c : cases) {
        Build({Level("Isle", c.rows, {10, 0, 20})}, {"Isle", 0, 0});
        ExpectVec(Map("Isle")->centerPoint, c.centre);
        World::Get().Clear();
    }
}

TEST_F(BuilderTest, ASavedMapTakesThePlaceOfTheAuthoredOne) {
    LevelAsset authored = Level("Isle", {"...", ".t."});
    LevelAsset saved = authored;
    // Current and default type change together, so the cell is a rock both now and by default, and
    // the Target check below can expect its node.
    saved.allFloor[0].nowRow[2].floorType = FloorType::Obstacle;
    saved.allFloor[0].nowRow[2].defaultFloorType = FloorType::Obstacle;
    // The lock flag is a second difference from the authored level, outside the grid, to show that
    // the whole level is taken from the save and not just its cells.
    saved.levelIsUnlock = false;
    Config::SaveLevelData(saved, "Isle");

    Build({authored}, {"Isle", 0, 0});
    EXPECT_EQ(Map("Isle")->At(0, 2).Type, FloorType::Obstacle);
    EXPECT_NE(Map("Isle")->At(0, 2).Target, nullptr);
    EXPECT_FALSE(Map("Isle")->nowLevelData->levelIsUnlock);
}

TEST_F(BuilderTest, FelledTreesComeBackWhereTheyFellWithTheirLogsLinked) {
    // Authored: a tree at [0, 1]. Saved: it fell to the right, its log lies on [0, 2].
    LevelAsset authored = Level("Isle", {".t..", "..t."});
    LevelAsset saved = authored;
    // Only the current type becomes a stump. The default stays the authored tree, and that is what
    // gets a tree node built for the saved pose to be applied to.
    CreateFloorInfo& stump = saved.allFloor[0].nowRow[1];
    stump.floorType = FloorType::Stump;
    // The poses are in world space: position, angles in degrees, scale. A turn of 270 about z lays
    // the upright trunk along +x, towards the higher columns, which is why the log lies on [0, 2].
    // The second string is empty, so the pivot stays under its own tree.
    stump.centralAxisParent = {{2, 0.6f, 0}, {0, 0, 270}, {1, 1, 1}, "x", "", true, true};
    stump.trunk1EffectParent = {{2.4f, 0.6f, 0}, {0, 0, 270}, {1, 1, 1}, "y", "", true, true};
    CreateFloorInfo& log = saved.allFloor[0].nowRow[2];
    log.floorType = FloorType::HorizontalSmallTrunk;
    // Pointers cannot be saved, so a log cell names its tree by map, row and column, and the
    // builder turns these back into Target.
    log.isOtherTrunk = true;
    log.trunkInfoLevel = "Isle";
    log.trunkInfoX = 0;
    log.trunkInfoY = 1;
    // The second tree is down too, but has no saved pose.
    saved.allFloor[1].nowRow[2].floorType = FloorType::Stump;
    Config::SaveLevelData(saved, "Isle");

    Build({authored}, {"Isle", 0, 0});
    MapController* map = Map("Isle");
    Node* tree = map->At(0, 1).Target;
    ASSERT_NE(tree, nullptr);
    EXPECT_FALSE(tree->FindChild("shuye")->activeSelf());
    Node* axis = tree->FindChild("CentralAxis");
    ExpectVec(axis->position(), {2, 0.6f, 0});
    ExpectVec(axis->eulerAngles(), {0, 0, 270});
    Node* effects = axis->Find("shugan1/Effects");
    EXPECT_TRUE(effects->activeSelf());
    ExpectVec(effects->position(), {2.4f, 0.6f, 0});
    EXPECT_EQ(map->At(0, 2).Target, tree) << "the log cell points at the tree it came from";

    // Without a saved pose the tree still loses its leaves, but its pivot keeps the zero local
    // pose it was built with.
    Node* other = map->At(1, 2).Target;
    EXPECT_FALSE(other->FindChild("shuye")->activeSelf());
    ExpectVec(other->FindChild("CentralAxis")->localPosition(), {0, 0, 0});
    ExpectVec(other->FindChild("CentralAxis")->localEulerAngles(), {0, 0, 0});
}

TEST_F(BuilderTest, ALogAtRestInWaterIsItsCellsDefaultAgainAfterARestart) {
    LevelAsset authored = Level("Isle", {".t~"});
    LevelAsset saved = authored;
    saved.allFloor[0].nowRow[1].floorType = FloorType::Stump;
    CreateFloorInfo& water = saved.allFloor[0].nowRow[2];
    // The authored cell has style 0, which is open water whatever the type says. The save needs
    // another style for its log type to count at all.
    water.floorStyle = 10;
    water.floorType = FloorType::HorizontalWaterTrunk;
    water.isOtherTrunk = true;
    water.trunkInfoLevel = "Isle";
    // The row is left at its initial value; the expected tree is the one at [0, 1].
    water.trunkInfoY = 1;
    Config::SaveLevelData(saved, "Isle");

    Build({authored}, {"Isle", 0, 0});
    const FloorInfo& cell = Map("Isle")->At(0, 2);
    EXPECT_EQ(cell.Type, FloorType::HorizontalWaterTrunk);
    // The save did not touch the default type, which was water. The builder has to move the
    // default over to the log, type and node alike, so that the two pairs agree.
    EXPECT_EQ(cell.DefaultType, FloorType::HorizontalWaterTrunk);
    EXPECT_EQ(cell.Target, Map("Isle")->At(0, 1).Target);
    EXPECT_EQ(cell.DefaultTarget, cell.Target);
}

TEST_F(BuilderTest, APivotMovedOntoAnotherNodeIsPutBackUnderIt) {
    LevelAsset isle = Level("Isle", {".t.", "..."});
    LevelAsset reef = Level("Reef", {"..."}, {0, 0, 6});
    LevelAsset saved = isle;
    CreateFloorInfo& stump = saved.allFloor[0].nowRow[1];
    stump.floorType = FloorType::Stump;
    // The first path is where the pivot was built, the second the node it was moved under.
    // Floor_1_2 on Reef is the cell [0, 2].
    stump.centralAxisParent = {{1, 0.3f, 6},
                               {90, 0, 0},
                               {1, 1, 1},
                               "AllLevel/Isle/Floor_1_1/DefaultSmallTree_0_1/CentralAxis",
                               "AllLevel/Reef/Floor_1_2",
                               true,
                               true};
    Config::SaveLevelData(saved, "Isle");

    // Isle comes before Reef in the list, yet its pivot has to find a Reef cell, so the path must
    // be resolved when the nodes of both maps exist.
    Build({isle, reef}, {"Isle", 1, 0});
    // The pivot is moved, not copied: its own tree no longer has one.
    EXPECT_EQ(Map("Isle")->At(0, 1).Target->FindChild("CentralAxis"), nullptr);
    Node* axis = CellNode("Reef", 0, 2)->FindChild("CentralAxis");
    ASSERT_NE(axis, nullptr);
    ExpectVec(axis->position(), {1, 0.3f, 6});  // re-parenting keeps the world pose
}

// A cell's name holds its column but not its row, so [0, 1], [1, 1] and [2, 1] are all Floor_1_1.
// The trees' names hold both indices, as in DefaultSmallTree_0_1, and that alone keeps the two
// paths apart.
TEST_F(BuilderTest, TwoFelledTreesInOneColumnKeepDistinctPaths) {
    Build({Level("Isle", {".t.", "...", ".t."})}, {"Isle", 1, 0});
    MapController* map = Map("Isle");
    Node* a = map->At(0, 1).Target->FindChild("CentralAxis");
    Node* b = map->At(2, 1).Target->FindChild("CentralAxis");
    ASSERT_NE(a->HierarchyPath(), b->HierarchyPath());
    EXPECT_EQ(a->parent()->parent()->name(), b->parent()->parent()->name()) << "the cells share a name";
    // The search must go on past the first Floor_1_1 when the tree it wants is not below it. One
    // that settled for the first match would lose one of the two pivots.
    EXPECT_EQ(World::Get().FindByPath(a->HierarchyPath()), a);
    EXPECT_EQ(World::Get().FindByPath(b->HierarchyPath()), b);
}

TEST_F(BuilderTest, ThePlayerStandsOnTheSavedCellAndTheRigLooksAtItsMap) {
    // The saved player wins over the start handed to Build, which names a different map and cell
    // on purpose.
    Config::SavePlayerData({"Reef", 1, 2});
    Build({Level("Isle", {"..."}), Level("Reef", {"...", "..s"}, {0, 0, 5})}, {"Isle", 0, 0});
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(pm->nowMap, Map("Reef"));
    EXPECT_EQ(pm->nowX, 1);
    EXPECT_EQ(pm->nowY, 2);
    // Row 1, column 2 on a map at z = 5 gives x = 2 and z = 5 + 1 = 6.
    ExpectVec(pm->node()->position(), {2, 0.75f, 6});  // a stump raises the player
    ExpectVec(gm->node()->localPosition(), Map("Reef")->centerPoint);
}

// The save given here holds just a map, a row and a column. That the player is on a stump has to
// be worked out from the cell, or the first move would start from the wrong state and height.
TEST_F(BuilderTest, APlayerWhoQuitOnAStumpStandsOnItAgain) {
    Config::SavePlayerData({"Isle", 0, 2});
    Build({Level("Isle", {"..s"})}, {"Isle", 0, 0});
    EXPECT_TRUE(pm->isStump);
    EXPECT_FALSE(pm->isRaft);
    EXPECT_NEAR(pm->node()->position().y, 0.75f, 1e-5f);
}

TEST_F(BuilderTest, APlayerFileNamingNoMapStartsOnTheFirstMapsDefaultCell) {
    // With the map unknown, the saved indices mean nothing either: 9, 9 is dropped with the name,
    // and the level's own default [1, 2] is used, not the 0, 0 given to Build.
    Config::SavePlayerData({"Gone", 9, 9});
    LevelAsset isle = Level("Isle", {"...", "..."});
    isle.defaultNowX = 1;
    isle.defaultNowY = 2;
    Build({isle}, {"Isle", 0, 0});
    EXPECT_EQ(pm->nowMap, Map("Isle"));
    EXPECT_EQ(pm->nowX, 1);
    EXPECT_EQ(pm->nowY, 2);
}

// A save of the map "Isle" built from the authored rows, changed by edit.
template <class Edit>
void SaveEdited(const std::vector<std::string>& rows, Edit edit) {
    // The save is found by the map's name, so the level passed to Build afterwards must be called
    // "Isle" too. Edit is a template parameter so that both capturing lambdas and plain function
    // pointers fit.
    LevelAsset level = Level("Isle", rows);
    edit(level);
    Config::SaveLevelData(level, "Isle");
}

// A match on part of one line is enough, so the tests need not repeat whole messages.
bool Has(const std::vector<std::string>& log, std::string_view part) {
    for (const auto& line : log)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

TEST_F(BuilderTest, ACellTypedAsATreeWithoutItsTreeIsBuiltPlainAndCanBePushedInto) {
    // Each of these needs the tree node that only a tree default builds.
    for (FloorType t :
         {FloorType::SmallTree, FloorType::BigTree, FloorType::StandTrunk, FloorType::StandStumpTrunk,
          FloorType::HorizontalSmallTrunk, FloorType::VerticalBigTrunk}) {
        SCOPED_TRACE(static_cast<int>(t));
        // Lines from the pass before would satisfy the Has check below even if this pass logged
        // nothing.
        log.clear();
        // The default type stays plain floor, so no tree node gets built and the changed type has
        // nothing to stand on.
        SaveEdited({"...."}, [t](LevelAsset& l) { l.allFloor[0].nowRow[1].floorType = t; });
        Config::SavePlayerData({"Isle", 0, 0});
        Build({Level("Isle", {"...."})}, {"Isle", 0, 0});
        EXPECT_EQ(Map("Isle")->At(0, 1).Type, FloorType::Normal);
        EXPECT_TRUE(Has(log, "needs a tree that is not there"));
        // The first step enters the repaired cell [0, 1], the second leaves it for [0, 2]. The 90
        // frames let a move finish before the next is asked for.
        pm->RoleMove(PlayerDirection::Right);
        Frames(90);
        pm->RoleMove(PlayerDirection::Right);
        Frames(90);
        EXPECT_EQ(pm->nowY, 2) << "the player walks over the repaired cells";
        World::Get().Clear();
    }
}

TEST_F(BuilderTest, AFloatingLogSavedWithoutItsTreeIsOpenWaterAndNothingMovesANodeThatIsNotThere) {
    // Three floating types times four second moves make twelve worlds.
    for (FloorType t : {FloorType::HorizontalWaterTrunk, FloorType::VerticalWaterTrunk, FloorType::Raft}) {
        for (PlayerDirection second :
             {PlayerDirection::Right, PlayerDirection::Top, PlayerDirection::Down, PlayerDirection::Left}) {
            SCOPED_TRACE(static_cast<int>(t));
            // The changed cell [1, 2] is directly to the right of the player at [1, 1], so the
            // first move meets it. Style 10 is needed for the type to count on a cell authored as
            // water.
            SaveEdited({"~~~~~", "..~~~", "~~~~~"}, [t](LevelAsset& l) {
                auto& c = l.allFloor[1].nowRow[2];
                c.floorStyle = 10;
                c.floorType = t;
            });
            Config::SavePlayerData({"Isle", 1, 1});
            Build({Level("Isle", {"~~~~~", "..~~~", "~~~~~"})}, {"Isle", 1, 1});
            // A floating type falls back to water, where the land types in the test above fall
            // back to normal floor.
            EXPECT_EQ(Map("Isle")->At(1, 2).Type, FloorType::Water);
            EXPECT_TRUE(Has(log, "needs a tree that is not there"));
            // No particular end cell is expected. The walk is there to run the movement rules
            // against a cell without a Target, and the player must still be on the grid after it.
            for (PlayerDirection d :
                 {PlayerDirection::Right, second, PlayerDirection::Left, PlayerDirection::Right}) {
                pm->RoleMove(d);
                Frames(120);
            }
            EXPECT_TRUE(Map("Isle")->InGrid(pm->nowX, pm->nowY));
            World::Get().Clear();
        }
    }
}

TEST_F(BuilderTest, OutOfRangeValuesInASaveLoadWithALogLineAndASafeFallback) {
    // The members edit and check are plain function pointers, so the lambdas in the table must not
    // capture anything.
    struct Case {
        const char* name;
        void (*edit)(LevelAsset&);
        const char* logged;
        void (*check)(MapController&);
    };
    const Case cases[] = {
        {"floor type 99",
         [](LevelAsset& l) { l.allFloor[0].nowRow[1].floorType = static_cast<FloorType>(99); },
         "unknown floor types", [](MapController& m) { EXPECT_EQ(m.At(0, 1).Type, FloorType::Normal); }},
        {"default type -3",
         [](LevelAsset& l) { l.allFloor[0].nowRow[2].defaultFloorType = static_cast<FloorType>(-3); },
         "unknown floor types",
         [](MapController& m) { EXPECT_EQ(m.At(0, 2).DefaultType, FloorType::Normal); }},
        {"a log naming a tree past the grid",
         [](LevelAsset& l) {
             // The grid is 1 x 4, so row 5 is past the upper end and column -1 below the lower
             // one: both bounds are tried at once.
             auto& c = l.allFloor[0].nowRow[1];
             c.floorType = FloorType::HorizontalSmallTrunk;
             c.isOtherTrunk = true;
             c.trunkInfoLevel = "Isle";
             c.trunkInfoX = 5;
             c.trunkInfoY = -1;
         },
         "names a tree cell that does not exist",
         [](MapController& m) { EXPECT_EQ(m.At(0, 1).Type, FloorType::Normal); }},
        {"a log naming a missing map",
         [](LevelAsset& l) {
             // No map has this name, and it gets the same log line and the same fallback as
             // indices off the grid.
             auto& c = l.allFloor[0].nowRow[1];
             c.floorType = FloorType::VerticalSmallTrunk;
             c.isOtherTrunk = true;
             c.trunkInfoLevel = "../../etc";
         },
         "names a tree cell that does not exist",
         [](MapController& m) { EXPECT_EQ(m.At(0, 1).Type, FloorType::Normal); }},
        {"a felled tree whose pivot path does not resolve",
         [](LevelAsset& l) {
             // Column 3 is the authored tree, so here the tree node does exist. Only the pivot's
             // new place cannot be found, and the cell therefore stays a stump.
             auto& c = l.allFloor[0].nowRow[3];
             c.floorType = FloorType::Stump;
             c.centralAxisParent.isUpdate = true;
             c.centralAxisParent.parent = "Nowhere/CentralAxis";
             c.centralAxisParent.nowScenePos = "Nowhere/At/All";
         },
         "is not in the scene", [](MapController& m) { EXPECT_EQ(m.At(0, 3).Type, FloorType::Stump); }},
        {"an item and a fragment of unknown kinds",
         [](LevelAsset& l) {
             // Nothing is checked in the grid for this case: the log line, and the walk below
             // crossing both cells, are the test.
             l.allFloor[0].nowRow[1].articleInfo.id = static_cast<ArticleType>(1000);
             l.allFloor[0].nowRow[2].fragmentInfo.type = static_cast<DreamFragmentType>(7);
         },
         "unknown item or fragment kinds", [](MapController&) {}},
        {"a short row", [](LevelAsset& l) { l.allFloor.push_back(RowFloors{{CreateFloorInfo{}}}); },
         "rows of another length", [](MapController& m) { EXPECT_EQ(m.x, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        SaveEdited({"...t"}, c.edit);
        Config::SavePlayerData({"Isle", 0, 0});
        Build({Level("Isle", {"...t"})}, {"Isle", 0, 0});
        EXPECT_TRUE(Has(log, c.logged));
        // The deref relies on the map having been built in spite of the damage; these saves are
        // repaired in place, not turned down.
        c.check(*Map("Isle"));
        // The rules cope: walk the row both ways.
        for (PlayerDirection d : {PlayerDirection::Right, PlayerDirection::Right, PlayerDirection::Left}) {
            pm->RoleMove(d);
            Frames(90);
        }
        EXPECT_TRUE(Map("Isle")->InGrid(pm->nowX, pm->nowY));
        World::Get().Clear();
    }
}

TEST_F(BuilderTest, ASaveThatCannotBeBuiltIsMovedAsideAndTheAuthoredMapBuilt) {
    // The save's path is spelled out here to follow the file itself, since the test is about what
    // happens to it on disk.
    const std::string file = dataDir + "/level_SaveData/Isle.text";
    struct Case {
        const char* name;
        void (*edit)(LevelAsset&);
        const char* why;
    };
    const Case cases[] = {
        {"a position far out", [](LevelAsset& l) { l.defaultPosition.x = 1e10f; }, "from the world's origin"},
        {"a grid too large",
         [](LevelAsset& l) {
             // One row more than the limit. Rows added by resize are empty, so the loop gives each
             // row four cells and leaves the row count as the only thing wrong.
             l.allFloor.resize(kMaxGridSide + 1);
             for (auto& row : l.allFloor) row.nowRow.resize(4);
         },
         "is larger than"},
        {"no cells", [](LevelAsset& l) { l.allFloor.clear(); }, "no cells"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        SaveEdited({"...t"}, c.edit);
        // The authored level gets a position that the save was not given, so the check for (2, 0,
        // 3) tells which of the two was built.
        Build({Level("Isle", {"...t"}, {2, 0, 3})}, {"Isle", 0, 0});
        EXPECT_TRUE(Has(log, c.why));
        // The file is renamed, not deleted: its contents stay available, and the name is free for
        // the next save.
        EXPECT_TRUE(std::filesystem::exists(file + ".bad"));
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(Map("Isle")->x, 1);
        EXPECT_EQ(Map("Isle")->node()->localPosition(), Vec3(2, 0, 3));
        World::Get().Clear();
    }
}

TEST_F(BuilderTest, ALevelListSkipsMapsPastTheLimitsWithoutBuildingOrBlockingOnThem) {
    namespace fs = std::filesystem;
    const std::string dir = dataDir + "/levels";
    fs::create_directories(dir);
    // The lambda has to return void, because a failing ASSERT_TRUE leaves it with a plain return.
    auto write = [&](const std::string& name, const std::string& text) {
        ASSERT_TRUE(Files::WriteAtomic(dir + "/" + name, text));
    };
    // Builds the JSON by hand, with a comma before every entry but the first, so that sizes can be
    // written that a level is not allowed to have.
    auto grid = [](int rows, int cols) {
        std::string row = "{\"nowRow\":[";
        for (int j = 0; j < cols; ++j) row += j ? ",{\"floorStyle\":1}" : "{\"floorStyle\":1}";
        row += "]}";
        std::string text = "{\"allFloor\":[";
        for (int i = 0; i < rows; ++i) text += (i ? "," : "") + row;
        return text + "]}";
    };
    write("levels.json", R"({"levels":["Huge","Wide","Fifo","Fine"],"player":{"nowLevel":"Fine"}})");
    write("Huge.json", grid(1000, 1000));  // 17 MB of cells: refused before a million records exist
    // Its 65 columns pass the reader's limit of 256 entries to a list, so this file is read in
    // full and refused only by the grid limit of 64. Huge.json fails at the earlier check.
    write("Wide.json", grid(3, kMaxGridSide + 1));
    // Opening a FIFO for reading waits until someone opens it for writing, which nobody does here.
    // Without a check of the file's kind the loader would hang.
    ASSERT_EQ(mkfifo((dir + "/Fifo.json").c_str(), 0600), 0);
    // Exactly 64 x 64 must still load: the limit itself is allowed.
    write("Fine.json", grid(kMaxGridSide, kMaxGridSide));
    auto list = LoadLevelList(dir);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->levels.size(), 1u);
    EXPECT_EQ(list->levels[0].name, "Fine");
    EXPECT_TRUE(Has(log, "Huge.json does not read: allFloor: a list of 1000 entries is longer than the 256"));
    EXPECT_TRUE(Has(log, "Wide.json cannot be built: its grid of 3 x 65 cells is larger than 64 x 64"));
    EXPECT_TRUE(Has(log, "Fifo.json cannot be read (not a regular file)"));
}

TEST_F(BuilderTest, AnAuthoredMapPlacedFarOutIsLeftEmptyAndTheFogIsSpared) {
    Build({Level("Isle", {"..."}), Level("Far", {".........", "........."}, {1e10f, 0, 0})}, {"Far", 1, 1});
    EXPECT_TRUE(Has(log, "Map 'Far' cannot be built"));
    // The map object still exists, with no rows, so code that looks it up gets an empty grid and
    // not a null pointer.
    EXPECT_EQ(Map("Far")->x, 0);
    EXPECT_EQ(pm->nowMap, Map("Isle")) << "the player starts on the first map that has cells";
    // Clearing the fog around a node far off the plane changes nothing and stays defined.
    Node* far = World::Get().CreateRoot("FarAway");
    // 1e30 fits in a float but in no int, and C++ leaves such a conversion undefined. The range
    // has to be checked before the position becomes a cell index.
    far->SetPosition({1e30f, 0, -1e30f});
    gm->forOrWar->EliminateFog(far);
}

TEST_F(BuilderTest, APlayerFileOffTheMapOnAMapWhoseDefaultIsOffToo) {
    Config::SavePlayerData({"Isle", -5, 1000000000});
    LevelAsset isle = Level("Isle", {"...", "...", "..."});
    isle.defaultNowX = -5;
    isle.defaultNowY = 1000000000;
    Build({isle}, {"Isle", 0, 0});
    EXPECT_EQ(pm->nowMap, Map("Isle"));
    // The saved cell and the level's default are both refused, and the player lands on [1, 1], the
    // middle of the 3 x 3 grid. Comparing pairs shows both indices if it fails.
    EXPECT_EQ(std::make_pair(pm->nowX, pm->nowY), std::make_pair(1, 1));
    EXPECT_TRUE(Has(log, "is not on a map"));
    EXPECT_TRUE(Has(log, "the default cell (-5, 1000000000) is not on the grid"));
    // A reset goes to the same cell.
    pm->RoleMove(PlayerDirection::Right);
    Frames(60);
    // The step to the right must not change the cell a reset returns to, and the impossible column
    // from the level must not have survived there either.
    EXPECT_EQ(Map("Isle")->playerDefaultY, 1);
}

}  // namespace
}  // namespace dw::testing
