// What the benchmarks share: the built-in world's Main scene in a data folder of its own and,
// where there is a display, the game's window drawing it. Built once per process.
#pragma once

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace dw {

class GameWindow;
class SceneRenderer;
class UiRenderer;

struct Stage {
    GameWindow* window = nullptr;  // null without a display
    SceneRenderer* renderer = nullptr;
    UiRenderer* ui = nullptr;
    std::string dataFolder;
    std::string error;  // why there is no window
};

// The Main scene, started; with the game's window where there is a display.
Stage& GetStage();

// One whole window frame: events, the world's frame, the 3D and UI passes, the swap. Waits for
// the picture so that a frame's cost is not pushed into the next one.
void WindowFrame(Stage& stage);

// Allocations made through operator new so far in this process.
std::size_t AllocationCount();

// Times each iteration and reports its median and 99th percentile in milliseconds, and the
// process CPU time per iteration over all threads.
class FrameTimes {
  public:
    void Start();
    void Stop();
    void Report(benchmark::State& state);

  private:
    std::size_t allocationsAtStart_ = 0;
    std::size_t allocations_ = 0;
    std::vector<double> ms_;
    double startNs_ = 0.0;
    double startCpuNs_ = 0.0;
    double cpuMs_ = 0.0;  // summed over the timed frames
};

}  // namespace dw
