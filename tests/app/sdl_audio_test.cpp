// The desktop's sound on SDL's dummy device, which mixes like a real one but plays nowhere.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/audio.h"
#include "engine/resources.h"
#include "platform/audio_sdl.h"

namespace dw {
namespace {

TEST(SdlAudio, TheGamesSoundsPlayOverlappingAndStop) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
    Resources::SetRoot(DRIFTWOOD_ASSETS);
    ASSERT_TRUE(InstallSdlAudio());

    // The mixer runs at the format the game's sounds are made in.
    const AudioClipPtr music = AudioClip::Load("mainBack");
    const auto wav = ParseWav(music->bytes());
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->sampleRate, 22050);
    EXPECT_EQ(wav->channels, 1);

    AudioBackend& backend = Audio::backend();
    ASSERT_TRUE(backend.audible());
    const VoiceId loop = backend.Play(music, true, 0.5f);
    const VoiceId kick = backend.Play(AudioClip::Load("sfx_kick"), false, 1.0f);
    ASSERT_NE(loop, 0);
    ASSERT_NE(kick, 0);
    EXPECT_TRUE(backend.IsPlaying(loop));
    EXPECT_TRUE(backend.IsPlaying(kick));
    backend.Stop(loop);
    EXPECT_FALSE(backend.IsPlaying(loop));
    ShutdownSdlAudio();
    EXPECT_FALSE(Audio::backend().audible());
    SDL_Quit();
}

}  // namespace
}  // namespace dw
