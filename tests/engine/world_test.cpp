/*
 * Checks the order in which the world calls its components, and how nodes are destroyed, copied
 * from templates and replaced by scene loads. A probe component appends each callback to one
 * global list, which the tests compare with the exact sequence expected. Time moves only when a
 * test runs a frame, so callbacks made at once can be told from those that wait for one.
 */
#include "engine/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene_manager.h"
#include "engine/template.h"

namespace dw {
namespace {

// Shared by all probes, so it also keeps the order of calls between components.
std::vector<std::string> gEvents;

class Probe : public ComponentOf<Probe> {
  public:
    std::string tag = "probe";
    Node* link = nullptr;  // a node reference that a template copy must follow
    void Awake() override { gEvents.push_back(tag + ".Awake"); }
    void Start() override { gEvents.push_back(tag + ".Start"); }
    void Update() override { gEvents.push_back(tag + ".Update"); }
    void OnEnable() override { gEvents.push_back(tag + ".OnEnable"); }
    void OnDisable() override { gEvents.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { gEvents.push_back(tag + ".OnDestroy"); }
    // The map leads from template nodes to their copies. A link to a node outside the copied tree
    // is not found and stays as it was.
    void OnCloned(const NodeMap& map) override {
        if (auto it = map.find(link); it != map.end()) link = it->second;
    }
};

class WorldTest : public ::testing::Test {
  protected:
    void SetUp() override { gEvents.clear(); }
    void TearDown() override {
        // The world goes first, so that anything the probes log while it is cleared is wiped along
        // with the rest.
        World::Get().Clear();
        gEvents.clear();
    }
    void Frame() { World::Get().Frame(1.0 / 60.0); }
    World& world = World::Get();
};

TEST_F(WorldTest, LifecycleRunsCreatedStartedEveryFrameDestroyed) {
    Node* n = world.CreateRoot("n");
    n->AddComponent<Probe>();
    // Awake and OnEnable come from AddComponent itself, before any frame; Start waits for the
    // first frame and runs once, ahead of Update.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"probe.Awake", "probe.OnEnable"}));
    Frame();
    Frame();
    world.Destroy(n);
    EXPECT_EQ(world.FindByPath("n"), nullptr) << "a destroyed node is gone from lookups at once";
    EXPECT_NE(n->GetComponent<Probe>(), nullptr) << "but its memory lives until the end of the frame";
    Frame();
    // Three frames ran but only two updates are listed: a destroyed node gets no update in the
    // frame that frees it.
    EXPECT_EQ(gEvents,
              (std::vector<std::string>{"probe.Awake", "probe.OnEnable", "probe.Start", "probe.Update",
                                        "probe.Update", "probe.OnDisable", "probe.OnDestroy"}));
    EXPECT_TRUE(world.Roots().empty());
}

TEST_F(WorldTest, InactiveNodesWaitForTheirFirstActivation) {
    Node* n = world.CreateRoot("n");
    // Switched off before the probe is added, so even Awake is held back until the node is first
    // active.
    n->SetActive(false);
    n->AddComponent<Probe>();
    Frame();
    EXPECT_TRUE(gEvents.empty());
    n->SetActive(true);
    Frame();
    n->SetActive(false);
    Frame();
    // Deactivation gives OnDisable without OnDestroy, and the last frame adds nothing.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"probe.Awake", "probe.OnEnable", "probe.Start",
                                                 "probe.Update", "probe.OnDisable"}));
}

TEST_F(WorldTest, DestroyingAParentAndItsChildInOneFrameFreesBothOnce) {
    Node* parent = world.CreateRoot("parent");
    Node* child = parent->CreateChild("child");
    child->AddComponent<Probe>()->tag = "child";
    parent->AddComponent<Probe>()->tag = "parent";
    // The child is queued by itself and is also part of the parent's tree. Freeing it by both
    // routes would count three OnDestroy calls instead of two.
    world.Destroy(child);
    world.Destroy(parent);
    Frame();
    int destroyed = 0;
    for (auto& e : gEvents) destroyed += e.ends_with(".OnDestroy");
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(world.Roots().empty());
}

TEST_F(WorldTest, TemplateCopiesAreDeepAndFollowTheirOwnNodes) {
    Template tree("SmallTree");
    Node* axis = tree.root()->CreateChild("CentralAxis");
    axis->SetLocalPosition({0, 0.5f, 0});
    Node* effects = axis->CreateChild("shugan1")->CreateChild("Effects");
    effects->SetActive(false);
    auto* probe = tree.root()->AddComponent<Probe>();
    probe->link = axis;
    EXPECT_TRUE(gEvents.empty()) << "template components do not run";

    Node* cell = world.CreateRoot("Floor_1_0");
    Node* copy = tree.Instantiate(cell);
    ASSERT_EQ(copy->parent(), cell);
    Node* copiedAxis = copy->Find("CentralAxis");
    ASSERT_NE(copiedAxis, nullptr);
    EXPECT_NE(copiedAxis, axis);
    EXPECT_FALSE(copy->Find("CentralAxis/shugan1/Effects")->activeSelf());
    // The copied probe must point into its own tree; a plain copy of the field would still hold
    // the template's axis.
    EXPECT_EQ(copy->GetComponent<Probe>()->link, copiedAxis);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"probe.Awake", "probe.OnEnable"}));

    copiedAxis->SetLocalPosition({9, 9, 9});
    EXPECT_EQ(axis->localPosition(), Vec3(0, 0.5f, 0)) << "changing a copy leaves the template alone";
    // A second copy, made after the first was changed, proves that copies share no position with
    // each other or the template.
    Node* second = tree.Instantiate(cell);
    EXPECT_EQ(second->Find("CentralAxis")->localPosition(), Vec3(0, 0.5f, 0));
}

TEST_F(WorldTest, ScenesLoadAsynchronouslyWithActivationHeldBack) {
    SceneManager::Register("First", [] { World::Get().CreateRoot("FirstRoot"); });
    SceneManager::Register("Second", [] { World::Get().CreateRoot("SecondRoot")->AddComponent<Probe>(); });
    ASSERT_TRUE(SceneManager::LoadScene("First"));
    Node* keeper = world.CreateRoot("Keeper");
    // The keeper is created after the first scene has loaded, and this mark is what spares it when
    // FirstRoot is removed.
    world.DontDestroyOnLoad(keeper);

    auto op = SceneManager::LoadSceneAsync("Second");
    ASSERT_NE(op, nullptr);
    op->allowSceneActivation = false;
    for (int i = 0; i < 10; ++i) Frame();
    // With activation held back, progress stops at 0.9 however many frames pass, and the old scene
    // stays in place and active.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(SceneManager::activeSceneName(), "First");
    EXPECT_NE(world.FindByPath("FirstRoot"), nullptr);

    op->allowSceneActivation = true;
    // One frame is enough to swap the scenes and to run the new probe from Awake to its first
    // Update.
    Frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(SceneManager::activeSceneName(), "Second");
    EXPECT_EQ(world.FindByPath("FirstRoot"), nullptr);
    EXPECT_NE(world.FindByPath("SecondRoot"), nullptr);
    EXPECT_EQ(world.FindByPath("Keeper"), keeper) << "a persistent root lives across the load";
    EXPECT_EQ(gEvents,
              (std::vector<std::string>{"probe.Awake", "probe.OnEnable", "probe.Start", "probe.Update"}))
        << "the new scene's components start in the frame it activates";

    // An unregistered name gives no operation at all, so callers have to check for null.
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
}

}  // namespace
}  // namespace dw
