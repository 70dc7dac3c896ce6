// Small pieces of the runner's one-line JSON output.
#pragma once

#include <string>

namespace dw::json_text {

inline std::string Bool(bool b) {
    return b ? "true" : "false";
}

// A JSON string: quotes and backslashes escaped, a line break written as \n, other control
// characters dropped.
inline std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out + "\"";
}

}  // namespace dw::json_text
