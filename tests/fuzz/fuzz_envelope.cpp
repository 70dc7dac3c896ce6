// The save-file envelope reader: any bytes either unwrap to a text that wraps back to the
// same bytes, or are refused with a reason.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/envelope.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string text, error;
    if (dw::UnwrapEnvelope(bytes, &text, &error)) {
        if (dw::WrapEnvelope(text) != bytes) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
