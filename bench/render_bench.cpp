// The cost of a frame in the window: the world's frame plus drawing the built-in world (all four
// islands, every tree, rock and item) at 1280 × 720, at the play zoom and zoomed out to the
// overview, beside an empty window that only clears and swaps. Needs a display (Xvfb will do);
// skipped without one.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include "bench/stage.h"
#include "engine/camera.h"
#include "engine/frame_clock.h"
#include "engine/world.h"
#include "platform/scene_renderer.h"
#include "platform/window.h"

namespace dw {
namespace {

Stage* WindowStage(benchmark::State& state) {
    Stage& stage = GetStage();
    if (!stage.window) {
        state.SkipWithError(stage.error.c_str());
        return nullptr;
    }
    if (!Camera::main()) {
        state.SkipWithError("the main scene has no camera");
        return nullptr;
    }
    return &stage;
}

void Frames(benchmark::State& state, float orthographicSize) {
    Stage* stage = WindowStage(state);
    if (!stage) return;
    Camera* camera = Camera::main();
    const float size = camera->orthographicSize;
    camera->orthographicSize = orthographicSize;
    // The first frames at a new zoom compile the driver's shader variants: not a frame's cost.
    for (int i = 0; i < 4; ++i) WindowFrame(*stage);
    FrameTimes times;
    for (auto _ : state) {
        times.Start();
        WindowFrame(*stage);
        times.Stop();
    }
    camera->orthographicSize = size;
    times.Report(state);
    state.counters["instances"] = stage->renderer->stats().instances;
    state.counters["drawCalls"] = stage->renderer->stats().drawCalls;
    state.counters["width"] = stage->window->drawableWidth();
    state.counters["height"] = stage->window->drawableHeight();
}

// The yardstick: the same window doing nothing but clear and swap.
void BM_ClearAndSwap(benchmark::State& state) {
    Stage* stage = WindowStage(state);
    if (!stage) return;
    FrameTimes times;
    for (auto _ : state) {
        times.Start();
        stage->window->PumpEvents();
        glClearColor(0.3f, 0.6f, 0.8f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
        stage->window->SwapBuffers();
        times.Stop();
    }
    times.Report(state);
}
BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The game's own frame without drawing, to tell its share from the renderer's.
void BM_WorldFrameOnly(benchmark::State& state) {
    if (!WindowStage(state)) return;
    for (auto _ : state) World::Get().Frame(Time::kFixedFrame);
}
BENCHMARK(BM_WorldFrameOnly)->Unit(benchmark::kMillisecond);

void BM_FrameAtPlayZoom(benchmark::State& state) {
    Frames(state, 4.0f);
}
BENCHMARK(BM_FrameAtPlayZoom)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FrameAtOverview(benchmark::State& state) {
    Frames(state, 14.0f);
}
BENCHMARK(BM_FrameAtOverview)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace dw
