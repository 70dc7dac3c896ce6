// The player's model: how the skin code puts it on the player node, the animator's states, the
// body poses a player sees in each of them, and the skins' looks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/world.h"
#include "game/collection/skin_manager.h"
#include "game/persistence/local_data.h"
#include "game/player/player_animation.h"
#include "game/player/player_manager.h"
#include "game/scenes/player_models.h"
#include "game/scenes/template_store.h"
#include "game/screens/menu_manager.h"

namespace dw {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The player node, the display holding the skins' templates, and the skin manager.
class PlayerModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/driftwood-model-XXXXXX";
        dataDir = mkdtemp(pattern);
        DataFolder::Set(dataDir);
        Log::SetSink([this](std::string_view, std::string_view line) { log.emplace_back(line); });
        LocalData::nowUseSkin = 0;

        World& world = World::Get();
        store = world.CreateRoot("SceneTemplates")->AddComponent<TemplateStore>();
        menu = world.CreateRoot("Canvas")->AddComponent<MenuManager>();
        // No skin is marked in use, so the player's start-up makes no model of its own.
        menu->skinData.skinInfos.clear();
        AuthorSkinModels(*store, menu->skinModels);
        skins = world.CreateRoot("SkinManager")->AddComponent<SkinManager>();
        playerNode = world.CreateRoot("Player");
        playerNode->SetLocalPosition({3, 0.5f, 2});
        pm = playerNode->AddComponent<PlayerManager>();
    }
    void TearDown() override {
        World::Get().Clear();
        LocalData::nowUseSkin = 0;
        Log::SetSink(nullptr);
        DataFolder::Set("");
        std::filesystem::remove_all(dataDir);
    }

    Node* Model() const { return playerNode->FindChild("Model"); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) World::Get().Frame(kFrame);
    }
    // Where a part of the body is, in the model's own space (face towards +z, feet at y 0).
    Vec3 At(const char* path) const {
        Node* model = Model();
        Node* part = model->Find(path);
        EXPECT_NE(part, nullptr) << path;
        return part ? model->InverseTransformPoint(part->position()) : Vec3(0.0f);
    }

    std::string dataDir;
    std::vector<std::string> log;
    TemplateStore* store = nullptr;
    MenuManager* menu = nullptr;
    SkinManager* skins = nullptr;
    Node* playerNode = nullptr;
    PlayerManager* pm = nullptr;
};

const Color& ChestColor(const Node* model) {
    return model->Find("Hips/Torso/Chest")->GetComponent<MeshRenderer>()->material->color;
}

TEST_F(PlayerModelTest, TheModelOfTheSkinInUseGoesUnderThePlayerTurnedAndScaled) {
    LocalData::nowUseSkin = 2;
    skins->CreatePlayerModel();

    Node* model = Model();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->parent(), playerNode);
    EXPECT_TRUE(NearlyEqual(model->localPosition(), Vec3(0.0f)));
    EXPECT_TRUE(NearlyEqual(model->localEulerAngles(), Vec3(0, 180, 0), 1e-3f));
    EXPECT_TRUE(NearlyEqual(model->localScale(), Vec3(1.2f)));
    EXPECT_EQ(ChestColor(model), ChestColor(menu->skinModels[2]->root()));
    ASSERT_NE(pm->anim, nullptr);
    EXPECT_EQ(pm->anim, model->GetComponent<Animator>());
    EXPECT_EQ(pm->anim->currentStateName(), "Idle");

    // About one unit tall on the board, feet on the player node's origin.
    Run(2);
    const float feet = model->Find("Hips/LegL/Foot")->position().y - playerNode->position().y;
    const float crown = model->Find("Hips/Torso/Head/Face")->position().y - playerNode->position().y;
    EXPECT_NEAR(feet, 0.036f, 0.02f);  // the foot's centre, half a sole above the ground
    EXPECT_GT(crown, 0.7f);
    EXPECT_LT(crown, 1.0f);
}

TEST_F(PlayerModelTest, ASeatedPlayerKeepsSittingOnItsNewModel) {
    pm->isSitDown = true;
    skins->CreatePlayerModel();
    ASSERT_NE(pm->anim, nullptr);
    EXPECT_EQ(pm->anim->currentStateName(), "SitIdle");
    EXPECT_NEAR(pm->anim->normalizedTime(), 0.0, 1e-9);
    Run(3);
    EXPECT_EQ(pm->anim->currentStateName(), "SitIdle");
    EXPECT_LT(At("Hips").y, 0.1f);  // seated, not standing at 0.26
}

