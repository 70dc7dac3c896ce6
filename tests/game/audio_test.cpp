/*
 * Drives the audio manager headless on the source tree's clips and checks what it asks to be
 * played. Each test creates a manager, or builds a scene that has one, calls it, and reads the
 * sources' state and the counts and log kept by Audio. Those counts, the asset root and the
 * settings pointer are shared static state, so the fixture resets them around each test. The last
 * test decodes the clips and measures their samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/files.h"
#include "engine/resources.h"
#include "game/screens/audio_manager.h"
#include "world_fixture.h"

namespace dw::testing {
namespace {

namespace fs = std::filesystem;

// The source tree's assets.
fs::path SourceAssets() {
    return DRIFTWOOD_ASSETS;
}

struct Switches : AudioSwitches {
    bool music = true;
    bool sound = true;
    bool MusicOn() const override { return music; }
    bool SoundOn() const override { return sound; }
};

using Effect = void (AudioManager::*)();
struct EffectCase {
    Effect play;
    const char* clip;
};
// Each row pairs a method with the clip it must request. The table has eleven rows, the total that
// the first test expects after one pass, so a new row needs that number raised too.
const EffectCase kEffects[] = {
    {&AudioManager::GetCheckSound, "sfx_check"},
    {&AudioManager::GetArticleSound, "sfx_article"},
    {&AudioManager::GetCloudSound, "sfx_cloud"},
    {&AudioManager::GetPushTreeSound, "sfx_pushTree"},
    {&AudioManager::GetFallWaterSound, "sfx_fallWater"},
    {&AudioManager::GetFallFloorSound, "sfx_fallFloor"},
    {&AudioManager::GetKickSound, "sfx_kick"},
    {&AudioManager::GetMoveTrunkSound, "sfx_moveTrunk"},
    {&AudioManager::GetPlayerMoveSound, "sfx_playerMove"},
    {&AudioManager::GetOpenBoxSound, "sfx_openBox"},
    {&AudioManager::GetGetBoxItemsSound, "sfx_getBoxItems"},
};

class AudioManagerTest : public WorldFixture {
  protected:
    // The root is set before a test creates its manager, so that the clips come from the source
    // tree. A failed assertion here keeps the test body from running.
    void SetUp() override {
        WorldFixture::SetUp();
        assets = SourceAssets();
        ASSERT_FALSE(assets.empty()) << "assets/audio not found above " << fs::current_path();
        Resources::SetRoot(assets.string());
        Audio::ResetCounts();
    }
    // The static pointer may still hold the address of a test's local settings object, so it is
    // cleared before the world is torn down.
    void TearDown() override {
        AudioManager::settingsScreen = nullptr;
        WorldFixture::TearDown();
        Resources::SetRoot("assets");
        Audio::ResetCounts();
    }
    // An empty name stands for silence, so a comparison with a clip name fails plainly instead of
    // reading through a null pointer.
    std::string Music(AudioManager* audio) {
        const AudioClip* c = audio->background->playingClip();
        return c ? c->name() : "";
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) World::Get().Frame(1.0 / 60.0);
    }
    fs::path assets;
};

TEST_F(AudioManagerTest, EveryEffectIsRequestedUnderItsOwnClip) {
    AudioManager* audio = CreateAudioManager();
    ASSERT_EQ(AudioManager::Instance(), audio);
    EXPECT_TRUE(audio->GetSoundAudio()) << "without a settings screen sound counts as on";
    EXPECT_TRUE(audio->GetBackAudio());
    for (const EffectCase& e : kEffects) {
        SCOPED_TRACE(e.clip);
        (audio->*e.play)();
        EXPECT_EQ(Audio::PlayCount(e.clip), 1);
        // The count alone would miss a method that requests a second clip as well; the log's last
        // entry and the total below catch that.
        EXPECT_EQ(Audio::PlayLog().back(), e.clip);
    }
    EXPECT_EQ(Audio::TotalPlayCount(), 11);
    // Headless, nothing is heard, yet a sound lasts its clip's length.
    audio->GetOpenBoxSound();
    EXPECT_TRUE(audio->openBox->isPlaying());
    // The length in seconds becomes frames, cut to a whole number, with two to spare: a clip of
    // 0.51 s gives 30 + 2 = 32 frames.
    Frames(static_cast<int>(audio->openBox->clip->length() * 60) + 2);
    EXPECT_FALSE(audio->openBox->isPlaying());
}

TEST_F(AudioManagerTest, MusicFollowsTheSceneAndStartsFromTheTop) {
    AudioManager* audio = CreateAudioManager();
    EXPECT_FALSE(audio->background->isPlaying()) << "no music before a scene asks for it";
    // Three of the four scenes share mainBack, hence the counts 1 and 3 below: a change of scene
    // restarts the clip even when it is the one already playing.
    const std::pair<const char*, const char*> scenes[] = {
        {"Home", "homeBack"}, {"Main", "mainBack"}, {"Plot", "mainBack"}, {"Loading", "mainBack"}};
    for (auto [scene, clip] : scenes) {
        SCOPED_TRACE(scene);
        audio->SetBackground(scene);
        EXPECT_EQ(Music(audio), clip);
        Frames(90);
        EXPECT_EQ(Music(audio), clip) << "the music loops";
    }
    EXPECT_EQ(Audio::PlayCount("homeBack"), 1);
    EXPECT_EQ(Audio::PlayCount("mainBack"), 3) << "each scene start plays its music again from the start";

    // An advert stops the music; its close starts the scene's music again.
    audio->StopBackground();
    EXPECT_FALSE(audio->background->isPlaying());
    audio->SetBackground("Main");
    EXPECT_EQ(Music(audio), "mainBack");
    EXPECT_EQ(Audio::PlayCount("mainBack"), 4);
}

TEST_F(AudioManagerTest, TheSwitchesGateMusicAndEffects) {
    AudioManager* audio = CreateAudioManager();
    Switches settings;
    AudioManager::settingsScreen = &settings;

    settings.sound = false;
    for (const EffectCase& e : kEffects) (audio->*e.play)();
    EXPECT_EQ(Audio::TotalPlayCount(), 0) << "with sound off no effect is requested";
    settings.sound = true;
    audio->GetKickSound();
    EXPECT_EQ(Audio::PlayCount("sfx_kick"), 1);

    settings.music = false;
    // The scene's name is given while music is off, yet it has to be remembered: GetBackground
    // below takes no name and must still pick mainBack.
    audio->SetBackground("Main");
    EXPECT_FALSE(audio->background->isPlaying()) << "entering a scene with music off stays silent";
    EXPECT_EQ(Audio::PlayCount("mainBack"), 0);
    settings.music = true;
    audio->GetBackground();
    EXPECT_EQ(Music(audio), "mainBack") << "switching music on starts the scene's music";
    settings.music = false;
    // The same call that started the music now stops it, since it acts on the switch's present
    // value.
    audio->GetBackground();
    EXPECT_FALSE(audio->background->isPlaying());

    AudioManager::settingsScreen = nullptr;
    audio->GetBackground();
    EXPECT_EQ(Music(audio), "mainBack") << "once the settings screen is gone music counts as on";
}

TEST_F(AudioManagerTest, TheMainSceneStartsItsMusicAndAReloadKeepsTheFirstManager) {
    const auto levels = std::vector<LevelAsset>{Level("Isle", {"...", "...", "..."})};
    Build(levels, {"Isle", 1, 1});
    AudioManager* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(World::Get().IsPersistent(audio->node()));
    EXPECT_EQ(Music(audio), "mainBack");

    // The scene loads again: its new audio manager removes itself, the first one carries on.
    World::Get().UnloadSceneRoots();
    // The manager's node is persistent, so unloading the scene's roots leaves it alive and
    // Instance still points to it.
    EXPECT_EQ(AudioManager::Instance(), audio);
    BuildMainScene({levels, {"Isle", 1, 1}});
    Frames(1);
    EXPECT_EQ(AudioManager::Instance(), audio);
    int managers = 0;
    // The comparison adds 1 for a root with a manager and 0 for the others, so a leftover
    // duplicate would give 2.
    for (Node* root : World::Get().Roots()) managers += root->GetComponent<AudioManager>() != nullptr;
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(Music(audio), "mainBack");
    EXPECT_EQ(Audio::PlayCount("mainBack"), 2) << "the game scene's start plays its music again";
}

TEST_F(AudioManagerTest, TheShippedSoundsAreRealAudioThatLoopsCleanly) {
    AudioManager* audio = CreateAudioManager();
    std::vector<std::pair<const AudioClip*, bool>> clips = {{audio->homeBack.get(), true},
                                                            {audio->mainBack.get(), true}};
    for (AudioSource* s :
         {audio->check, audio->article, audio->cloud, audio->pushTree, audio->fallWater, audio->fallFloor,
          audio->kick, audio->moveTrunk, audio->playerMove, audio->openBox, audio->getBoxItems})
        clips.push_back({s->clip.get(), false});

    uintmax_t total = 0;
    for (auto [clip, isMusic] : clips) {
        SCOPED_TRACE(clip->name());
        ASSERT_FALSE(clip->bytes().empty()) << "the file is missing";
        total += clip->bytes().size();
        WavInfo info;
        const std::vector<float> x = DecodeWav16(clip->bytes(), &info);
        ASSERT_FALSE(x.empty());
        EXPECT_EQ(info.channels, 1);
        EXPECT_GE(info.sampleRate, 22050);
        if (isMusic) {
            EXPECT_GE(clip->length(), 15.0) << "a loop long enough not to nag";
        } else {
            EXPECT_GE(clip->length(), 0.05);
            EXPECT_LE(clip->length(), 2.5) << "an effect is over before the next move";
        }
        float peak = 0;
        // The sum of squares gives the effective loudness, which a peak cannot: one sample at 0.5
        // among 1000 otherwise silent ones yields about 0.016, under the 0.03 asked for. The plain
        // sum gives the mean, near 0 for a wave centred on silence.
        double energy = 0, sum = 0;
        for (float v : x) {
            peak = std::max(peak, std::abs(v));
            energy += v * v;
            sum += v;
        }
        EXPECT_GT(peak, 0.4f) << "loud enough to hear";
        EXPECT_LT(peak, 0.99f) << "never clipped";
        EXPECT_GT(std::sqrt(energy / x.size()), 0.03) << "more than a blip";
        EXPECT_LT(std::abs(sum / x.size()), 0.01) << "no offset to thump the speaker";
        if (isMusic) {
            // Music wraps round, so just the jump at the seam counts: ends of 0.30 and 0.28 pass.
            // An effect starts from silence and falls back to it, so both its ends must be near 0.
            EXPECT_LT(std::abs(x.back() - x.front()), 0.05f) << "the end runs into the start without a click";
        } else {
            EXPECT_LT(std::abs(x.front()), 0.01f) << "starts without a click";
            EXPECT_LT(std::abs(x.back()), 0.01f) << "ends without a click";
        }
    }
    // The budget is for the thirteen clips together: 3 MiB, or 3,145,728 bytes.
    EXPECT_LT(total, 3u * 1024 * 1024);
}

}  // namespace
}  // namespace dw::testing
