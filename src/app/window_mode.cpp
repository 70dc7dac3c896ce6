#include "app/window_mode.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include "app/game_commands.h"
#include "app/script_runner.h"
#include "engine/files.h"
#include "engine/fog_texture.h"
#include "engine/frame_clock.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "engine/world.h"
#include "platform/program_cache.h"
#include "platform/scene_renderer.h"
#include "platform/window.h"

#include "platform/audio_sdl.h"
#include "platform/ui_renderer.h"

namespace dw {

namespace {

// The linked shader programs, in the data folder beside the saves.
constexpr const char* kProgramCacheFile = "programs.cache";

// Thrown out of a frame when the player closes the window in the middle of a script.
struct WindowClosed {};

class WindowLoop {
  public:
    WindowLoop(GameWindow& window, SceneRenderer& renderer, bool fixedStep)
        : window_(window), renderer_(renderer), fixedStep_(fixedStep) {}

    // One frame: events, the world's frame, the picture.
    void Frame() {
        window_.PumpEvents();
        if (window_.closeRequested()) throw WindowClosed{};
        double dt = Time::kFixedFrame;
        if (!fixedStep_ && !paced_) {
            // The first frame is shown at once, as one frame's step; the pace counts from it.
            paced_ = true;
            last_ = next_ = Clock::now();
        } else if (!fixedStep_) {
            // Pace to the target frame rate even where the swap does not wait for the display.
            const int fps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 60;
            const auto interval =
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            next_ += interval;
            const auto now = Clock::now();
            if (next_ > now)
                std::this_thread::sleep_until(next_);
            else if (now - next_ > interval * 4)
                next_ = now;  // far behind (a breakpoint, a slow frame): do not try to catch up
            const auto t = Clock::now();
            // A long stall must not make every animation jump to its end.
            dt = std::clamp(std::chrono::duration<double>(t - last_).count(), 0.0, 0.1);
            last_ = t;
        }
        World::Get().Frame(dt);
        Render();
        window_.SwapBuffers();
    }

    void Render() {
        renderer_.Draw(window_.drawableWidth(), window_.drawableHeight());
        if (uiReady_) ui_.Draw(window_.drawableWidth(), window_.drawableHeight());
    }

    // Draws the current state again and writes it to a PNG.
    std::optional<std::string> Screenshot(const std::string& path) {
        Render();
        const std::string error = SaveFramebufferPng(path, window_.drawableWidth(), window_.drawableHeight());
        if (!error.empty()) return error;
        return std::nullopt;
    }

    void InitUi() {
        uiReady_ = ui_.Init();
        if (!uiReady_) Log::Warning("The UI renderer did not start; the interface will not be drawn");
    }
    void ShutdownUi() {
        if (uiReady_) ui_.Shutdown();
        uiReady_ = false;
    }

  private:
    using Clock = std::chrono::steady_clock;
    GameWindow& window_;
    SceneRenderer& renderer_;
    bool fixedStep_;
    bool paced_ = false;
    Clock::time_point last_, next_;
    UiRenderer ui_;
    bool uiReady_ = false;
};

}  // namespace

int RunWindowMode(const AppOptions& options, const std::string& scene, std::istream* script) {
    GameWindow window;
    std::string error;
    WindowSettings settings;
    // Without a sound device the game stays silent but plays on. The device opens on its own
    // thread, started once SDL's video is up (their set-up must not overlap), while the window
    // and its context are made: finding there is no sound system can take a tenth of a second,
    // which a quick quit would otherwise wait for.
    settings.onSubsystemsReady = [] { StartSdlAudio(); };
    if (!window.Open(settings, &error)) {
        std::cerr << "driftwood: " << error << "\n"
                  << "driftwood: run with --headless where there is no display\n";
        ShutdownSdlAudio();
        return 1;
    }
    ProgramCache::Open(DataFolder::Path() + "/" + kProgramCacheFile);
    SceneRenderer renderer;
    if (!renderer.Init(&error)) {
        std::cerr << "driftwood: the renderer cannot start: " << error << "\n";
        ProgramCache::Close();
        ShutdownSdlAudio();
        return 1;
    }
    Time::SetFixedStep(options.fixedStep);
    WindowLoop loop(window, renderer, options.fixedStep);
    loop.InitUi();
    if (ProgramCache::IsOpen()) {
        const ProgramCache::Counts n = ProgramCache::counts();
        Log::Info("shaders: " + std::to_string(n.loaded) + " programs from the cache, " +
                  std::to_string(n.compiled) + " compiled");
        ProgramCache::Save();
    }

    int status = 0;
    try {
        SceneManager::LoadScene(scene);
        loop.Frame();
        if (script) {
            ScriptRunner runner([&loop] { loop.Frame(); }, std::cout);
            AddGameCommands(runner, [&loop](const std::string& path) { return loop.Screenshot(path); });
            status = runner.Run(*script, std::cerr);
        } else {
            for (;;) loop.Frame();
        }
    } catch (const WindowClosed&) {
        Log::Info("The window was closed");
    }
    World::Get().Clear();
    FogTexture::Get()->Clear();
    loop.ShutdownUi();
    renderer.Shutdown();
    ProgramCache::Close();  // keeps a program first linked late, such as the full-size cloud's
    ShutdownSdlAudio();
    window.Close();
    return status;
}

}  // namespace dw
