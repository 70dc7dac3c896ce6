/*
 * Mixes 16-bit voices into one buffer for the sound device. Start puts a sample source into a free
 * slot and returns an id made of slot and generation; Stop, Playing and SetVolume turn that id
 * back into the slot. Mix pulls samples from each live voice through Pull, scales and sums them,
 * and frees a source that has run out, which opens its slot again. SlotOf and Pull take no lock
 * themselves and rely on the caller holding it.
 */
#include "platform/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dw {

namespace {

int GainOf(float volume) {
    // A volume of 0.5 gives 128 and 1.0 gives 256, so the division by 256 in Mix leaves a
    // full-volume sample unchanged.
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * 256.0f));
}

}  // namespace

size_t HeldSamples::Read(int16_t* out, size_t count) {
    const size_t n = std::min(count, samples_->size() - at_);
    std::copy_n(samples_->data() + at_, n, out);
    at_ += n;
    return n;
}

std::unique_ptr<WavFileStream> WavFileStream::Open(const std::string& file, const WavInfo& info) {
    if (info.channels != 1 || info.bitsPerSample != 16) return nullptr;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return nullptr;
    std::unique_ptr<WavFileStream> stream(new WavFileStream(f, info));
    stream->Rewind();
    return stream;
}

WavFileStream::~WavFileStream() {
    std::fclose(file_);
}

void WavFileStream::Rewind() {
    // A failed seek leaves nothing to read, so the voice ends instead of playing from a wrong
    // position.
    left_ = std::fseek(file_, static_cast<long>(info_.dataOffset), SEEK_SET) == 0 ? info_.dataSize : 0;
}

size_t WavFileStream::Read(int16_t* out, size_t count) {
    bytes_.resize(std::min(count, left_ / 2) * 2);
    const size_t got = std::fread(bytes_.data(), 1, bytes_.size(), file_) / 2;
    // A file cut short (or gone) ends the sound rather than stalling it.
    left_ = got * 2 < bytes_.size() ? 0 : left_ - got * 2;
    for (size_t i = 0; i < got; ++i)  // WAV samples are little-endian whatever the machine
        out[i] = static_cast<int16_t>(bytes_[2 * i] | (bytes_[2 * i + 1] << 8));
    return got;
}

VoiceId Mixer::Start(std::unique_ptr<SampleSource> source, bool loop, float volume) {
    if (!source) return 0;
    std::lock_guard lock(mutex_);
    auto free = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.source; });
    if (free == voices_.end()) {
        if (voices_.size() >= kMaxVoices) return 0;
        free = voices_.emplace(voices_.end());
    }
    free->source = std::move(source);
    free->loop = loop;
    free->gain = GainOf(volume);
    // A slot is reused once its sound ends: the generation in the id keeps an old id from
    // stopping a newer sound.
    const int64_t generation = ++free->generation;
    // Slot 3 on its second use gives 2 * 256 + 3 = 515, which SlotOf takes apart as 515 % 256 and
    // 515 / 256. Generations start at 1, so no id handed out here is 0.
    return generation * kMaxVoices + (free - voices_.begin());
}

int Mixer::SlotOf(VoiceId voice) const {
    if (voice <= 0) return -1;
    const auto slot = static_cast<size_t>(voice % kMaxVoices);
    if (slot >= voices_.size() || voices_[slot].generation != voice / kMaxVoices) return -1;
    return static_cast<int>(slot);
}

void Mixer::Stop(VoiceId voice) {
    // Declared outside the locked block so that the source is destroyed, and its file closed,
    // after the lock is released and Mix need not wait for it.
    std::unique_ptr<SampleSource> ended;
    {
        std::lock_guard lock(mutex_);
        if (const int slot = SlotOf(voice); slot >= 0) ended = std::move(voices_[slot].source);
    }
}

bool Mixer::Playing(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    const int slot = SlotOf(voice);
    return slot >= 0 && voices_[slot].source != nullptr;
}

void Mixer::SetVolume(VoiceId voice, float volume) {
    std::lock_guard lock(mutex_);
    if (const int slot = SlotOf(voice); slot >= 0) voices_[slot].gain = GainOf(volume);
}

size_t Mixer::Pull(Voice& voice, size_t count) {
    size_t got = voice.source->Read(scratch_.data(), count);
    while (got < count && voice.loop) {
        voice.source->Rewind();
        const size_t more = voice.source->Read(scratch_.data() + got, count - got);
        if (more == 0) break;  // nothing left to loop
        got += more;
    }
    return got;
}

void Mixer::Mix(int16_t* out, size_t count) {
    std::lock_guard lock(mutex_);
    // The device asks for the same count every time: these grow once.
    if (sum_.size() < count) sum_.resize(count);
    if (scratch_.size() < count) scratch_.resize(count);
    std::fill_n(sum_.begin(), count, 0);
    for (Voice& voice : voices_) {
        if (!voice.source) continue;
        const size_t got = Pull(voice, count);
        // Summed in 32 bits: 256 voices at full scale reach about 8.4 million, which fits, so only
        // the final clamp limits them; 30000 + 10000 comes out as 32767.
        for (size_t i = 0; i < got; ++i) sum_[i] += scratch_[i] * voice.gain / 256;
        if (got < count) voice.source.reset();
    }
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<int16_t>(std::clamp(sum_[i], -32768, 32767));
}

}  // namespace dw