TEST_F(PlayerModelTest, ASkinNumberWithoutAModelFallsBackToTheFirstSkin) {
    LocalData::nowUseSkin = 42;
    skins->CreatePlayerModel();
    ASSERT_NE(Model(), nullptr);
    EXPECT_EQ(ChestColor(Model()), ChestColor(menu->skinModels[0]->root()));
    EXPECT_EQ(pm->anim, Model()->GetComponent<Animator>());
    bool logged = false;
    for (const std::string& line : log) logged |= line.find("skin 42") != std::string::npos;
    EXPECT_TRUE(logged);
}

// The facing the player node gets for each direction, and where the face must then look.
TEST_F(PlayerModelTest, ThePlayerLooksWhereItWalks) {
    skins->CreatePlayerModel();
    Run(1);
    struct Case {
        const char* direction;
        float yaw;
        Vec3 look;
    };
    const Case cases[] = {{"Top", 180, {0, 0, 1}},
                          {"Down", 0, {0, 0, -1}},
                          {"Left", 90, {-1, 0, 0}},
                          {"Right", -90, {1, 0, 0}}};
    for (const Case& c : cases) {
        playerNode->SetLocalEulerAngles({0, c.yaw, 0});
        const Vec3 face = Model()->Find("Hips/Torso/Head/Face")->position();
        const Vec3 eyes = (Model()->Find("Hips/Torso/Head/EyeL")->position() +
                           Model()->Find("Hips/Torso/Head/EyeR")->position()) /
                          2.0f;
        Vec3 look = eyes - face;
        look.y = 0;
        look = glm::normalize(look);
        EXPECT_GT(glm::dot(look, c.look), 0.99f) << c.direction;
    }
}

TEST(PlayerAnimatorTest, EveryStateExistsAndEndsWhereItShould) {
    const AnimatorControllerPtr controller = PlayerAnimatorController();
    EXPECT_EQ(controller->defaultState(), "Idle");
    struct Case {
        const char* state;
        double length;
        const char* after;  // the state playing once it has ended; itself for loops
    };
    const Case cases[] = {
        {"LeftMove", 0.3, "Idle"},    {"RightMove", 0.3, "Idle"},    {"JumpUp", 0.35, "Idle"},
        {"Kick", 0.45, "Idle"},       {"Chop", 0.5, "Idle"},         {"PushLow", 0.35, "Idle"},
        {"LogRollIdle", 0.8, "Idle"}, {"LookOverEdge", 0.9, "Idle"}, {"SitDown", 0.5, "SitIdle"},
        {"StandUp", 0.45, "Idle"},    {"SitIdle", 1.6, "SitIdle"},   {"Idle", 2.0, "Idle"},
    };
    ASSERT_EQ(std::size(cases), kPlayerAnimStates.size());
    for (const Case& c : cases) {
        const AnimatorState* state = controller->FindState(c.state);
        ASSERT_NE(state, nullptr) << c.state;
        EXPECT_DOUBLE_EQ(state->length, c.length) << c.state;

        Animator animator;
        animator.SetController(controller);
        animator.Play(c.state, 0, 0);
        EXPECT_EQ(animator.currentStateName(), c.state);
        animator.Advance(c.length * 0.5);
        EXPECT_EQ(animator.currentStateName(), c.state);
        animator.Advance(c.length * 0.5 + 0.02);
        EXPECT_EQ(animator.currentStateName(), c.after) << c.state;
    }
}

enum class Limb { FootL, FootR, HandL, HandR, Head, Hips };
const char* PathOf(Limb limb) {
    switch (limb) {
        case Limb::FootL:
            return "Hips/LegL/Foot";
        case Limb::FootR:
            return "Hips/LegR/Foot";
        case Limb::HandL:
            return "Hips/Torso/ArmL/Hand";
        case Limb::HandR:
            return "Hips/Torso/ArmR/Hand";
        case Limb::Head:
            return "Hips/Torso/Head/Face";
        case Limb::Hips:
            return "Hips";
    }
    return "";
}

// Plays a state from its start on the live model and stops after `seconds`, as a player would
// see it, easing in from the standing pose included.
class PlayerPoseTest : public PlayerModelTest {
  protected:
    void SetUp() override {
        PlayerModelTest::SetUp();
        skins->CreatePlayerModel();
        Run(1);
        for (int i = 0; i < 6; ++i) rest[i] = At(PathOf(static_cast<Limb>(i)));
    }
    void PlayFor(const char* state, double seconds) {
        pm->anim->Play("Idle", 0, 0);
        Run(12);
        pm->anim->Play(state, 0, 0);
        Run(static_cast<int>(std::lround(seconds / kFrame)));
    }
    Vec3 Moved(Limb limb) const { return At(PathOf(limb)) - rest[static_cast<int>(limb)]; }

    Vec3 rest[6];
};

