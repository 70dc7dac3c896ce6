// The game's own mixer: 16-bit mono voices summed for the sound device. A voice plays samples
// held in memory (the effects) or read from a WAV file as it goes (the music), so a long loop is
// never held whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio.h"

namespace dw {

using Samples = std::vector<int16_t>;

// Where a voice's samples come from.
class SampleSource {
  public:
    virtual ~SampleSource() = default;
    // Copies up to count samples from the current position on; fewer at the end.
    virtual size_t Read(int16_t* out, size_t count) = 0;
    virtual void Rewind() = 0;
};

// A sound decoded whole; its voices share the samples.
class HeldSamples final : public SampleSource {
  public:
    explicit HeldSamples(std::shared_ptr<const Samples> samples) : samples_(std::move(samples)) {}
    size_t Read(int16_t* out, size_t count) override;
    void Rewind() override { at_ = 0; }

  private:
    std::shared_ptr<const Samples> samples_;
    size_t at_ = 0;
};

// The samples of a 16-bit mono PCM WAV file, read from the file as they are played.
class WavFileStream final : public SampleSource {
  public:
    // Null when the file cannot be opened or is not 16-bit mono.
    static std::unique_ptr<WavFileStream> Open(const std::string& file, const WavInfo& info);
    ~WavFileStream() override;
    size_t Read(int16_t* out, size_t count) override;
    void Rewind() override;

  private:
    WavFileStream(std::FILE* file, const WavInfo& info) : file_(file), info_(info) {}
    std::FILE* file_;
    WavInfo info_;
    size_t left_ = 0;  // bytes of samples still to read
    std::vector<unsigned char> bytes_;
};

// Voices in slots; the sound device's thread calls Mix while the game thread starts and stops
// voices, so every call takes the one lock.
class Mixer {
  public:
    static constexpr int kRate = 22050;
    static constexpr int kMaxVoices = 256;

    // 0 when every slot is taken.
    VoiceId Start(std::unique_ptr<SampleSource> source, bool loop, float volume);
    void Stop(VoiceId voice);
    // Until its last sample is mixed (or forever, looping).
    bool Playing(VoiceId voice) const;
    void SetVolume(VoiceId voice, float volume);

    // Writes the sum of the playing voices over the next count samples and moves them on.
    void Mix(int16_t* out, size_t count);

  private:
    struct Voice {
        std::unique_ptr<SampleSource> source;  // null once ended or stopped
        bool loop = false;
        int gain = 256;  // volume in 1/256ths
        int64_t generation = 0;
    };
    int SlotOf(VoiceId voice) const;
    // Fills scratch_ with the voice's next count samples; fewer when it ends.
    size_t Pull(Voice& voice, size_t count);

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::vector<int32_t> sum_;
    std::vector<int16_t> scratch_;
};

}  // namespace dw
