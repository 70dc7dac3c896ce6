/*
 * Reads PCM WAV headers, holds sound clips whose bytes are loaded late, and passes play requests
 * from sources to one replaceable backend. A clip's header is parsed when the clip is made, and
 * its length follows from that layout. A source stops its old voice, counts the request in the
 * shared state, then hands the clip to the backend and keeps the voice id it gets back. That state
 * also owns the backend; it is created on first use and starts with a silent one.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <unordered_map>

#include "engine/files.h"
#include "engine/frame_clock.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace dw {

namespace {

// Little-endian; the cast keeps bytes above 0x7F from sign-extending. Bytes 44 AC 00 00 give
// 0xAC44, 44100. The caller checks that 4 bytes exist from at.
uint32_t ReadU32(std::string_view b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

uint16_t ReadU16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                                 (static_cast<unsigned char>(b[at + 1]) << 8));
}

// Headless playback: nothing is heard, but a voice lasts as long as its clip would, so that
// code asking whether a sound is still playing sees what a player would hear.
class SilentBackend final : public AudioBackend {
  public:
    VoiceId Play(const AudioClipPtr& clip, bool loop, float volume) override {
        (void)volume;
        // Ended voices that nobody stopped are dropped here, which keeps the map from growing with
        // each sound played.
        Forget();
        const VoiceId id = ++lastId_;
        voices_[id] = Voice{clip ? clip->length() : 0.0, Time::time(), loop};
        return id;
    }
    void Stop(VoiceId voice) override { voices_.erase(voice); }
    bool IsPlaying(VoiceId voice) const override {
        auto it = voices_.find(voice);
        return it != voices_.end() && Alive(it->second);
    }
    void SetVolume(VoiceId, float) override {}
    bool audible() const override { return false; }

  private:
    struct Voice {
        double length;
        double start;
        bool loop;
    };
    static bool Alive(const Voice& v) {
        // A looping clip without a length would never end, so it counts as finished at once.
        if (v.loop) return v.length > 0;
        // Frame times are summed, so 30 frames of 1/60 s must count as the full half second.
        const double played = Time::time() - v.start;
        return played >= 0 && played < v.length - 1e-6;
    }
    void Forget() {
        std::erase_if(voices_, [](const auto& entry) { return !Alive(entry.second); });
    }

    std::unordered_map<VoiceId, Voice> voices_;
    VoiceId lastId_ = 0;
};

struct AudioState {
    std::unique_ptr<AudioBackend> backend = std::make_unique<SilentBackend>();
    std::map<std::string, int, std::less<>> counts;
    std::vector<std::string> log;
    int total = 0;
};

AudioState& State() {
    static AudioState state;
    return state;
}

// Enough of a WAV file to reach its samples: the header with the usual extra chunks.
constexpr size_t kHeaderBytes = 4096;

// The first bytes of a file and its whole size; null when it cannot be read.
std::optional<std::pair<std::string, size_t>> ReadHead(const std::string& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) return std::nullopt;
    std::string head(static_cast<size_t>(std::min<uintmax_t>(size, kHeaderBytes)), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    if (static_cast<size_t>(in.gcount()) != head.size()) return std::nullopt;
    return std::make_pair(std::move(head), static_cast<size_t>(size));
}

}  // namespace

double WavInfo::Length() const {
    const int64_t frames = FrameCount();
    return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0;
}

// A frame is one sample for each channel: with 2 channels of 16 bits it takes 4 bytes, so 176400
// bytes hold 44100 frames, 1 second at 44100 Hz. A layout not filled in gives 0 instead of a
// division by zero.
int64_t WavInfo::FrameCount() const {
    const int frameBytes = channels * (bitsPerSample / 8);
    return frameBytes > 0 ? static_cast<int64_t>(dataSize / frameBytes) : 0;
}

// Walks the chunks after the 12-byte opening, skipping unknown ones, until it meets the samples.
// The format chunk must come before them, because its fields are checked there. Null can also mean
// that the bytes ended too early, which is why Load may try again with the whole file.
std::optional<WavInfo> ParseWav(std::string_view b, size_t fileSize) {
    const size_t total = fileSize == std::string_view::npos ? b.size() : std::max(fileSize, b.size());
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return std::nullopt;
    WavInfo info;
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string_view id = b.substr(at, 4);
        const size_t size = ReadU32(b, at + 4);
        const size_t body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > b.size()) return std::nullopt;
            const uint16_t format = ReadU16(b, body);
            if (format != 1) return std::nullopt;  // PCM only
            info.channels = ReadU16(b, body + 2);
            info.sampleRate = static_cast<int>(ReadU32(b, body + 4));
            info.bitsPerSample = ReadU16(b, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return std::nullopt;
            info.dataOffset = body;
            // The stated size is cut to what the file holds: a body at 44 in a file of 1000 bytes
            // gives at most 956, even if the chunk claims 2000. The loop condition keeps body
            // within b, so the subtraction cannot wrap.
            info.dataSize = std::min(size, total - body);
            if (info.channels <= 0 || info.sampleRate <= 0 || info.bitsPerSample <= 0) return std::nullopt;
            return info;
        }
        // RIFF pads chunks of odd size with one byte that the stated size leaves out: a size of 5
        // moves on by 6.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

std::vector<float> DecodeWav16(std::string_view bytes, WavInfo* out) {
    auto info = ParseWav(bytes);
    if (!info || info->bitsPerSample != 16) return {};
    if (out) *out = *info;
    // Parsing without a file size limits dataSize to the bytes given, so the reads below stay in
    // range; an odd last byte is dropped.
    std::vector<float> samples(info->dataSize / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto v = static_cast<int16_t>(ReadU16(bytes, info->dataOffset + 2 * i));
        samples[i] = static_cast<float>(v) / 32768.0f;
    }
    return samples;
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::string(name);
    const auto file = Resources::FileOf(name);
    if (!file) {
        Log::Warning("audio clip " + clip->name_ + " is missing; it plays as silence");
        // An empty value, rather than none, keeps bytes() from trying to read a file that has no
        // name.
        clip->bytes_.emplace();
        return clip;
    }
    const auto head = ReadHead(*file);
    if (!head) {
        Log::Warning("audio clip " + clip->name_ + " cannot be read from " + *file + "; it plays as silence");
        clip->bytes_.emplace();
        return clip;
    }
    clip->file_ = *file;
    clip->wav_ = ParseWav(head->first, head->second);
    // A header longer than the part read: the whole file tells.
    if (!clip->wav_ && head->first.starts_with("RIFF") && head->first.size() < head->second)
        clip->wav_ = ParseWav(clip->bytes());
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromBytes(std::string name, std::string bytes) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    // Parsed before the move below takes the content away.
    clip->wav_ = ParseWav(bytes);
    clip->bytes_ = std::move(bytes);
    return clip;
}

const std::string& AudioClip::bytes() const {
    if (!bytes_) {
        bytes_ = Files::ReadAll(file_);
        if (!bytes_) {
            Log::Warning("audio clip " + name_ + " cannot be read from " + file_);
            // The failure is kept as an empty string, so later calls neither read nor warn again.
            bytes_.emplace();
        }
    }
    return *bytes_;
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    State().backend = backend ? std::move(backend) : std::make_unique<SilentBackend>();
}

AudioBackend& Audio::backend() {
    return *State().backend;
}

int Audio::PlayCount(std::string_view clipName) {
    auto& counts = State().counts;
    auto it = counts.find(clipName);
    return it == counts.end() ? 0 : it->second;
}

int Audio::TotalPlayCount() {
    return State().total;
}

const std::vector<std::string>& Audio::PlayLog() {
    return State().log;
}

void Audio::ResetCounts() {
    auto& s = State();
    s.counts.clear();
    s.log.clear();
    s.total = 0;
}

void Audio::CountRequest(const std::string& clipName) {
    auto& s = State();
    ++s.counts[clipName];
    ++s.total;
    // Long sessions keep only the recent requests; the counts stay exact.
    if (s.log.size() >= 4096) s.log.erase(s.log.begin(), s.log.begin() + 2048);
    // The log holds at most 4096 names: a request that finds it full drops the oldest 2048 and
    // leaves 2049.
    s.log.push_back(clipName);
}

void AudioSource::Play() {
    if (!clip || !isActiveAndEnabled()) return;
    Stop();
    // Counted before the backend gets the clip, so one that it cannot play still shows up in the
    // counts.
    Audio::CountRequest(clip->name());
    voice_ = Audio::backend().Play(clip, loop, std::clamp(volume, 0.0f, 1.0f));
    // playing_ keeps its own reference, so assigning another clip to the source does not change
    // what playingClip reports.
    playing_ = voice_ ? clip : nullptr;
}

void AudioSource::Stop() {
    if (voice_) Audio::backend().Stop(voice_);
    voice_ = 0;
    playing_ = nullptr;
}

bool AudioSource::isPlaying() const {
    // voice_ stays set after a sound ends by itself, so only the backend can tell.
    return voice_ != 0 && Audio::backend().IsPlaying(voice_);
}

void AudioSource::SetVolume(float v) {
    volume = std::clamp(v, 0.0f, 1.0f);
    if (voice_) Audio::backend().SetVolume(voice_, volume);
}

}  // namespace dw
