// A main scene built around small maps written as character grids, with a fresh data folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/board/game_manager.h"
#include "game/board/map_controller.h"
#include "game/persistence/local_data.h"
#include "game/player/player_manager.h"
#include "game/scenes/main_scene.h"
#include "game/screens/menu_manager.h"
#include "game/undo/command_manager.h"

namespace dw::testing {

// Rows are given row 0 first. '~' water (no tile), '.' ground, '#' rock, 'r' rock without a
// node, 't' small tree, 'T' big tree, 's' stump, 'k' key, 'c' three coins, 'f' horse fragment 2,
// 'b' closed box holding a bed, 'B' opened box, 'p' teleport pad, 'w' no tile but typed ground.
inline CreateFloorInfo Cell(char c) {
    CreateFloorInfo f;
    f.floorStyle = 1;
    auto typed = [&](FloorType t) { f.floorType = f.defaultFloorType = t; };
    switch (c) {
        case '~':
            f.floorStyle = 0;
            typed(FloorType::Water);
            break;
        case 'w':
            f.floorStyle = 0;
            typed(FloorType::Normal);
            break;
        case '.':
            typed(FloorType::Normal);
            break;
        case '#':
            typed(FloorType::Obstacle);
            break;
        case 'r':
            typed(FloorType::Obstacle);
            f.isShowChild = false;
            break;
        case 't':
            typed(FloorType::SmallTree);
            break;
        case 'T':
            typed(FloorType::BigTree);
            break;
        case 's':
            typed(FloorType::Stump);
            break;
        case 'k':
            typed(FloorType::Article);
            f.articleInfo = {ArticleType::Key, 1};
            break;
        case 'c':
            typed(FloorType::Article);
            f.articleInfo = {ArticleType::Coin, 3};
            break;
        case 'f':
            typed(FloorType::DreamFragment);
            f.fragmentInfo.id = 2;
            f.fragmentInfo.type = DreamFragmentType::Horse;
            break;
        case 'b':
            typed(FloorType::UnusedBox);
            f.articleInfo = {ArticleType::Bed, 1};
            break;
        case 'B':
            typed(FloorType::UsedBox);
            break;
        case 'p':
            typed(FloorType::Transmit);
            break;
        default:
            ADD_FAILURE() << "unknown cell '" << c << "'";
    }
    return f;
}

inline LevelAsset Level(const std::string& name, const std::vector<std::string>& rows,
                        Vec3 position = Vec3(0.0f), bool unlocked = true, MapType type = MapType::Default) {
    LevelAsset level;
    level.name = name;
    level.defaultPosition = position;
    level.mapType = type;
    level.levelIsUnlock = unlocked;
    for (const std::string& row : rows) {
        RowFloors r;
        for (char c : row) r.nowRow.push_back(Cell(c));
        level.allFloor.push_back(std::move(r));
    }
    return level;
}

// Runs n frames of exactly 1/60 s.
inline void Frames(int n) {
    for (int i = 0; i < n; ++i) World::Get().Frame(1.0 / 60.0);
}

// Poses read back through quaternions carry float noise; a couple of thousandths is exact here.
inline void ExpectVec(const Vec3& a, const Vec3& b, float eps = 2e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class WorldFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/driftwood-test-XXXXXX";
        dataDir = mkdtemp(pattern);
        DataFolder::Set(dataDir);
        // The in-memory counters follow the fresh store, as after a new install.
        LocalData::GetGameCount();
        MenuManager::noviceWaiting = false;
        Log::SetSink([this](std::string_view, std::string_view line) { log.emplace_back(line); });
    }
    void TearDown() override {
        World::Get().Clear();
        Log::SetSink(nullptr);
        DataFolder::Set("");
        std::filesystem::remove_all(dataDir);
    }

    // Builds the scene and runs the frame in which the game manager starts and builds the maps.
    GameManager* Build(std::vector<LevelAsset> levels, PlayerData start) {
        LevelList list{std::move(levels), std::move(start)};
        gm = BuildMainScene(std::move(list));
        World::Get().Frame(1.0 / 60.0);
        pm = PlayerManager::Instance();
        return gm;
    }
    // Tears the scene down and builds it again from the same authored levels, as a restart does.
    void Restart(std::vector<LevelAsset> levels, PlayerData start) {
        World::Get().Clear();
        Build(std::move(levels), std::move(start));
    }

    // A model stand-in whose animator knows every player state, so tests can read what played.
    void GiveModel() {
        auto controller = std::make_shared<AnimatorController>();
        for (const char* state : {"Idle", "LeftMove", "RightMove", "JumpUp", "Kick", "Chop", "PushLow",
                                  "LogRollIdle", "LookOverEdge", "SitDown", "StandUp", "SitIdle"})
            controller->AddState(state, 1.0, false);
        auto* animator = pm->node()->CreateChild("Model")->AddComponent<Animator>();
        animator->SetController(controller);
        pm->anim = animator;
    }
    std::string State() const { return pm->anim ? pm->anim->currentStateName() : ""; }
    size_t Records() const { return CommandManager::Instance()->commandStack.size(); }
    void Undo() { CommandManager::Instance()->RevocationCommand(); }

    MapController* Map(const std::string& name) { return gm->FindMap(name); }
    Node* CellNode(const std::string& map, int i, int j) {
        for (auto& c : Map(map)->node()->children())
            if (c->localPosition() == Vec3(j, 0.5f, i)) return c.get();
        return nullptr;
    }

    std::string dataDir;
    std::vector<std::string> log;
    GameManager* gm = nullptr;
    PlayerManager* pm = nullptr;
};

}  // namespace dw::testing