// Each row: a state, how far into it (normalized), a part of the body, the axis of the model's
// space (x to the model's right... left is -x; z is forward; y is up) and the least shift from
// the standing pose in that direction.
TEST_F(PlayerPoseTest, EachStateMovesTheBodyItsOwnWay) {
    struct Case {
        const char* state;
        double at;
        Limb limb;
        int axis;     // 0 x, 1 y, 2 z
        float shift;  // signed: the part moves at least this far along the axis
    };
    const Case cases[] = {
        // Walking: the leading leg forward, the other back, the arms the other way round.
        {"LeftMove", 0.5, Limb::FootL, 2, 0.08f},
        {"LeftMove", 0.5, Limb::FootR, 2, -0.08f},
        {"LeftMove", 0.5, Limb::HandR, 2, 0.06f},
        {"LeftMove", 0.5, Limb::HandL, 2, -0.06f},
        {"RightMove", 0.5, Limb::FootR, 2, 0.08f},
        {"RightMove", 0.5, Limb::FootL, 2, -0.08f},
        {"RightMove", 0.5, Limb::HandL, 2, 0.06f},
        {"RightMove", 0.5, Limb::HandR, 2, -0.06f},
        // A hop: the whole body in the air, arms flung up.
        {"JumpUp", 0.47, Limb::Hips, 1, 0.1f},
        {"JumpUp", 0.47, Limb::FootL, 1, 0.05f},
        {"JumpUp", 0.47, Limb::HandL, 1, 0.25f},
        // A kick: the right foot goes up and forward, the left stays planted.
        {"Kick", 0.5, Limb::FootR, 2, 0.15f},
        {"Kick", 0.5, Limb::FootR, 1, 0.07f},
        // A chop: both arms high over the head, then down in front.
        {"Chop", 0.38, Limb::HandL, 1, 0.38f},
        {"Chop", 0.38, Limb::HandR, 1, 0.38f},
        {"Chop", 0.56, Limb::HandL, 2, 0.15f},
        {"Chop", 0.56, Limb::HandR, 2, 0.15f},
        // Pushing low: bent forward, hands out in front, head down and forward.
        {"PushLow", 0.5, Limb::HandL, 2, 0.15f},
        {"PushLow", 0.5, Limb::HandR, 2, 0.15f},
        {"PushLow", 0.5, Limb::Head, 2, 0.08f},
        {"PushLow", 0.5, Limb::Head, 1, -0.02f},
        // Wobbling on a log: arms flung out wide to both sides.
        {"LogRollIdle", 0.5, Limb::HandL, 0, -0.12f},
        {"LogRollIdle", 0.5, Limb::HandR, 0, 0.12f},
        {"LogRollIdle", 0.5, Limb::HandL, 1, 0.08f},
        // Looking over the edge: the head out over it and down, arms back.
        {"LookOverEdge", 0.5, Limb::Head, 2, 0.1f},
        {"LookOverEdge", 0.5, Limb::Head, 1, -0.03f},
        {"LookOverEdge", 0.5, Limb::HandL, 2, -0.06f},
        // Sitting down on the tile's edge, feet out over the water.
        {"SitDown", 1.0, Limb::Hips, 1, -0.15f},
        {"SitDown", 1.0, Limb::FootL, 2, 0.35f},
        {"SitDown", 0.5, Limb::Hips, 1, -0.07f},
        // Standing up: still low at mid-state (it is back on its feet at the end, below).
        {"StandUp", 0.5, Limb::Hips, 1, -0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " at " + std::to_string(c.at) + " limb " +
                     std::to_string(static_cast<int>(c.limb)) + " axis " + std::to_string(c.axis));
        const AnimatorState* state = PlayerAnimatorController()->FindState(c.state);
        PlayFor(c.state, state->length * c.at);
        const float moved = Moved(c.limb)[c.axis];
        if (c.shift > 0) {
            EXPECT_GT(moved, c.shift);
        } else {
            EXPECT_LT(moved, c.shift);
        }
    }
}

