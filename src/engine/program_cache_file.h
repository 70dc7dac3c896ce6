#pragma once
// The file that keeps linked shader programs between runs: what the driver handed back for each
// program, under a key made from the driver's name and the program's sources. It is a cache:
// a file that is missing, damaged or from another driver only means compiling again, so the
// reader refuses anything it does not fully trust rather than mending it.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

struct CachedProgram {
    std::uint64_t key = 0;     // ProgramKey of the driver and both stages' sources
    std::uint32_t format = 0;  // the driver's binary format
    std::string binary;
};

// More programs than the game ever links on one driver, with room for a few older versions'.
constexpr std::size_t kMaxCachedPrograms = 48;
// A linked program of the game's is ~10 KB; anything far past that is not one of ours.
constexpr std::size_t kMaxProgramBinaryBytes = 1u << 20;
constexpr std::size_t kMaxProgramCacheBytes = 4u << 20;

// A 64-bit FNV-1a hash of the parts, each followed by a zero byte so that moving text from one
// part to the next changes the key.
std::uint64_t ProgramKey(std::initializer_list<std::string_view> parts);

std::string EncodeProgramCache(const std::vector<CachedProgram>& programs);
// The programs of a file EncodeProgramCache wrote; nothing, with the reason in why, for any
// other bytes: a wrong header, a count or length past the limits, a checksum that does not
// match, bytes missing or left over.
std::optional<std::vector<CachedProgram>> ParseProgramCache(std::string_view bytes,
                                                            std::string* why = nullptr);

}  // namespace dw
