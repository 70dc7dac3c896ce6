/*
 * Builds the one world and window that the benchmarks share, and measures their iterations.
 * GetStage does the set-up on its first call and returns the same Stage afterwards, so what one
 * benchmark changes in the world is still there for the next. WindowFrame needs a stage whose
 * window and renderer are set. FrameTimes expects Start and Stop in pairs around each timed
 * stretch, then Report.
 */
#include "bench/stage.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "engine/files.h"
#include "engine/frame_clock.h"
#include "engine/resources.h"
#include "engine/scene_manager.h"
#include "engine/world.h"
#include "game/scenes/main_scene.h"
#include "platform/scene_renderer.h"
#include "platform/ui_renderer.h"
#include "platform/window.h"

namespace dw {

namespace {

double NowNs() {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// CPU time of every thread of the process, the rasteriser's workers included: on a software
// rasteriser this is the frame's whole work, and it holds steady on a busy machine where the
// wall clock does not.
double ProcessCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e9 + t.tv_nsec;
}

// The stage gets its window only once both the window and the scene renderer are up, so a non-null
// window means the renderer is there too. A UI renderer that fails leaves ui null, and WindowFrame
// then draws without it.
void OpenWindow(Stage& stage) {
    if (!std::getenv("DISPLAY")) {
        stage.error = "no display (run under Xvfb)";
        return;
    }
    auto* window = new GameWindow;
    WindowSettings settings;
    // With vsync on, the swap could wait for the display and that wait would count as frame time.
    settings.vsync = false;
    auto* renderer = new SceneRenderer;
    if (!window->Open(settings, &stage.error) || !renderer->Init(&stage.error)) return;
    stage.window = window;
    stage.renderer = renderer;
    stage.ui = new UiRenderer;
    if (!stage.ui->Init()) stage.ui = nullptr;
}

}  // namespace

Stage& GetStage() {
    static Stage* stage = nullptr;
    if (stage) return *stage;
    stage = new Stage;
    // The window first: the scene's start-up may ask the platform for fonts and textures.
    OpenWindow(*stage);
    const std::filesystem::path root = std::filesystem::path(__FILE__).parent_path().parent_path();
    Resources::SetRoot((root / "assets").string());
    stage->dataFolder = (std::filesystem::temp_directory_path() / "driftwood_bench").string();
    // Saves left by an earlier run would change the world being measured, so they go before the
    // scene loads.
    std::filesystem::remove_all(stage->dataFolder);
    DataFolder::Set(stage->dataFolder);
    RegisterMainScene();
    SceneManager::LoadScene("Main");
    World::Get().Frame(Time::kFixedFrame);
    return *stage;
}

void WindowFrame(Stage& stage) {
    stage.window->PumpEvents();
    World::Get().Frame(Time::kFixedFrame);
    const int w = stage.window->drawableWidth(), h = stage.window->drawableHeight();
    stage.renderer->Draw(w, h);
    if (stage.ui) stage.ui->Draw(w, h);
    glFinish();
    stage.window->SwapBuffers();
}

void FrameTimes::Start() {
    allocationsAtStart_ = AllocationCount();
    startNs_ = NowNs();
    startCpuNs_ = ProcessCpuNs();
}

void FrameTimes::Stop() {
    ms_.push_back((NowNs() - startNs_) / 1e6);
    cpuMs_ += (ProcessCpuNs() - startCpuNs_) / 1e6;
    allocations_ += AllocationCount() - allocationsAtStart_;
}

void FrameTimes::Report(benchmark::State& state) {
    // Without samples there is no last element to read and the averages would divide by zero.
    if (ms_.empty()) return;
    std::sort(ms_.begin(), ms_.end());
    // Reads the sorted times at q * n, rounded down: with 10 samples p50 is index 5 and p99 index
    // 9, the slowest.
    auto at = [&](double q) { return ms_[std::min(ms_.size() - 1, static_cast<size_t>(q * ms_.size()))]; };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["worst_ms"] = ms_.back();
    state.counters["cpu_ms"] = cpuMs_ / ms_.size();
    state.counters["allocs_per_frame"] = static_cast<double>(allocations_) / ms_.size();
}

}  // namespace dw
