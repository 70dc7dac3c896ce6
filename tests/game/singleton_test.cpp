/*
 * Checks that the first component of a singleton type becomes the instance, that a later one takes
 * its own node out of the world, and that the place is free once the first is destroyed.
 */
#include "game/common/singleton.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

class AudioLike : public Singleton<AudioLike> {
  public:
    int awakened = 0;
    void OnSingletonAwake() override { ++awakened; }
};

class SingletonTest : public ::testing::Test {
  protected:
    void TearDown() override { World::Get().Clear(); }
};

TEST_F(SingletonTest, TheFirstInstanceWinsAndALaterOneRemovesItsOwnNode) {
    EXPECT_FALSE(AudioLike::IsInitialized());
    Node* first = World::Get().CreateRoot("AudioManager");
    auto* a = first->AddComponent<AudioLike>();
    EXPECT_EQ(AudioLike::Instance(), a);
    EXPECT_EQ(a->awakened, 1);

    Node* second = World::Get().CreateRoot("AudioManager");
    auto* b = second->AddComponent<AudioLike>();
    EXPECT_EQ(AudioLike::Instance(), a);
    // The duplicate gets no OnSingletonAwake, so set-up placed there runs only for the winner.
    EXPECT_EQ(b->awakened, 0);
    // Destruction is given a frame to take effect before the roots are counted.
    World::Get().Frame(1.0 / 60.0);
    EXPECT_EQ(World::Get().Roots().size(), 1u);
    EXPECT_EQ(World::Get().Roots()[0], first);

    World::Get().Destroy(first);
    World::Get().Frame(1.0 / 60.0);
    EXPECT_FALSE(AudioLike::IsInitialized());

    // With the old one gone, the next one to be created takes over.
    auto* c = World::Get().CreateRoot("AudioManager")->AddComponent<AudioLike>();
    EXPECT_EQ(AudioLike::Instance(), c);
}

}  // namespace
}  // namespace dw
