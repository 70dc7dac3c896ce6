// The game's mixer: what reaches the speaker from held and streamed voices.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/frame_clock.h"
#include "engine/resources.h"
#include "platform/audio_mixer.h"
#include "platform/audio_sdl.h"

namespace dw {
namespace {

// A flat signal lets the expected mix be worked out by hand: a sounding voice adds its value times
// its volume.
std::shared_ptr<const Samples> Constant(int16_t value, size_t count) {
    return std::make_shared<Samples>(count, value);
}

std::unique_ptr<SampleSource> Held(std::shared_ptr<const Samples> samples) {
    return std::make_unique<HeldSamples>(std::move(samples));
}

// Each call moves the voices on by count samples, so successive calls hear successive stretches.
// The nonzero fill shows up a Mix that adds to the buffer or leaves it alone.
Samples MixOnce(Mixer& mixer, size_t count) {
    Samples out(count, 1234);  // whatever the device's buffer held before
    mixer.Mix(out.data(), count);
    return out;
}

// A 16-bit mono WAV at the mix rate, with a chunk before the samples as some tools write.
std::string WavOf(const Samples& samples) {
    std::string out;
    auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&out](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    u32(0);
    out += "WAVEfmt ";
    // Format chunk of 16 bytes: PCM, mono, rate, bytes per second, 2 bytes per frame, 16 bits. The
    // byte rate is twice the rate because a mono sample takes 2 bytes.
    u32(16);
    u16(1);
    u16(1);
    u32(Mixer::kRate);
    u32(Mixer::kRate * 2);
    u16(2);
    u16(16);
    out += "LIST";
    u32(4);
    out += "info";
    out += "data";
    u32(static_cast<uint32_t>(samples.size() * 2));
    // The cast keeps the two's complement bits: -10000 becomes 0xD8F0 and is written as F0 D8, low
    // byte first.
    for (int16_t s : samples) u16(static_cast<uint16_t>(s));
    return out;
}

TEST(Mixer, VoicesAddUpAtTheirVolumeUntilTheirLastSample) {
    Mixer mixer;
    const VoiceId music = mixer.Start(Held(Constant(1000, 4096)), true, 0.5f);
    const VoiceId click = mixer.Start(Held(Constant(-300, 100)), false, 1.0f);
    ASSERT_NE(music, 0);
    ASSERT_NE(click, 0);

    // The first 100 samples are 1000 * 0.5 - 300 = 200. The click then ends in mid-buffer and the
    // rest is music alone.
    Samples out = MixOnce(mixer, 256);
    EXPECT_EQ(out[0], 500 - 300);
    EXPECT_EQ(out[99], 500 - 300);
    EXPECT_EQ(out[100], 500) << "the click is over";
    EXPECT_FALSE(mixer.Playing(click));
    EXPECT_TRUE(mixer.Playing(music));

    mixer.SetVolume(music, 1.0f);
    EXPECT_EQ(MixOnce(mixer, 8)[0], 1000);

    // Loud voices together are held at full scale rather than wrapping round.
    const VoiceId a = mixer.Start(Held(Constant(30000, 64)), false, 1.0f);
    const VoiceId b = mixer.Start(Held(Constant(-32000, 64)), false, 1.0f);
    mixer.Stop(music);
    EXPECT_EQ(MixOnce(mixer, 8)[0], -2000);
    mixer.Stop(b);
    EXPECT_EQ(MixOnce(mixer, 8)[0], 30000);
    const VoiceId c = mixer.Start(Held(Constant(30000, 64)), false, 1.0f);
    // 30000 + 30000 = 60000 is held at 32767, where a 16-bit sum would wrap to -5536. Voice a has
    // given only 16 of its 64 samples, so it still sounds.
    EXPECT_EQ(MixOnce(mixer, 8)[0], 32767);

    // Slots are used again: an old id no longer reaches the newer sound in its slot.
    mixer.Stop(a);
    mixer.Stop(c);
    const VoiceId next = mixer.Start(Held(Constant(50, 64)), false, 1.0f);
    // Both ids are stale, one from a voice that ran out and one from a voice that was stopped.
    mixer.Stop(click);
    mixer.Stop(music);
    EXPECT_TRUE(mixer.Playing(next));
    EXPECT_EQ(MixOnce(mixer, 8)[0], 50);
    mixer.Stop(next);
    EXPECT_EQ(MixOnce(mixer, 8), Samples(8, 0)) << "silence once every voice is stopped";
}

TEST(Mixer, StreamedMusicLoopsFromItsFileWithoutAGap) {
    namespace fs = std::filesystem;
    Samples ramp(3000);
    // The ramp runs from -10000 to 10993 with no value twice, so a skipped, repeated or shifted
    // sample shows. For small i the unsigned subtraction wraps, and narrowing to 16 bits brings
    // the negative value back.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i * 7 - 10000);
    const std::string bytes = WavOf(ramp);
    const fs::path file =
        fs::temp_directory_path() / ("driftwood_stream_" + std::to_string(getpid()) + ".wav");
    std::ofstream(file, std::ios::binary) << bytes;
    const auto info = ParseWav(bytes);
    ASSERT_TRUE(info);

    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        Mixer mixer;
        const VoiceId voice = mixer.Start(WavFileStream::Open(file.string(), *info), loop, 1.0f);
        ASSERT_NE(voice, 0);
        Samples heard;
        for (int i = 0; i < 16; ++i) {  // 16 device buffers: over two and a half times the file
            // The file's end falls inside a buffer: sample 3000 is index 440 of the sixth, so Mix
            // must join end and start within one call.
            const Samples out = MixOnce(mixer, 512);
            heard.insert(heard.end(), out.begin(), out.end());
        }
        for (size_t i = 0; i < heard.size(); ++i) {
            const int16_t want = loop || i < ramp.size() ? ramp[i % ramp.size()] : 0;
            ASSERT_EQ(heard[i], want) << "sample " << i;
        }
        EXPECT_EQ(mixer.Playing(voice), loop);
    }
    fs::remove(file);
    EXPECT_EQ(WavFileStream::Open(file.string(), *info), nullptr) << "a missing file plays nothing";
}

TEST(SdlAudio, WithoutADeviceEachSoundLastsAsLongAsItsClip) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // SDL_Init(0) starts no subsystem, so it succeeds despite the bogus driver name; the failure
    // shows in InstallSdlAudio.
    ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
    Resources::SetRoot(DRIFTWOOD_ASSETS);
    EXPECT_FALSE(InstallSdlAudio());
    AudioBackend& backend = Audio::backend();
    EXPECT_FALSE(backend.audible());

    Time::Reset();
    const AudioClipPtr kick = AudioClip::Load("sfx_kick");
    ASSERT_GT(kick->length(), 0.1);
    const VoiceId once = backend.Play(kick, false, 1.0f);
    const VoiceId music = backend.Play(AudioClip::Load("mainBack"), true, 0.5f);
    ASSERT_NE(once, 0);
    ASSERT_NE(music, 0);
    // Only game time moves, by half a clip twice: the sound is still on at half its length and
    // over once the full length is reached.
    Time::BeginFrame(kick->length() / 2);
    EXPECT_TRUE(backend.IsPlaying(once));
    Time::BeginFrame(kick->length() / 2);
    EXPECT_FALSE(backend.IsPlaying(once));
    EXPECT_TRUE(backend.IsPlaying(music));
    backend.Stop(music);
    EXPECT_FALSE(backend.IsPlaying(music));
    ShutdownSdlAudio();
    Time::Reset();
    unsetenv("SDL_AUDIODRIVER");
    SDL_Quit();
}

}  // namespace
}  // namespace dw
