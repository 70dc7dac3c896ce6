// The game binary: flags, the platform (window or headless) and the frame loop.
#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/options.h"
#include "app/script_runner.h"
#include "engine/files.h"
#include "engine/frame_clock.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene_manager.h"
#include "engine/world.h"

namespace {

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) {
    gStop = 1;
}

void RunFrame() {
    dw::World::Get().Frame(dw::Time::kFixedFrame);
}

// Without a script the headless game runs in real time until it is stopped.
int RunUntilStopped() {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    const auto frame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dw::Time::kFixedFrame));
    while (!gStop) {
        RunFrame();
        next += frame;
        std::this_thread::sleep_until(next);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const dw::ParseResult parsed = dw::ParseOptions(args);
    if (!parsed.options) {
        if (!parsed.error.empty()) std::cerr << "driftwood: " << parsed.error << "\n";
        std::cerr << dw::Usage();
        return parsed.error.empty() ? 0 : 2;
    }
    const dw::AppOptions& options = *parsed.options;

    if (!options.dataDir.empty()) dw::DataFolder::Set(options.dataDir);
    if (options.seed) dw::Random::InitState(*options.seed);
    dw::Time::SetFixedStep(true);
    if (!options.headless) dw::Log::Info("The window is not part of this build yet; running headless");

    if (dw::SceneManager::Has(options.scene))
        dw::SceneManager::LoadScene(options.scene);
    else
        dw::Log::Warning("Scene '" + options.scene +
                         "' is not part of this build yet; running an empty frame loop");

    int status = 0;
    if (!options.scriptFile.empty()) {
        std::ifstream script(options.scriptFile);
        if (!script) {
            std::cerr << "driftwood: cannot read script '" << options.scriptFile << "'\n";
            return 2;
        }
        dw::ScriptRunner runner(RunFrame, std::cout);
        status = runner.Run(script, std::cerr);
    } else {
        status = RunUntilStopped();
    }
    dw::World::Get().Clear();
    return status;
}
