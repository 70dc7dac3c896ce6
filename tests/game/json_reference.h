// The save files' JSON as the first writer of the game produced it: one string append per piece,
// floats through std::to_chars unless whole. The game's writer is much faster and must give the
// same bytes, since every save file on a player's phone was written this way.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/json_record.h"

namespace dw::reference {

template <class N>
void Number(std::string& out, N value) {
    // Forty bytes hold the longest shortest-form double (24 characters) and a signed 64-bit
    // integer (20), so the error code is not looked at. to_chars writes no terminator; the
    // returned end pointer bounds the append.
    char buf[40];
    out.append(buf, std::to_chars(buf, buf + sizeof(buf), value).ptr);
}

// Turns 3.0f into 3, 0.1f into 0.1, negative zero into -0.0 and NaN or an infinity into 0.
template <class F>
void Floating(std::string& out, F value) {
    // The order of the tests matters. NaN and infinities must go before the cast to int32, which
    // is undefined for them, and negative zero before the whole-number test, which it would pass
    // as plain 0. The limit of 16777216 is checked ahead of the cast for the same reason, so 1e20f
    // goes to to_chars and gives 1e+20.
    if (!std::isfinite(value))
        out += '0';
    else if (value == 0 && std::signbit(value))
        out += "-0.0";
    else if (std::abs(value) < F(1 << 24) && value == F(static_cast<std::int32_t>(value)))
        Number(out, static_cast<std::int32_t>(value));
    else
        Number(out, value);
}

inline void String(std::string& out, std::string_view s) {
    out += '"';
    for (const char ch : s) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fall under the 0x20
        // test below. As unsigned values they are copied through unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof(buf), "\\u%04x", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

// Declared ahead because Fields and Write call each other to descend into nested records.
template <class T>
void Write(std::string& out, const T& value);

// Visitor handed to a record's own Fields method, which calls it with a key and a field; the order
// of those calls is the order in the JSON. Keys are appended without escaping, so they must not
// hold quotes or backslashes.
struct Fields {
    std::string& out;
    bool first = true;
    template <class F>
    void operator()(std::string_view key, F& field) {
        out += first ? "\"" : ",\"";
        first = false;
        out.append(key);
        out += "\":";
        Write(out, static_cast<const F&>(field));
    }
};

template <class T>
void Write(std::string& out, const T& value) {
    // bool has to come before the integral branch: it counts as integral, but to_chars does not
    // accept it.
    if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_enum_v<T>) {
        Number(out, static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T>) {
        Number(out, value);
    } else if constexpr (std::is_floating_point_v<T>) {
        Floating(out, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        String(out, value);
    } else if constexpr (std::is_same_v<T, Vec3>) {
        out += "{\"x\":";
        Floating(out, value.x);
        out += ",\"y\":";
        Floating(out, value.y);
        out += ",\"z\":";
        Floating(out, value.z);
        out += '}';
    } else if constexpr (std::is_pointer_v<T>) {
        // The pointer is not followed, and null or not it gives the same text.
        out += "{\"instanceID\":0}";
    } else if constexpr (json::detail::IsVector<T>::value) {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i) out += ',';
            // The cast gives Write a real bool for a vector<bool>, whose elements may be read
            // through a proxy type.
            Write(out, static_cast<const typename T::value_type&>(value[i]));
        }
        out += ']';
    } else {
        out += '{';
        Fields writer{out};
        // Fields is called on a non-const record, but the visitor only reads through const
        // references, so the caller's record is left as it was.
        const_cast<T&>(value).Fields(writer);
        out += '}';
    }
}

template <class T>
std::string Json(const T& record) {
    std::string out;
    Write(out, record);
    return out;
}

}  // namespace dw::reference
