#include "platform/audio_sdl.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio.h"
#include "engine/log.h"

namespace dw {

namespace {

// The mixer runs at the format every sound of the game is made in (tools/audio: 22.05 kHz mono),
// so a decoded clip takes the size of its file rather than four times it at 44.1 kHz stereo.
// 512 frames keep the latency of 1024 at 44.1 kHz.
constexpr int kMixRate = 22050;
constexpr int kMixChannels = 1;
constexpr int kMixFrames = 512;
constexpr int kStartChannels = 32;
constexpr int kMaxChannels = 256;

// Voices are mixer channels. A channel is reused once its sound ends, so each play bumps the
// channel's generation and a voice id holds both: an old id never stops a newer sound.
class SdlMixerBackend final : public AudioBackend {
  public:
    SdlMixerBackend() { Resize(kStartChannels); }

    ~SdlMixerBackend() override {
        if (SDL_WasInit(SDL_INIT_AUDIO)) Mix_HaltChannel(-1);
        for (auto& [clip, entry] : chunks_)
            if (entry.chunk) Mix_FreeChunk(entry.chunk);
        chunks_.clear();
        if (SDL_WasInit(SDL_INIT_AUDIO)) {
            Mix_CloseAudio();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    VoiceId Play(const AudioClipPtr& clip, bool loop, float volume) override {
        Mix_Chunk* chunk = ChunkOf(clip);
        if (!chunk) return 0;
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0 && channels_ < kMaxChannels) {
            Resize(std::min(channels_ * 2, kMaxChannels));
            channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        }
        if (channel < 0) return 0;
        Mix_Volume(channel, static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f));
        const int64_t gen = ++generation_[channel];
        return gen * kMaxChannels + channel;
    }

    void Stop(VoiceId voice) override {
        if (const int channel = ChannelOf(voice); channel >= 0) Mix_HaltChannel(channel);
    }

    bool IsPlaying(VoiceId voice) const override {
        const int channel = ChannelOf(voice);
        return channel >= 0 && Mix_Playing(channel) != 0;
    }

    void SetVolume(VoiceId voice, float volume) override {
        if (const int channel = ChannelOf(voice); channel >= 0)
            Mix_Volume(channel, static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f));
    }

    bool audible() const override { return true; }

  private:
    struct Entry {
        AudioClipPtr clip;  // held so the key stays unique while the chunk lives
        Mix_Chunk* chunk = nullptr;
    };

    void Resize(int count) {
        channels_ = Mix_AllocateChannels(count);
        generation_.resize(static_cast<size_t>(std::max(channels_, 0)), 0);
    }

    // The channel a voice still owns, or -1.
    int ChannelOf(VoiceId voice) const {
        if (voice <= 0) return -1;
        const int channel = static_cast<int>(voice % kMaxChannels);
        const int64_t gen = voice / kMaxChannels;
        if (channel >= static_cast<int>(generation_.size()) || generation_[channel] != gen) return -1;
        return channel;
    }

    // Each clip is decoded once, on its first play.
    Mix_Chunk* ChunkOf(const AudioClipPtr& clip) {
        if (!clip || clip->bytes().empty()) return nullptr;
        auto it = chunks_.find(clip.get());
        if (it != chunks_.end()) return it->second.chunk;
        SDL_RWops* rw = SDL_RWFromConstMem(clip->bytes().data(), static_cast<int>(clip->bytes().size()));
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) Log::Warning("audio clip " + clip->name() + " does not decode: " + Mix_GetError());
        chunks_[clip.get()] = Entry{clip, chunk};
        return chunk;
    }

    int channels_ = 0;
    std::vector<int64_t> generation_;
    std::unordered_map<const AudioClip*, Entry> chunks_;
};

bool gInstalled = false;
bool gReportedNoDevice = false;

void ReportNoDevice(const std::string& why) {
    if (gReportedNoDevice) return;
    gReportedNoDevice = true;
    Log::Warning("no audio device (" + why + "); the game plays silently");
}

}  // namespace

bool InstallSdlAudio() {
    if (gInstalled) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ReportNoDevice(SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(kMixRate, MIX_DEFAULT_FORMAT, kMixChannels, kMixFrames) != 0) {
        ReportNoDevice(Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Audio::SetBackend(std::make_unique<SdlMixerBackend>());
    gInstalled = true;
    Log::Info(std::string("audio: ") + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?"));
    return true;
}

void ShutdownSdlAudio() {
    if (!gInstalled) return;
    gInstalled = false;
    Audio::SetBackend(nullptr);
}

}  // namespace dw
