/*
 * Tests WAV parsing and the playing rules of audio sources without a sound device. Wav builds
 * files in memory, which ParseWav and DecodeWav16 read directly and which sources play as clips.
 * Playing time advances as Frames steps the World, so the end of a clip can be checked to the
 * frame. Where a test must see what reaches the output, RecordingBackend notes it in a map that
 * the test owns. Backend, request counts and World are shared by the whole process, so the fixture
 * resets them after each test.
 */
#include "engine/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace dw {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Writes the low byte first, as WAV requires: 22050 is 0x5622 and goes out as 22 56 00 00.
void PutU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutU16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}

// A 16-bit PCM WAV file of a sine at 440 Hz; `extraChunk` puts a chunk before "fmt ".
std::string Wav(double seconds, int rate = 22050, int channels = 1, uint16_t format = 1,
                bool extraChunk = false) {
    std::string samples;
    // Rounding keeps a product that lands just below a whole number, such as 0.1 * 22050, from
    // losing its last frame.
    const int frames = static_cast<int>(std::lround(seconds * rate));
    // Samples are interleaved: a stereo frame is written as two equal values before the next frame
    // begins.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            PutU16(samples,
                   static_cast<uint16_t>(static_cast<int16_t>(16000 * std::sin(6.2831853 * 440 * i / rate))));
    std::string out = "RIFF";
    // The RIFF size stays 0 although valid cases must parse, so the parser under test cannot
    // depend on it.
    PutU32(out, 0);
    out += "WAVE";
    if (extraChunk) {
        out += "LIST";
        // The size counts the 3 bytes of content without the padding. A reader that skips 3 bytes
        // instead of 4 lands on the zero byte and misses "fmt ".
        PutU32(out, 3);
        out += "abc";
        out.push_back('\0');  // odd chunks are padded to an even size
    }
    out += "fmt ";
    PutU32(out, 16);
    PutU16(out, format);
    PutU16(out, static_cast<uint16_t>(channels));
    PutU32(out, static_cast<uint32_t>(rate));
    PutU32(out, static_cast<uint32_t>(rate * channels * 2));
    PutU16(out, static_cast<uint16_t>(channels * 2));
    PutU16(out, 16);
    out += "data";
    PutU32(out, static_cast<uint32_t>(samples.size()));
    out += samples;
    return out;
}

// A backend that hears everything: what was started, stopped and at which volume.
class RecordingBackend : public AudioBackend {
  public:
    struct Voice {
        std::string clip;
        bool loop;
        float volume;
        bool playing;
    };
    // Owned by the test, which must keep it alive while this backend is installed and can still
    // read it after the backend is gone.
    std::map<VoiceId, Voice>* voices;
    explicit RecordingBackend(std::map<VoiceId, Voice>* v) : voices(v) {}
    VoiceId Play(const AudioClipPtr& clip, bool loop, float volume) override {
        // Entries are not erased, so the ids run 1, 2, 3 and are not reused. This holds while Stop
        // and SetVolume get only ids that Play returned, because operator[] would add an entry for
        // an unknown one.
        const VoiceId id = static_cast<VoiceId>(voices->size()) + 1;
        (*voices)[id] = {clip->name(), loop, volume, true};
        return id;
    }
    void Stop(VoiceId voice) override { (*voices)[voice].playing = false; }
    // The count check comes first because at() throws for an id that is not in the map.
    bool IsPlaying(VoiceId voice) const override { return voices->count(voice) && voices->at(voice).playing; }
    void SetVolume(VoiceId voice, float volume) override { (*voices)[voice].volume = volume; }
    bool audible() const override { return true; }
};

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override { Audio::ResetCounts(); }
    void TearDown() override {
        // The sources go before the backend is replaced, so a voice they stop on the way out is
        // stopped on the backend that started it.
        World::Get().Clear();
        Audio::SetBackend(nullptr);
        Audio::ResetCounts();
    }
    // The World owns the node and its source. The returned pointer is borrowed and ends with the
    // node or with World::Clear.
    AudioSource* Source(double clipSeconds, bool loop = false, const std::string& name = "tone") {
        auto* s = World::Get().CreateRoot("Speaker")->AddComponent<AudioSource>();
        s->clip = AudioClip::FromBytes(name, Wav(clipSeconds));
        s->loop = loop;
        return s;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) World::Get().Frame(kFrame);
    }
};

