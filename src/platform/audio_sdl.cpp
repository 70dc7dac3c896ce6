#include "platform/audio_sdl.h"

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/audio.h"
#include "engine/frame_clock.h"
#include "engine/log.h"
#include "platform/audio_mixer.h"

namespace dw {

namespace {

// The device runs at the format every sound of the game is made in (tools/audio: 22.05 kHz
// mono), so a decoded effect takes the size of its file. 512 frames keep the latency of 1024
// at 44.1 kHz.
constexpr int kMixFrames = 512;
// Longer sounds at the mix format (the music) are read from their file as they play.
constexpr size_t kStreamBytes = 256 * 1024;

// The whole sound at the mix format; null when it does not decode.
std::shared_ptr<const Samples> Decode(const AudioClip& clip) {
    if (clip.file().empty() && clip.bytes().empty()) return nullptr;  // a clip with no sound
    SDL_RWops* rw = nullptr;
    if (!clip.file().empty()) {
        rw = SDL_RWFromFile(clip.file().c_str(), "rb");
    } else if (!clip.bytes().empty()) {
        rw = SDL_RWFromConstMem(clip.bytes().data(), static_cast<int>(clip.bytes().size()));
    }
    SDL_AudioSpec source;
    Uint8* data = nullptr;
    Uint32 size = 0;
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &source, &data, &size)) {
        Log::Warning("audio clip " + clip.name() + " does not decode: " + SDL_GetError());
        return nullptr;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, source.format, source.channels, source.freq, AUDIO_S16SYS, 1, Mixer::kRate) <
        0) {
        Log::Warning("audio clip " + clip.name() + " cannot be converted: " + SDL_GetError());
        SDL_FreeWAV(data);
        return nullptr;
    }
    std::vector<Uint8> work(static_cast<size_t>(size) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(work.data(), data, size);
    SDL_FreeWAV(data);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(size);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        Log::Warning("audio clip " + clip.name() + " cannot be converted: " + SDL_GetError());
        return nullptr;
    }
    const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : size;
    auto samples = std::make_shared<Samples>(bytes / 2);
    std::memcpy(samples->data(), work.data(), samples->size() * 2);
    return samples;
}

bool Streams(const AudioClip& clip) {
    const auto& wav = clip.wav();
    return !clip.file().empty() && wav && wav->channels == 1 && wav->bitsPerSample == 16 &&
           wav->sampleRate == Mixer::kRate && wav->dataSize >= kStreamBytes;
}

// The device is opened on a thread of its own: finding the sound system (or finding there is
// none) can take a tenth of a second, which the first frame does not wait for. Sounds asked for
// meanwhile start when it opens.
class SdlAudioBackend final : public AudioBackend {
  public:
    SdlAudioBackend() : opener_([this] { Open(); }) {}

    ~SdlAudioBackend() override {
        if (opener_.joinable()) opener_.join();
        if (device_) SDL_CloseAudioDevice(device_);
        if (state_ != State::Failed) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Waits for the device; whether sound is heard.
    bool WaitForDevice() {
        if (opener_.joinable()) opener_.join();
        return state_ == State::Open;
    }

    VoiceId Play(const AudioClipPtr& clip, bool loop, float volume) override {
        if (!clip) return 0;
        std::unique_ptr<SampleSource> source;
        if (Streams(*clip)) source = WavFileStream::Open(clip->file(), *clip->wav());
        if (!source) {
            if (auto samples = SamplesOf(clip)) source = std::make_unique<HeldSamples>(std::move(samples));
        }
        const VoiceId voice = mixer_.Start(std::move(source), loop, volume);
        if (voice) {
            std::erase_if(clocks_, [this](const auto& entry) { return !IsPlaying(entry.first); });
            clocks_[voice] = Clock{Time::time(), clip->length(), loop};
        }
        return voice;
    }

    void Stop(VoiceId voice) override {
        mixer_.Stop(voice);
        clocks_.erase(voice);
    }

    bool IsPlaying(VoiceId voice) const override {
        if (!mixer_.Playing(voice)) return false;
        if (state_ != State::Failed) return true;
        // Without a device nothing is mixed: a sound lasts as long as it would have been heard.
        auto it = clocks_.find(voice);
        if (it == clocks_.end()) return false;
        const Clock& c = it->second;
        return c.loop ? c.length > 0 : Time::time() - c.start < c.length - 1e-6;
    }

    void SetVolume(VoiceId voice, float volume) override { mixer_.SetVolume(voice, volume); }

    bool audible() const override { return state_ != State::Failed; }

  private:
    enum class State { Opening, Open, Failed };
    struct Clock {
        double start;
        double length;
        bool loop;
    };

    static void Fill(void* mixer, Uint8* stream, int bytes) {
        static_cast<Mixer*>(mixer)->Mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes) / 2);
    }

    void Open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Fail(SDL_GetError());
        SDL_AudioSpec want{};
        want.freq = Mixer::kRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = kMixFrames;
        want.callback = &SdlAudioBackend::Fill;
        want.userdata = &mixer_;
        // No changes allowed: SDL converts to whatever the hardware takes.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (!device_) {
            const std::string why = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return Fail(why);
        }
        SDL_PauseAudioDevice(device_, 0);
        state_ = State::Open;
        Log::Info(std::string("audio: ") + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?"));
    }

    void Fail(const std::string& why) {
        state_ = State::Failed;
        Log::Warning("no audio device (" + why + "); the game plays silently");
    }

    // Each clip is decoded once, on its first play.
    std::shared_ptr<const Samples> SamplesOf(const AudioClipPtr& clip) {
        auto it = decoded_.find(clip.get());
        if (it == decoded_.end()) it = decoded_.emplace(clip.get(), Decoded{clip, Decode(*clip)}).first;
        return it->second.samples;
    }

    struct Decoded {
        AudioClipPtr clip;  // held so the key stays unique while the samples live
        std::shared_ptr<const Samples> samples;
    };

    Mixer mixer_;
    std::unordered_map<const AudioClip*, Decoded> decoded_;
    std::unordered_map<VoiceId, Clock> clocks_;
    SDL_AudioDeviceID device_ = 0;
    std::atomic<State> state_{State::Opening};
    std::thread opener_;  // last: it starts once the rest is in place
};

SdlAudioBackend* gBackend = nullptr;

// Whether the backend started here is still the engine's (a test may have put in another).
bool Installed() {
    return gBackend && &Audio::backend() == gBackend;
}

}  // namespace

void StartSdlAudio() {
    if (Installed()) return;
    auto backend = std::make_unique<SdlAudioBackend>();
    gBackend = backend.get();
    Audio::SetBackend(std::move(backend));
}

bool InstallSdlAudio() {
    StartSdlAudio();
    return gBackend->WaitForDevice();
}

void ShutdownSdlAudio() {
    if (!Installed()) return;
    gBackend = nullptr;
    Audio::SetBackend(nullptr);
}

}  // namespace dw
