// The benchmarks, and the yardstick processes tools/bench.sh times from outside:
//   driftwood_bench --empty-window SECONDS   an SDL + GL window that clears and swaps, then exits
// Anything else is Google Benchmark's command line.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/window.h"

namespace {

int EmptyWindow(double seconds) {
    dw::GameWindow window;
    std::string error;
    if (!window.Open(dw::WindowSettings{}, &error)) {
        std::cerr << "driftwood_bench: " << error << "\n";
        return 1;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        window.PumpEvents();
        glClearColor(0.3f, 0.6f, 0.8f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window.SwapBuffers();
    } while (std::chrono::steady_clock::now() < end && !window.closeRequested());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--empty-window") == 0) return EmptyWindow(std::atof(argv[2]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
