// Walking into one-cell trunks: stood up, slid into water, joined to floating trunks, stood on
// stumps, blocked and bumped, passed on to a roll; climbing stumps and stepping up onto trunks;
// and undo of each of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/tween/tweens.h"
#include "game/board/cell_components.h"
#include "game/persistence/config.h"
#include "game/undo/command_manager.h"
#include "world_fixture.h"

namespace dw::testing {
namespace {

constexpr float kHalfLog = 0.9157193f / 2;

class TrunksTest : public WorldFixture {
  protected:
    void BuildIsle(const std::vector<std::string>& rows, int row, int col) {
        Build({Level("Isle", rows)}, {"Isle", row, col});
        GiveModel();
    }
    void Fresh() {
        World::Get().Clear();
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
    }
    FloorInfo& At(int i, int j) { return Map("Isle")->At(i, j); }
    size_t Saves() const { return static_cast<size_t>(std::count(log.begin(), log.end(), "存档成功")); }
    static Node* Pivot(Node* tree) { return tree->FindChild("CentralAxis"); }
    bool GatheringEmpty() const {
        const MoveRecorder& gathered = pm->Recorder();
        return gathered.Targets().empty() && gathered.CellsBefore().empty() && gathered.CellsAfter().empty();
    }

    // Puts the small tree of (ti, tj) down as a trunk lying on (i, j), as a fall leaves it: the
    // foliage hidden, the pivot turned flat with the log's middle over the cell, the tree's own
    // cell a stump. `horizontal` lies along the Left/Right axis. On a stump it lies across it.
    Node* Lay(int ti, int tj, int i, int j, bool horizontal) {
        FloorInfo& tree = At(ti, tj);
        Node* root = tree.Target;
        root->FindChild("shuye")->SetActive(false);
        const bool onStump = At(i, j).Type == FloorType::Stump;
        const float dx = static_cast<float>(j - tj), dz = static_cast<float>(i - ti);
        const float y = onStump ? pm->trunkWidth + 0.25f : 0.0f;
        Node* axis = Pivot(root);
        axis->SetLocalEulerAngles(horizontal ? Vec3(0, 0, -90) : Vec3(90, 0, 0));
        axis->SetLocalPosition(horizontal ? Vec3(dx - kHalfLog, y, dz) : Vec3(dx, y, dz - kHalfLog));
        tree.Type = FloorType::Stump;
        FloorInfo& cell = At(i, j);
        if (onStump)
            cell.Type = horizontal ? FloorType::HorizontalStumpTrunk : FloorType::VerticalStumpTrunk;
        else
            cell.Type = horizontal ? FloorType::HorizontalSmallTrunk : FloorType::VerticalSmallTrunk;
        cell.Target = root;
        return root;
    }
    // The small tree of (ti, tj) floating on the water cell (i, j) with the given floating type.
    Node* Float(int ti, int tj, int i, int j, FloorType type) {
        Node* root = Lay(ti, tj, i, j, type == FloorType::HorizontalWaterTrunk);
        Pivot(root)->SetLocalPosition(Pivot(root)->localPosition() + Vec3(0, -0.25f, 0));
        At(i, j).Type = At(i, j).DefaultType = type;
        At(i, j).DefaultTarget = root;
        return root;
    }
};

// A horizontal trunk on (1, 1) (across a stump when `onStump`) pushed Right from (1, 0), with
// `beyond` on (1, 2). Letters beyond the legend: H a parallel trunk, W and X trunks floating
// along and across the push.
struct AlongCase {
    char beyond;
    bool onStump;
    bool moves;          // stood up or slid away, and the player steps into its cell
    FloorType landing;   // (1, 2) afterwards
    FloorType fallback;  // (1, 2)'s default afterwards
};

TEST_F(TrunksTest, ATrunkPushedAlongItsLengthStandsUpFloatsOrIsHeld) {
    const AlongCase cases[] = {
        {'.', false, true, FloorType::StandTrunk, FloorType::Normal},
        {'~', false, true, FloorType::HorizontalWaterTrunk, FloorType::HorizontalWaterTrunk},
        {'s', false, true, FloorType::StandStumpTrunk, FloorType::Stump},
        {'k', false, true, FloorType::StandTrunk, FloorType::Normal},  // the key is taken on the way
        {'f', false, true, FloorType::StandTrunk, FloorType::Normal},
        {'W', false, true, FloorType::Raft, FloorType::HorizontalWaterTrunk},
        {'X', false, true, FloorType::Raft, FloorType::VerticalWaterTrunk},
        {'.', true, true, FloorType::StandTrunk, FloorType::Normal},
        {'~', true, true, FloorType::HorizontalWaterTrunk, FloorType::HorizontalWaterTrunk},
        {'#', false, false, FloorType::Obstacle, FloorType::Obstacle},
        {'t', false, false, FloorType::SmallTree, FloorType::SmallTree},
        {'T', false, false, FloorType::BigTree, FloorType::BigTree},
        {'b', false, false, FloorType::UnusedBox, FloorType::UnusedBox},
        {'B', false, false, FloorType::UsedBox, FloorType::UsedBox},
        {'H', false, false, FloorType::HorizontalSmallTrunk, FloorType::Normal},
    };
    for (const AlongCase& c : cases) {
        SCOPED_TRACE(std::string(1, c.beyond) + (c.onStump ? " from a stump" : ""));
        std::string row1 = "......";
        row1[1] = c.onStump ? 's' : '.';
        const bool floating = c.beyond == 'W' || c.beyond == 'X';
        row1[2] = c.beyond == 'H' ? '.' : floating ? '~' : c.beyond;
        BuildIsle({"....tt", row1, "......"}, 1, 0);
        Node* trunk = Lay(0, 4, 1, 1, true);
        if (c.beyond == 'H') Lay(0, 5, 1, 2, true);
        Node* other = floating ? Float(0, 5, 1, 2,
                                       c.beyond == 'W' ? FloorType::HorizontalWaterTrunk
                                                       : FloorType::VerticalWaterTrunk)
                               : nullptr;
        const Vec3 otherAt = other ? Pivot(other)->position() : Vec3(0.0f);
        Node* article = c.beyond == 'k' || c.beyond == 'f' ? At(1, 2).Target : nullptr;
        const FloorInfo trunkCell = At(1, 1), beyondCell = At(1, 2);
        Node* axis = Pivot(trunk);
        const Vec3 p0 = axis->localPosition(), r0 = axis->localEulerAngles();
        Node* body = axis->FindChild("shugan1");
        const Vec3 bodyAt = body->position(), bodyTurn = body->eulerAngles();
        const FloorType remainder = c.onStump ? FloorType::Stump : FloorType::Normal;

        pm->RoleMove(PlayerDirection::Right);
        EXPECT_EQ(State(), "PushLow");
        EXPECT_TRUE(GatheringEmpty());
        EXPECT_EQ(At(1, 2).Type, c.landing);
        EXPECT_EQ(At(1, 2).DefaultType, c.fallback);
        if (c.moves) {
            EXPECT_EQ(Records(), 1u);
            // A raft keeps the floating trunk as its cell's object.
            EXPECT_EQ(At(1, 2).Target, floating ? other : trunk);
            EXPECT_EQ(At(1, 1).Type, remainder);
            EXPECT_EQ(At(1, 1).Target, trunk) << "the stump part stays the trunk's";
            EXPECT_EQ(pm->nowY, 1);
            if (c.landing == FloorType::HorizontalWaterTrunk) {
                EXPECT_EQ(At(1, 2).DefaultTarget, trunk);
            }
            if (article) {
                EXPECT_FALSE(article->activeSelf());
            }
            Frames(18);
            ExpectVec(pm->node()->position(), {1, c.onStump ? 0.75f : 0.5f, 1});
        } else {
            EXPECT_EQ(Records(), 0u) << "a held trunk costs no move record";
            EXPECT_EQ(At(1, 1).Type, trunkCell.Type);
            EXPECT_EQ(At(1, 2).Target, beyondCell.Target);
            EXPECT_EQ(pm->nowY, 0);
            Frames(9);  // it nudges 0.3 towards the push and comes back
            ExpectVec(axis->localPosition(), p0 + Vec3(0.3f, 0, 0));
            Frames(9);
            ExpectVec(axis->localPosition(), p0);
        }
        Frames(60);
        if (!floating) {  // joining a raft saves with the next move
            LevelData saved;
            Config::LoadLevelData(saved, "Isle");
            ASSERT_EQ(saved.allFloor.size(), static_cast<size_t>(Map("Isle")->x)) << "the move was saved";
            EXPECT_EQ(saved.allFloor[1].nowRow[2].floorType, c.landing);
            EXPECT_EQ(saved.allFloor[1].nowRow[1].floorType, c.moves ? remainder : trunkCell.Type);
        }

        if (c.moves) {
            Undo();
            EXPECT_EQ(At(1, 1).Type, trunkCell.Type);
            EXPECT_EQ(At(1, 1).Target, trunk);
            // A taken item stays taken; anything else comes back as it was.
            EXPECT_EQ(At(1, 2).Type, article ? FloorType::Normal : beyondCell.Type);
            EXPECT_EQ(At(1, 2).DefaultType, article ? FloorType::Normal : beyondCell.DefaultType);
            EXPECT_EQ(At(1, 2).Target, article ? nullptr : beyondCell.Target);
            EXPECT_EQ(At(1, 2).DefaultTarget, beyondCell.DefaultTarget);
            // The log lies where it lay, and so does its pivot.
            ASSERT_EQ(body->parent(), axis);
            ExpectVec(body->position(), bodyAt);
            ExpectVec(body->eulerAngles(), bodyTurn);
            if (!floating) {
                ExpectVec(axis->localPosition(), p0);
                ExpectVec(axis->localEulerAngles(), r0);
            }
            if (other) {
                ExpectVec(Pivot(other)->position(), otherAt);
            }
            EXPECT_EQ(pm->nowY, 0);
            ExpectVec(pm->node()->position(), {0, 0.5f, 1});
        }
        Fresh();
    }
}

TEST_F(TrunksTest, AVerticalStumpTrunkPushedTopIntoWaterLeavesItsStump) {
    BuildIsle({"......", "ts....", ".~....", "......"}, 0, 1);
    Node* trunk = Lay(1, 0, 1, 1, false);
    ASSERT_EQ(At(1, 1).Type, FloorType::VerticalStumpTrunk);
    pm->RoleMove(PlayerDirection::Top);
    EXPECT_EQ(Records(), 1u);
    EXPECT_EQ(At(1, 1).Type, FloorType::Stump);
    EXPECT_EQ(At(2, 1).Type, FloorType::VerticalWaterTrunk);
    EXPECT_EQ(At(2, 1).DefaultType, FloorType::VerticalWaterTrunk);
    EXPECT_EQ(At(2, 1).DefaultTarget, trunk);
    EXPECT_EQ(pm->nowX, 1);
    Frames(18);
    ExpectVec(pm->node()->position(), {1, 0.75f, 1});
    Frames(60);
    Undo();
    EXPECT_EQ(At(1, 1).Type, FloorType::VerticalStumpTrunk);
    EXPECT_EQ(At(2, 1).Type, FloorType::Water);
    EXPECT_EQ(At(2, 1).DefaultType, FloorType::Water);
    EXPECT_EQ(At(2, 1).DefaultTarget, nullptr);
    EXPECT_EQ(pm->nowX, 0);
}

TEST_F(TrunksTest, AVerticalTrunkPushedTopStandsUpOnTheNextCell) {
    BuildIsle({"......", "t.....", "......", "......"}, 0, 1);
    Node* trunk = Lay(1, 0, 1, 1, false);
    pm->RoleMove(PlayerDirection::Top);
    EXPECT_EQ(At(2, 1).Type, FloorType::StandTrunk);
    EXPECT_EQ(At(2, 1).Target, trunk);
    EXPECT_EQ(At(1, 1).Type, FloorType::Normal);
    EXPECT_EQ(pm->nowX, 1);
    EXPECT_EQ(State(), "PushLow");
}

TEST_F(TrunksTest, NothingIsPushedOffTheMap) {
    // Along: the trunk on the last column has nothing to stand up on.
    BuildIsle({"t...", "....", "...."}, 1, 2);
    Node* trunk = Lay(0, 0, 1, 3, true);
    const Vec3 p0 = Pivot(trunk)->localPosition();
    pm->RoleMove(PlayerDirection::Right);
    EXPECT_EQ(Records(), 0u);
    EXPECT_EQ(State(), "PushLow");
    EXPECT_EQ(At(1, 3).Type, FloorType::HorizontalSmallTrunk);
    EXPECT_EQ(pm->nowY, 2);
    Frames(9);
    ExpectVec(Pivot(trunk)->localPosition(), p0 + Vec3(0.3f, 0, 0));
    Frames(60);

    // Across: the vertical trunk on the last column cannot roll off it.
    Fresh();
    BuildIsle({"...t", "....", "...."}, 1, 2);
    trunk = Lay(0, 3, 1, 3, false);
    pm->RoleMove(PlayerDirection::Right);
    EXPECT_EQ(Records(), 0u);
    EXPECT_EQ(State(), "Chop");
    EXPECT_EQ(At(1, 3).Type, FloorType::VerticalSmallTrunk);
}

// A vertical trunk on (1, 1) pushed Right from (1, 0) across its length, with `beyond` on (1, 2).
TEST_F(TrunksTest, ATrunkPushedAcrossIntoSomethingTallOnlyBumps) {
    for (char beyond : {'#', 't', 'T', 's', 'b', 'B', 'p', 'V'}) {
        SCOPED_TRACE(std::string(1, beyond));
        std::string row1 = "......";
        row1[2] = beyond == 'V' ? '.' : beyond;
        BuildIsle({"...tt.", row1, "......"}, 1, 0);
        Node* trunk = Lay(0, 3, 1, 1, false);
        if (beyond == 'V') Lay(0, 4, 1, 2, true);  // crossing: lies along the push
        const FloorInfo held = At(1, 2);
        const Vec3 p0 = Pivot(trunk)->localPosition();
        pm->RoleMove(PlayerDirection::Right);
        EXPECT_EQ(State(), "Chop");
        EXPECT_EQ(Records(), 0u);
        EXPECT_TRUE(GatheringEmpty());
        EXPECT_EQ(At(1, 1).Type, FloorType::VerticalSmallTrunk);
        EXPECT_EQ(At(1, 2).Type, held.Type);
        EXPECT_EQ(pm->nowY, 0);
        Frames(9);
        ExpectVec(Pivot(trunk)->localPosition(), p0 + Vec3(0.3f, 0, 0));
        Frames(9);
        ExpectVec(Pivot(trunk)->localPosition(), p0);
        Fresh();
    }
}

TEST_F(TrunksTest, ATrunkPushedAcrossIntoAParallelTrunkBumpsAndTheOtherRollsAway) {
    BuildIsle({"...tt.", "......", "...#.."}, 1, 0);
    Node* pushed = Lay(0, 3, 1, 1, false);
    Node* rolled = Lay(0, 4, 1, 2, false);
    const Vec3 p1 = Pivot(pushed)->localPosition(), p2 = Pivot(rolled)->localPosition();
    pm->RoleMove(PlayerDirection::Right);
    EXPECT_EQ(State(), "Chop");
    EXPECT_EQ(Records(), 1u);
    EXPECT_EQ(At(1, 1).Type, FloorType::VerticalSmallTrunk);
    EXPECT_EQ(At(1, 1).Target, pushed);
    EXPECT_EQ(At(1, 2).Type, FloorType::Normal);
    EXPECT_EQ(At(1, 5).Type, FloorType::VerticalSmallTrunk) << "rolled to the map's edge";
    EXPECT_EQ(At(1, 5).Target, rolled);
    EXPECT_EQ(pm->nowY, 0);
    Frames(9);  // both start at once: one bumps, the other slides
    ExpectVec(Pivot(pushed)->localPosition(), p1 + Vec3(0.3f, 0, 0));
    ExpectVec(Pivot(rolled)->localPosition(), p2 + Vec3(0.75f, 0, 0));
    Frames(60);
    Undo();
    EXPECT_EQ(At(1, 2).Type, FloorType::VerticalSmallTrunk);
    EXPECT_EQ(At(1, 5).Type, FloorType::Normal);
    ExpectVec(Pivot(rolled)->localPosition(), p2);
    ExpectVec(Pivot(pushed)->localPosition(), p1);
}

// A horizontal trunk on (1, 1) pushed Right into a crossing trunk on (1, 2), whose roll decides.
struct CrossingCase {
    const char* name;
    const char* row1;
    int crossingMoves;
    bool standsUp;
};

TEST_F(TrunksTest, ATrunkPushedIntoACrossingTrunkRollsItAwayFirst) {
    const CrossingCase cases[] = {
        {"rolled clear", "......", 3, true},
        {"rolled one cell only", "....#.", 1, false},
        {"held at once", "...#..", 0, false},
    };
    for (const CrossingCase& c : cases) {
        SCOPED_TRACE(c.name);
        BuildIsle({"..t.t.", c.row1, "......"}, 1, 0);
        Node* pushed = Lay(0, 4, 1, 1, true);
        Node* crossing = Lay(0, 2, 1, 2, false);
        std::vector<FloorInfo> before;
        for (int j = 0; j < 6; ++j) before.push_back(At(1, j));
        const Vec3 p1 = Pivot(pushed)->localPosition(), p2 = Pivot(crossing)->localPosition();

        pm->RoleMove(PlayerDirection::Right);
        EXPECT_TRUE(GatheringEmpty());
        EXPECT_EQ(Records(), c.crossingMoves > 0 ? 1u : 0u) << "the roll's record holds both trunks";
        if (c.crossingMoves > 0) {
            EXPECT_EQ(At(1, 2 + c.crossingMoves).Type, FloorType::VerticalSmallTrunk);
            EXPECT_EQ(At(1, 2 + c.crossingMoves).Target, crossing);
        }
        if (c.standsUp) {
            EXPECT_EQ(At(1, 2).Type, FloorType::StandTrunk);
            EXPECT_EQ(At(1, 2).Target, pushed);
            EXPECT_EQ(At(1, 1).Type, FloorType::Normal);
            EXPECT_EQ(pm->nowY, 1);
            EXPECT_EQ(State(), "PushLow");
        } else {
            EXPECT_EQ(At(1, 1).Type, FloorType::HorizontalSmallTrunk);
            EXPECT_EQ(pm->nowY, 0);
            EXPECT_EQ(State(), "PushLow");
            Frames(9);
            ExpectVec(Pivot(pushed)->localPosition(), p1 + Vec3(0.3f, 0, 0));
            Frames(9);
        }
        // The crossing trunk starts rolling 0.1 s into the move.
        Frames(6);
        if (c.crossingMoves > 0 && c.standsUp) {
            EXPECT_NEAR(Pivot(crossing)->localPosition().x, p2.x, 1e-3f);
            Frames(12);
            EXPECT_NEAR(Pivot(crossing)->localPosition().x, p2.x + 1, 1e-3f);
        }
        Frames(80);

        if (Records() > 0) {
            Undo();
            for (int j = 0; j < 6; ++j) {
                EXPECT_EQ(At(1, j).Type, before[j].Type) << "column " << j;
                EXPECT_EQ(At(1, j).Target, before[j].Target) << "column " << j;
            }
            ExpectVec(Pivot(crossing)->localPosition(), p2);
            ExpectVec(Pivot(pushed)->localPosition(), p1);
            EXPECT_EQ(pm->nowY, 0);
        }
        Fresh();
    }
}

TEST_F(TrunksTest, AStumpIsClimbedAndFromItThePlayerStepsUpOntoATrunkAhead) {
    struct Case {
        const char* row1;
        float height;  // on the trunk
    };
    // The trunk on (1, 2) lies on the ground, or across a second stump.
    for (const Case& c : {Case{".s..", 0.9f}, Case{".ss.", 0.75f}}) {
        SCOPED_TRACE(c.row1);
        BuildIsle({"...t", c.row1, "...."}, 1, 0);
        Node* trunk = Lay(0, 3, 1, 2, true);
        const FloorType trunkType = At(1, 2).Type;
        const Vec3 p0 = Pivot(trunk)->localPosition();

        pm->RoleMove(PlayerDirection::Right);
        EXPECT_EQ(State(), "JumpUp");
        EXPECT_TRUE(pm->isStump);
        EXPECT_EQ(pm->nowY, 1);
        EXPECT_EQ(At(1, 1).Type, FloorType::Stump) << "the stump does not change";
        Frames(9);
        EXPECT_NEAR(pm->node()->position().y, 0.625f, 1e-3f);
        Frames(9);
        ExpectVec(pm->node()->position(), {1, 0.75f, 1});

        pm->RoleMove(PlayerDirection::Right);
        EXPECT_EQ(State(), "JumpUp");
        EXPECT_TRUE(pm->isTrunk);
        EXPECT_TRUE(pm->isStump);
        EXPECT_EQ(pm->nowY, 2);
        EXPECT_EQ(Records(), 2u);
        EXPECT_EQ(At(1, 2).Type, trunkType) << "the trunk stays where it lies";
        Frames(18);
        ExpectVec(pm->node()->position(), {2, c.height, 1});
        ExpectVec(Pivot(trunk)->localPosition(), p0);

        Undo();
        EXPECT_EQ(pm->nowY, 1);
        EXPECT_TRUE(pm->isStump);
        ExpectVec(pm->node()->position(), {1, 0.75f, 1});
        Undo();
        EXPECT_EQ(pm->nowY, 0);
        EXPECT_FALSE(pm->isStump);
        ExpectVec(pm->node()->position(), {0, 0.5f, 1});
        Fresh();
    }
}

TEST_F(TrunksTest, ClimbingAStumpSavesHalfASecondLater) {
    BuildIsle({"....", ".s..", "...."}, 1, 0);
    const size_t saves = Saves();
    pm->RoleMove(PlayerDirection::Right);
    Frames(29);
    EXPECT_EQ(Saves(), saves);
    Frames(1);
    EXPECT_GT(Saves(), saves);
    PlayerData player;
    Config::LoadPlayerData(player);
    EXPECT_EQ(player.nowX, 1);
    EXPECT_EQ(player.nowY, 1);
}

TEST_F(TrunksTest, ATrunkPushLeavesTheStumpFlagOnlyWhenAStumpLiesBeyond) {
    struct Case {
        const char* row1;
        bool stillOnStump;
    };
    // From the stump on (1, 1) the player pushes the vertical trunk of (1, 2) across.
    for (const Case& c : {Case{".s....", false}, Case{".s.s..", true}}) {
        SCOPED_TRACE(c.row1);
        BuildIsle({"...t..", c.row1, "......"}, 1, 0);
        Lay(0, 3, 1, 2, false);
        pm->RoleMove(PlayerDirection::Right);
        ASSERT_TRUE(pm->isStump);
        Frames(20);
        pm->RoleMove(PlayerDirection::Right);
        EXPECT_EQ(pm->isStump, c.stillOnStump);
        EXPECT_EQ(pm->nowY, 1) << "a vertical trunk rolled across leaves the player where he is";
        Fresh();
    }
}

// A player up on a log who pushes the next log away and follows into its cell stands on the
// ground there: at the water's edge he sits down instead of looking over the edge of a log.
TEST_F(TrunksTest, FollowingAPushedLogOffALogStandsThePlayerOnTheGround) {
    BuildIsle({"..tt..", ".s....", "...~..", "......", "..#..."}, 1, 0);
    Lay(0, 2, 1, 2, true);
    Lay(0, 3, 2, 2, true);
    pm->RoleMove(PlayerDirection::Right);  // onto the stump
    Frames(20);
    pm->RoleMove(PlayerDirection::Right);  // up onto the log of (1, 2)
    Frames(20);
    ASSERT_TRUE(pm->isTrunk);

    pm->RoleMove(PlayerDirection::Top);  // the log of (2, 2) rolls away and the player follows
    Frames(40);
    ASSERT_EQ(pm->nowX, 2);
    ASSERT_EQ(pm->nowY, 2);
    ASSERT_EQ(At(2, 2).Type, FloorType::Normal);
    EXPECT_FALSE(pm->isTrunk);
    EXPECT_FALSE(pm->isStump);
    ExpectVec(pm->node()->position(), {2, 0.5f, 2});

    pm->RoleMove(PlayerDirection::Right);  // open water beside him
    EXPECT_EQ(State(), "SitDown");
    EXPECT_TRUE(pm->isSitDown);

    Undo();
    EXPECT_EQ(pm->nowX, 1);
    EXPECT_EQ(pm->nowY, 2);
    EXPECT_TRUE(pm->isTrunk) << "back up on the log he pushed from";
}

// A log lying across a stump leaves the stump when it is pushed away, and the player who follows
// into its cell stands on that stump: from it he climbs the next log instead of pushing it.
TEST_F(TrunksTest, FollowingALogOffAStumpStandsThePlayerOnTheStump) {
    struct Case {
        const char* name;
        const char* row1;
        int startRow, startCol;
        PlayerDirection push;
        int logRow, logCol;  // the log to climb next, lying along `climb`
        PlayerDirection climb;
    };
    // The log across the stump of (1, 1) is stood up on a second stump, or rolled away.
    const Case cases[] = {
        {"along onto a stump", ".ss..", 1, 0, PlayerDirection::Right, 2, 1, PlayerDirection::Top},
        {"across, rolled away", ".s...", 0, 1, PlayerDirection::Top, 1, 2, PlayerDirection::Right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildIsle({"...tt", c.row1, ".....", ".....", "....."}, c.startRow, c.startCol);
        Lay(0, 4, 1, 1, true);
        Lay(0, 3, c.logRow, c.logCol, c.climb == PlayerDirection::Right);
        const FloorType logType = At(c.logRow, c.logCol).Type;
        ASSERT_FALSE(pm->isStump);

        pm->RoleMove(c.push);
        EXPECT_EQ(pm->nowX, 1);
        EXPECT_EQ(pm->nowY, 1);
        EXPECT_EQ(At(1, 1).Type, FloorType::Stump);
        EXPECT_TRUE(pm->isStump);
        Frames(60);
        ExpectVec(pm->node()->position(), {1, 0.75f, 1});

        pm->RoleMove(c.climb);
        EXPECT_EQ(State(), "JumpUp");
        EXPECT_EQ(pm->nowX, c.logRow);
        EXPECT_EQ(pm->nowY, c.logCol);
        EXPECT_EQ(At(c.logRow, c.logCol).Type, logType) << "the log is climbed, not pushed";
        EXPECT_TRUE(pm->isTrunk);
        Frames(60);

        Undo();
        EXPECT_TRUE(pm->isStump);
        EXPECT_FALSE(pm->isTrunk);
        Undo();
        EXPECT_FALSE(pm->isStump) << "before the push the player stood on the ground";
        Fresh();
    }
}

TEST_F(TrunksTest, TheBumpSavesHalfASecondAfterItStarts) {
    BuildIsle({"...t", "....", "...."}, 1, 0);
    Lay(0, 3, 1, 1, true);
    At(1, 2).Type = FloorType::Obstacle;
    const size_t saves = Saves();
    pm->RoleMove(PlayerDirection::Right);
    Frames(29);
    EXPECT_EQ(Saves(), saves);
    Frames(1);
    EXPECT_GT(Saves(), saves);
}

// The climb from a stump onto a log is saved: a restart puts the player back on the log.
TEST_F(TrunksTest, TheClimbOntoALogIsSavedAndARestartStandsThePlayerOnIt) {
    const std::vector<LevelAsset> levels{Level("Isle", {"...t", ".s..", "...."})};
    Build(levels, {"Isle", 1, 0});
    GiveModel();
    Lay(0, 3, 1, 2, true);
    pm->RoleMove(PlayerDirection::Right);  // onto the stump
    Frames(40);
    pm->RoleMove(PlayerDirection::Right);  // up onto the log
    ASSERT_TRUE(pm->isTrunk && pm->isStump);
    Frames(40);
    PlayerData player;
    Config::LoadPlayerData(player);
    EXPECT_EQ(player.nowY, 2) << "the climb is saved";

    Restart(levels, {"Isle", 1, 0});
    EXPECT_EQ(pm->nowX, 1);
    EXPECT_EQ(pm->nowY, 2);
    EXPECT_TRUE(pm->isTrunk);
    EXPECT_EQ(Map("Isle")->At(1, 2).Type, FloorType::HorizontalSmallTrunk);
}

// A restart stands the player on the log as the climb left him: on top of it, and on log and
// stump both, so that a further step along goes on over the logs.
TEST_F(TrunksTest, ARestartOnALogClimbedFromAStumpKeepsTheClimbsHeightAndFlags) {
    struct Case {
        const char* row1;
        float height;
    };
    // The log on (1, 2) lies on the ground, or across a second stump.
    for (const Case& c : {Case{".s..", 0.9f}, Case{".ss.", 0.75f}}) {
        SCOPED_TRACE(c.row1);
        const std::vector<LevelAsset> levels{Level("Isle", {"...t", c.row1, "...."})};
        Build(levels, {"Isle", 1, 0});
        GiveModel();
        Lay(0, 3, 1, 2, true);
        const FloorType logType = At(1, 2).Type;
        pm->RoleMove(PlayerDirection::Right);  // onto the stump
        Frames(40);
        pm->RoleMove(PlayerDirection::Right);  // up onto the log
        Frames(40);
        ASSERT_TRUE(pm->isTrunk && pm->isStump);
        ASSERT_NEAR(pm->node()->position().y, c.height, 1e-3f);

        Restart(levels, {"Isle", 1, 0});
        ASSERT_EQ(At(1, 2).Type, logType);
        EXPECT_EQ(pm->nowY, 2);
        EXPECT_TRUE(pm->isTrunk);
        EXPECT_TRUE(pm->isStump);
        EXPECT_FALSE(pm->isRaft || pm->isHorizontalWaterTrunk || pm->isVerticalWaterTrunk);
        ExpectVec(pm->node()->position(), {2, c.height, 1});
        Fresh();
    }
}

// An undo of a push made from a log the player climbed onto from a stump stands the player on
// log and stump as before; only a raft's or a floating log's flag contradicts the cell.
TEST_F(TrunksTest, UndoOntoALogKeepsTheStumpFlagAndClearsOnlyWhatContradictsTheCell) {
    BuildIsle({"...t..", ".s.t..", "......"}, 1, 0);
    Lay(0, 3, 1, 2, true);
    pm->RoleMove(PlayerDirection::Right);  // onto the stump
    Frames(20);
    pm->RoleMove(PlayerDirection::Right);  // up onto the log
    Frames(20);
    ASSERT_TRUE(pm->isTrunk && pm->isStump);
    pm->RoleMove(PlayerDirection::Right);  // the tree at (1,3) falls onto (1,4)
    Frames(90);
    ASSERT_EQ(At(1, 4).Type, FloorType::HorizontalSmallTrunk);
    ASSERT_EQ(pm->nowY, 2);
    pm->isRaft = pm->isHorizontalWaterTrunk = true;  // as a stale flag would be
    Undo();
    EXPECT_EQ(pm->nowY, 2);
    EXPECT_TRUE(pm->isTrunk);
    EXPECT_TRUE(pm->isStump) << "climbed from the stump, the player still stands on both";
    EXPECT_FALSE(pm->isRaft);
    EXPECT_FALSE(pm->isHorizontalWaterTrunk);
    EXPECT_FALSE(pm->isVerticalWaterTrunk);
}

}  // namespace
}  // namespace dw::testing
