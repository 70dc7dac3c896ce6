// Sound: clips loaded by resource name, sources that play them, and the backend that the
// platform sets to make them heard. Without a backend the audio is silent but behaves the same:
// every play request is counted by clip name, and a source plays for its clip's length.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/node.h"

namespace dw {

// The layout of a PCM WAV file, as far as playing and measuring it needs.
struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    size_t dataOffset = 0;  // first byte of the samples
    size_t dataSize = 0;    // bytes of samples
    double Length() const;
    int64_t FrameCount() const;
};

// Reads the RIFF header of a PCM WAV file; null when the bytes are not one. The bytes may be
// just the start of a file of fileSize bytes, as long as they reach the samples.
std::optional<WavInfo> ParseWav(std::string_view bytes, size_t fileSize = std::string_view::npos);

// The samples of a 16-bit PCM WAV file as floats in [-1, 1], channels interleaved; empty when
// the bytes are not such a file.
std::vector<float> DecodeWav16(std::string_view bytes, WavInfo* info = nullptr);

class AudioClip {
  public:
    // The clip of that resource name ("sfx_kick" finds assets/audio/sfx_kick.wav). A missing or
    // unreadable asset is logged and gives a clip with no sound, so that requests for it are
    // still made and counted. Only the file's header is read here: a sound that is never played
    // costs no memory, and the music is streamed from its file.
    static std::shared_ptr<const AudioClip> Load(std::string_view name);
    // A clip made in memory (tests, generated sounds).
    static std::shared_ptr<const AudioClip> FromBytes(std::string name, std::string bytes);

    const std::string& name() const { return name_; }
    // The encoded file (a PCM WAV), read on the first call and kept; empty for a clip
    // with no sound.
    const std::string& bytes() const;
    // The asset file the clip was loaded from; empty for a clip made in memory.
    const std::string& file() const { return file_; }
    // The layout of the samples when the clip is a PCM WAV.
    const std::optional<WavInfo>& wav() const { return wav_; }
    // Seconds; 0 when unknown (a clip with no sound, or a format whose header is not read here).
    double length() const { return wav_ ? wav_->Length() : 0.0; }

  private:
    std::string name_;
    std::string file_;
    std::optional<WavInfo> wav_;
    mutable std::optional<std::string> bytes_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// One playing sound, as the backend tells them apart; 0 is none.
using VoiceId = int64_t;

// What makes sound. The platform installs one with Audio::SetBackend.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    // Starts the clip from its beginning; 0 when it cannot be played.
    virtual VoiceId Play(const AudioClipPtr& clip, bool loop, float volume) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    // Whether anything is heard at all.
    virtual bool audible() const = 0;
};

class Audio {
  public:
    // Null puts back the silent backend. Voices of the old backend are forgotten.
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    static AudioBackend& backend();
    static bool audible() { return backend().audible(); }

    // Play requests since the last ResetCounts, counted whether or not anything is heard.
    static int PlayCount(std::string_view clipName);
    static int TotalPlayCount();
    // Clip names in the order they were requested.
    static const std::vector<std::string>& PlayLog();
    static void ResetCounts();

    // Called by AudioSource::Play.
    static void CountRequest(const std::string& clipName);
};

class AudioSource : public ComponentOf<AudioSource> {
  public:
    AudioClipPtr clip;
    bool loop = false;
    float volume = 1.0f;  // 0 to 1

    AudioSource() = default;
    // A copy (template instance) shares the settings, not the playing sound.
    AudioSource(const AudioSource& other) : clip(other.clip), loop(other.loop), volume(other.volume) {}
    AudioSource& operator=(const AudioSource&) = delete;

    // Plays the clip from its start, cutting off whatever this source was playing. Needs a clip
    // and an active, enabled source.
    void Play();
    void Stop();
    bool isPlaying() const;
    void SetVolume(float v);
    // The clip being heard, or null.
    const AudioClip* playingClip() const { return isPlaying() ? playing_.get() : nullptr; }

    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }

  private:
    VoiceId voice_ = 0;
    AudioClipPtr playing_;
};

}  // namespace dw
