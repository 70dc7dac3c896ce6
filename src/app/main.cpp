// The game binary: flags, the platform (window or headless) and the frame loop.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/game_commands.h"
#include "app/options.h"
#include "app/script_runner.h"
#include "engine/files.h"
#include "engine/frame_clock.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scene_manager.h"
#include "engine/world.h"
#include "game/ads/house_ads.h"
#include "game/scenes/flow_scenes.h"
#include "game/scenes/main_scene.h"
#include "game/screens/language_data.h"
#include "game/screens/language_manager.h"
#include "game/screens/loading_manager.h"

#include "app/window_mode.h"
#include "platform/network_route.h"
#include "platform/system_locale.h"

namespace {

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) {
    gStop = 1;
}

// The assets folder: next to the working directory when run from the source tree, else the
// one the build was made from.
std::string FindAssets(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory("assets/levels", ec)) return "assets";
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::weakly_canonical(fs::path(argv0), ec);
    for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
        if (fs::is_directory(dir / "assets" / "levels", ec)) return (dir / "assets").string();
    return DRIFTWOOD_ASSETS_DIR;
}

// Thrown out of a scripted frame when the process is asked to stop.
struct Stopped {};

void RunFrame() {
    if (gStop) throw Stopped{};
    dw::World::Get().Frame(dw::Time::kFixedFrame);
}

// Without a script the headless game runs in real time until it is stopped.
int RunUntilStopped() {
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    const auto frame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dw::Time::kFixedFrame));
    while (!gStop) {
        dw::World::Get().Frame(dw::Time::kFixedFrame);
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

    dw::Resources::SetRoot(FindAssets(argv[0]));
    dw::InstallPlatformLanguage();
    dw::InstallPlatformNetwork();
    // In the window the player closes the house adverts, and interstitials are served; a
    // headless run gets neither unless DRIFTWOOD_HOUSE_ADS asks.
    if (!options.headless) {
        dw::HouseAds::settings.interstitials = true;
        dw::HouseAds::settings.autoClose = false;
    }
    dw::HouseAds::settings.ReadEnvironment();
    dw::MainSceneSettings::levelsFolder = options.levelsDir;
    dw::RegisterMainScene();
    dw::RegisterFlowScenes();
    // The language is decided once, before the first scene: the player's choice, else the device's.
    dw::LanguageManager::Ensure();
    const std::string& scene = options.scene;
    // The loading scene reads the start flags itself; a start past it must not count from zero.
    if (scene != "Loading") dw::LoadingManager::ReadStartFlags();
    std::ifstream script;
    if (!options.scriptFile.empty()) {
        script.open(options.scriptFile);
        if (!script) {
            std::cerr << "driftwood: cannot read script '" << options.scriptFile << "'\n";
            return 2;
        }
    }
    if (!options.headless)
        return dw::RunWindowMode(options, scene, options.scriptFile.empty() ? nullptr : &script);

    // Stopping ends the frame loop; the world's end then waits for the saves still on their way.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    dw::SceneManager::LoadScene(scene);
    int status = 0;
    try {
        // The scene's managers start, and the world is built, in its first frame.
        RunFrame();
        if (!options.scriptFile.empty()) {
            dw::ScriptRunner runner(RunFrame, std::cout);
            dw::AddGameCommands(runner, nullptr);
            status = runner.Run(script, std::cerr);
        } else {
            status = RunUntilStopped();
        }
    } catch (const Stopped&) {
        dw::Log::Info("Stopped by a signal");
        status = 128 + SIGTERM;
    }
    dw::World::Get().Clear();
    return status;
}
