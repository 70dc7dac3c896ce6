// The cost of one frame in the window: the world's frame plus drawing the built-in world (all
// four islands, every tree, rock and item) at 1280 × 720, at the play zoom and zoomed out to
// the overview. Needs a display (Xvfb will do); skipped without one.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/camera.h"
#include "engine/files.h"
#include "engine/frame_clock.h"
#include "engine/resources.h"
#include "engine/scene_manager.h"
#include "engine/world.h"
#include "game/scenes/main_scene.h"
#include "platform/scene_renderer.h"
#include "platform/window.h"

namespace dw {
namespace {

struct Stage {
    GameWindow window;
    SceneRenderer renderer;
    bool ready = false;
    std::string error;
};

Stage* GetStage() {
    static std::unique_ptr<Stage> stage;
    if (stage) return stage.get();
    stage = std::make_unique<Stage>();
    if (!std::getenv("DISPLAY")) {
        stage->error = "no display (run under Xvfb)";
        return stage.get();
    }
    WindowSettings settings;
    settings.vsync = false;
    if (!stage->window.Open(settings, &stage->error) || !stage->renderer.Init(&stage->error))
        return stage.get();
    const std::filesystem::path root = std::filesystem::path(__FILE__).parent_path().parent_path();
    Resources::SetRoot((root / "assets").string());
    DataFolder::Set((std::filesystem::temp_directory_path() / "driftwood_render_bench").string());
    RegisterMainScene();
    SceneManager::LoadScene("Main");
    World::Get().Frame(Time::kFixedFrame);
    stage->ready = Camera::main() != nullptr;
    if (!stage->ready) stage->error = "the main scene has no camera";
    return stage.get();
}

void RenderFrames(benchmark::State& state, float orthographicSize) {
    Stage* stage = GetStage();
    if (!stage->ready) {
        state.SkipWithError(stage->error.c_str());
        return;
    }
    Camera* camera = Camera::main();
    const float size = camera->orthographicSize;
    camera->orthographicSize = orthographicSize;
    const int w = stage->window.drawableWidth(), h = stage->window.drawableHeight();
    for (auto _ : state) {
        stage->window.PumpEvents();
        World::Get().Frame(Time::kFixedFrame);
        stage->renderer.Draw(w, h);
        // Wait for the picture, so a frame's cost is not pushed into the next one.
        glFinish();
        stage->window.SwapBuffers();
    }
    camera->orthographicSize = size;
    state.counters["instances"] = stage->renderer.stats().instances;
    state.counters["drawCalls"] = stage->renderer.stats().drawCalls;
    state.counters["width"] = w;
    state.counters["height"] = h;
}

// The game's own frame without drawing, to tell its share from the renderer's.
void BM_WorldFrameOnly(benchmark::State& state) {
    if (!GetStage()->ready) {
        state.SkipWithError(GetStage()->error.c_str());
        return;
    }
    for (auto _ : state) World::Get().Frame(Time::kFixedFrame);
}
BENCHMARK(BM_WorldFrameOnly)->Unit(benchmark::kMillisecond);

void BM_FrameAtPlayZoom(benchmark::State& state) {
    RenderFrames(state, 4.0f);
}
BENCHMARK(BM_FrameAtPlayZoom)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FrameAtOverview(benchmark::State& state) {
    RenderFrames(state, 14.0f);
}
BENCHMARK(BM_FrameAtOverview)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace dw
