// The level-list loader on a folder it is given: the input is split at the first NUL into the
// list and one map file that the list may name as "Fuzz".
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log.h"
#include "game/board/level_assets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string dir = [] {
        dw::Log::SetSink([](std::string_view, std::string_view) {});
        char pattern[] = "/tmp/driftwood-fuzz-levels-XXXXXX";
        return std::string(mkdtemp(pattern));
    }();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\0');
    std::ofstream(dir + "/levels.json", std::ios::binary | std::ios::trunc) << input.substr(0, cut);
    std::ofstream(dir + "/Fuzz.json", std::ios::binary | std::ios::trunc)
        << (cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1));
    if (auto list = dw::LoadLevelList(dir))
        for (const auto& level : list->levels)
            if (level.allFloor.empty() || level.allFloor[0].nowRow.empty()) std::abort();
    return 0;
}
