// The shader program cache reader: any bytes are either refused with a reason or read into
// programs that write back to exactly the same bytes (the layout has one spelling).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/program_cache_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto programs = dw::ParseProgramCache(bytes, &why);
    if (programs) {
        if (dw::EncodeProgramCache(*programs) != bytes) std::abort();
    } else if (why.empty()) {
        std::abort();
    }
    return 0;
}
