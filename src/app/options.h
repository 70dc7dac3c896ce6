// Command-line flags of the game binary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dw {

struct AppOptions {
    bool headless = false;
    std::string dataDir;    // --data DIR: where saves and preferences go
    std::string levelsDir;  // --levels DIR: a level list to play instead of the built-in world
    std::string scene = "Loading";
    std::string scriptFile;  // --script FILE: input lines to play
    std::optional<uint64_t> seed;
    bool fixedStep = false;  // --fixed-step: window frames of exactly 1/60 s, as fast as they render
};

struct ParseResult {
    std::optional<AppOptions> options;  // empty when the flags are wrong or help was asked
    std::string error;                  // what was wrong, empty for --help
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string Usage();

}  // namespace dw