TEST_F(PlayerPoseTest, StillStatesStayLivelyAndTheKickLeavesTheOtherFootDown) {
    // Breathing: the head rises and falls over the idle loop.
    PlayFor("Idle", 0.5);
    const float inhale = At(PathOf(Limb::Head)).y;
    PlayFor("Idle", 1.5);
    const float exhale = At(PathOf(Limb::Head)).y;
    EXPECT_GT(std::fabs(inhale - exhale), 0.008f);

    // Seated, the legs swing in turn.
    PlayFor("SitIdle", 0.4);
    const Vec3 leftEarly = At(PathOf(Limb::FootL));
    const Vec3 rightEarly = At(PathOf(Limb::FootR));
    PlayFor("SitIdle", 1.2);
    EXPECT_GT(At(PathOf(Limb::FootL)).y - leftEarly.y, 0.03f);
    EXPECT_LT(At(PathOf(Limb::FootR)).y - rightEarly.y, -0.03f);
    EXPECT_EQ(pm->anim->currentStateName(), "SitIdle");

    PlayFor("Kick", 0.45 * 0.5);
    EXPECT_LT(std::fabs(Moved(Limb::FootL).y), 0.03f);

    // Rocking on a log sways the head to one side and then to the other.
    PlayFor("LogRollIdle", 0.8 * 0.125);
    const float swayOne = Moved(Limb::Head).x;
    PlayFor("LogRollIdle", 0.8 * 0.375);
    const float swayOther = Moved(Limb::Head).x;
    EXPECT_LT(swayOne * swayOther, 0.0f);
    EXPECT_GT(std::fabs(swayOne - swayOther), 0.05f);

    // Every one-shot ends back on its feet.
    PlayFor("StandUp", 0.6);
    EXPECT_EQ(pm->anim->currentStateName(), "Idle");
    EXPECT_LT(glm::length(Moved(Limb::Hips)), 0.02f);
}

TEST_F(PlayerPoseTest, AStepCutShortByTheNextEasesIntoItInsteadOfSnapping) {
    pm->anim->Play("LeftMove", 0, 0);
    Run(8);
    const float before = At(PathOf(Limb::FootL)).z;
    // The next step starts half-way through, with the right leg forward.
    pm->anim->Play("RightMove", 0, 0.5);
    Run(1);
    const float next = At(PathOf(Limb::FootL)).z;
    Run(5);
    const float settled = At(PathOf(Limb::FootL)).z;
    EXPECT_LT(settled, rest[0].z - 0.05f);  // the left foot does end up behind
    EXPECT_LT(std::fabs(next - before), 0.5f * std::fabs(settled - before));
}

TEST_F(PlayerModelTest, EverySkinIsAFullRigWithItsOwnLook) {
    ASSERT_GE(menu->skinModels.size(), 4u);
    const std::set<std::string_view> meshes(kPlayerMeshNames.begin(), kPlayerMeshNames.end());
    std::set<const Material*> seenMaterials;
    std::vector<Color> chests;
    for (size_t i = 0; i < menu->skinModels.size(); ++i) {
        SCOPED_TRACE("skin " + std::to_string(i));
        Node* model = menu->skinModels[i]->Instantiate(nullptr);
        auto* animator = model->GetComponent<Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_EQ(animator->controller(), PlayerAnimatorController());
        EXPECT_NE(model->GetComponent<PlayerModelPose>(), nullptr);
        ASSERT_GE(model->childCount(), 2);
        EXPECT_EQ(model->GetChild(0)->name(), "Shadow");
        EXPECT_EQ(model->GetChild(1)->name(), "Hips");
        for (int j = 0; j < kPlayerJointCount; ++j) {
            if (static_cast<PlayerJoint>(j) == PlayerJoint::Tail) continue;  // the fox's only
            EXPECT_NE(model->Find(JointPath(static_cast<PlayerJoint>(j))), nullptr) << j;
        }

        // Every part is a mesh the renderer knows; no material is shared with another skin.
        std::set<const Material*> own;
        float top = 0, bottom = 1;
        std::vector<Node*> stack{model};
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            for (auto& child : n->children()) stack.push_back(child.get());
            auto* r = n->GetComponent<MeshRenderer>();
            if (!r) continue;
            EXPECT_TRUE(meshes.count(r->mesh)) << r->mesh;
            ASSERT_NE(r->material, nullptr);
            own.insert(r->material.get());
            if (n->name() == "Shadow") continue;
            for (int corner = 0; corner < 8; ++corner) {
                const Vec3 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                                 (corner & 4) ? 0.5f : -0.5f);
                const float y = model->InverseTransformPoint(n->TransformPoint(local)).y;
                top = std::max(top, y);
                bottom = std::min(bottom, y);
            }
        }
        for (const Material* m : own) EXPECT_FALSE(seenMaterials.count(m)) << m->name;
        seenMaterials.insert(own.begin(), own.end());
        EXPECT_NEAR(bottom, 0.0f, 0.005f);
        EXPECT_GT(top, 0.75f);
        EXPECT_LT(top, 1.0f);  // hats included

        const Color chest = ChestColor(model);
        for (const Color& other : chests) EXPECT_GT(glm::length(Vec3(chest) - Vec3(other)), 0.2f);
        chests.push_back(chest);
        World::Get().Destroy(model);
    }
}

}  // namespace
}  // namespace dw