TEST_F(AudioTest, WavHeadersAreReadOrRefused) {
    struct Case {
        const char* what;
        std::string bytes;
        bool valid;
        double length;
        int channels;
    };
    const std::string good = Wav(0.5);
    // The refused cases start from a good file and spoil one thing. The 30-byte cut falls inside
    // the format chunk, whose body covers bytes 20 to 35.
    const Case cases[] = {
        {"mono, half a second", good, true, 0.5, 1},
        {"stereo at 44.1 kHz", Wav(0.25, 44100, 2), true, 0.25, 2},
        {"a chunk before the format", Wav(0.1, 22050, 1, 1, true), true, 0.1, 1},
        {"not PCM", Wav(0.1, 22050, 1, 3), false, 0, 0},
        {"not RIFF", "OggS" + good.substr(4), false, 0, 0},
        {"cut inside the header", good.substr(0, 30), false, 0, 0},
        {"empty", "", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto info = ParseWav(c.bytes);
        // An ASSERT, because the lines below dereference info and a wrongly refused file would
        // leave it empty.
        ASSERT_EQ(info.has_value(), c.valid);
        if (!c.valid) continue;
        // Rounding to whole frames shifts the length by at most half a frame, about 0.00002 s at
        // 22050 Hz, well within the tolerance.
        EXPECT_NEAR(info->Length(), c.length, 1e-4);
        EXPECT_EQ(info->channels, c.channels);
    }
    // A file cut inside its samples plays what it has.
    const auto cut = ParseWav(good.substr(0, good.size() / 2));
    ASSERT_TRUE(cut);
    // The file has 44 + 22050 = 22094 bytes. Half of it, 11047, leaves 11003 bytes of samples,
    // about 5501 frames or 0.2495 s.
    EXPECT_LT(cut->Length(), 0.26);

    WavInfo info;
    const std::vector<float> samples = DecodeWav16(good, &info);
    ASSERT_EQ(samples.size(), 11025u);
    float peak = 0;
    for (float v : samples) peak = std::max(peak, std::abs(v));
    // Full scale is 32768, so the peak is about 0.488. The tolerance covers the cut to whole
    // numbers and a crest that falls between two samples.
    EXPECT_NEAR(peak, 16000.0f / 32768.0f, 1e-3f);
}

TEST_F(AudioTest, ASilentSourcePlaysForItsClipsLengthAndEveryRequestIsCounted) {
    EXPECT_FALSE(Audio::audible());
    AudioSource* s = Source(0.5);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->playingClip(), s->clip.get());
    // 29 / 60 is 0.483 s and 30 / 60 is 0.5 s, so the clip must end on the very frame that reaches
    // its length.
    Frames(29);
    EXPECT_TRUE(s->isPlaying()) << "29 frames are less than half a second";
    Frames(1);
    EXPECT_FALSE(s->isPlaying()) << "after 30 frames the half-second clip has ended";
    EXPECT_EQ(s->playingClip(), nullptr);

    // Play starts again from the beginning, and each request counts.
    s->Play();
    // 20 + 20 frames are 0.667 s, longer than the clip. It can still be playing at the end only if
    // the second Play set the position back to zero.
    Frames(20);
    s->Play();
    Frames(20);
    EXPECT_TRUE(s->isPlaying()) << "the restart runs its full length again";
    EXPECT_EQ(Audio::PlayCount("tone"), 3);
    EXPECT_EQ(Audio::TotalPlayCount(), 3);
    EXPECT_EQ(Audio::PlayLog(), (std::vector<std::string>{"tone", "tone", "tone"}));

    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    Audio::ResetCounts();
    EXPECT_EQ(Audio::PlayCount("tone"), 0);
    EXPECT_TRUE(Audio::PlayLog().empty());
}

TEST_F(AudioTest, ALoopPlaysUntilStoppedAndGoesQuietWithItsNode) {
    AudioSource* music = Source(0.2, true, "music");
    music->Play();
    // 120 frames are 2 s, ten times the length of the clip.
    Frames(120);
    EXPECT_TRUE(music->isPlaying());
    music->Stop();
    EXPECT_FALSE(music->isPlaying());

    music->Play();
    music->node()->SetActive(false);
    EXPECT_FALSE(music->isPlaying()) << "a source on a hidden node stops";
    music->Play();
    EXPECT_FALSE(music->isPlaying()) << "and cannot start while hidden";
    EXPECT_EQ(Audio::PlayCount("music"), 2) << "a request a hidden source refuses is not made";
    // The node is active again, so the disabled component alone must now block Play.
    music->node()->SetActive(true);
    music->SetEnabled(false);
    music->Play();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(Audio::PlayCount("music"), 2);
}

