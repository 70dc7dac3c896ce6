// The save-file envelope reader: any bytes either unwrap to a text whose own envelope unwraps
// to the same text, or are refused with a reason. (A length written with more 7-bit groups
// than it needs is accepted, so the bytes themselves need not come back.)
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/envelope.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string text, error;
    if (dw::UnwrapEnvelope(bytes, &text, &error)) {
        std::string again;
        if (!dw::UnwrapEnvelope(dw::WrapEnvelope(text), &again, &error) || again != text) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
