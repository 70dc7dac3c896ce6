// The script parser: any text runs to its end or stops at a line it cannot run, with no frame
// loop of unbounded length.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/game_commands.h"
#include "app/script_runner.h"
#include "engine/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        dw::Log::SetSink([](std::string_view, std::string_view) {});
        return true;
    }();
    (void)quiet;
    long frames = 0;
    std::ostringstream out, err;
    dw::ScriptRunner runner([&frames] { ++frames; }, out);
    dw::AddGameCommands(runner, nullptr);
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    const int status = runner.Run(script, err);
    if (status != 0 && status != 2) std::abort();
    if (status == 2 && err.str().rfind("script line ", 0) != 0) std::abort();
    return 0;
}