TEST_F(AudioTest, TheBackendHearsStartsStopsAndVolumes) {
    std::map<VoiceId, RecordingBackend::Voice> voices;
    // Installed before the first Play so that the voice is opened on it. Audio takes ownership,
    // and the test goes on watching through the map.
    Audio::SetBackend(std::make_unique<RecordingBackend>(&voices));
    AudioSource* music = Source(1.0, true, "theme");
    // A plain field, read when Play starts the voice. SetVolume below also reaches a voice that is
    // already running.
    music->volume = 0.4f;
    music->Play();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[1].clip, "theme");
    EXPECT_TRUE(voices[1].loop);
    EXPECT_FLOAT_EQ(voices[1].volume, 0.4f);

    music->SetVolume(1.5f);
    EXPECT_FLOAT_EQ(voices[1].volume, 1.0f) << "volumes stay within 0 to 1";
    // The restart opens a second voice under id 2 instead of reusing the first.
    music->Play();
    EXPECT_FALSE(voices[1].playing) << "a restart stops the old voice first";
    EXPECT_TRUE(voices[2].playing);

    World::Get().Destroy(music->node());
    // Destroy is given one frame to take effect before the voice is checked.
    Frames(1);
    EXPECT_FALSE(voices[2].playing) << "a destroyed source falls silent";

    // Putting the silent backend back forgets the recording one.
    Audio::SetBackend(nullptr);
    AudioSource* click = Source(0.1, false, "click");
    click->Play();
    // Still two voices, so the click did not reach the old backend. Its request is counted all the
    // same, since counting does not depend on the backend.
    EXPECT_EQ(voices.size(), 2u);
    EXPECT_EQ(Audio::PlayCount("click"), 1);
}

TEST_F(AudioTest, ClipsLoadByResourceNameAndAMissingOneIsStillRequested) {
    namespace fs = std::filesystem;
    // A writable array, because mkdtemp puts the final name in place of the X characters.
    char pattern[] = "/tmp/driftwood_audio_XXXXXX";
    const fs::path root = mkdtemp(pattern);
    fs::create_directories(root / "audio");
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // Load looks for them.
    std::ofstream(root / "audio" / "sfx_knock.wav", std::ios::binary) << Wav(0.3);
    Resources::SetRoot(root.string());
    std::vector<std::string> log;
    // The sink refers to the local log and must be taken out before the test returns.
    Log::SetSink([&](std::string_view, std::string_view line) { log.emplace_back(line); });

    const AudioClipPtr knock = AudioClip::Load("sfx_knock");
    EXPECT_EQ(knock->name(), "sfx_knock");
    EXPECT_NEAR(knock->length(), 0.3, 1e-4);
    EXPECT_TRUE(log.empty());

    const AudioClipPtr missing = AudioClip::Load("sfx_nowhere");
    // A missing file gives a named clip without bytes, not null, so callers can assign and play it
    // without a check.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->name(), "sfx_nowhere");
    EXPECT_TRUE(missing->bytes().empty());
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("sfx_nowhere"), std::string::npos);

    auto* s = World::Get().CreateRoot("Speaker")->AddComponent<AudioSource>();
    s->clip = missing;
    s->Play();
    EXPECT_EQ(Audio::PlayCount("sfx_nowhere"), 1);
    EXPECT_FALSE(s->isPlaying()) << "a clip with no sound has no length";

    Log::SetSink(nullptr);
    Resources::SetRoot("assets");
    fs::remove_all(root);
}

TEST_F(AudioTest, ACopiedSourceSharesTheSettingsNotTheSound) {
    AudioSource* original = Source(1.0, true, "theme");
    original->volume = 0.3f;
    original->Play();
    auto copy = original->Clone();
    auto* copied = static_cast<AudioSource*>(copy.get());
    // Both point to the same clip object. The running voice stays with the original, so the copy
    // starts out stopped.
    EXPECT_EQ(copied->clip, original->clip);
    EXPECT_TRUE(copied->loop);
    EXPECT_FLOAT_EQ(copied->volume, 0.3f);
    EXPECT_FALSE(copied->isPlaying());
}

}  // namespace
}  // namespace dw
