/*
 * Writes and reads the byte frame around one string: a fixed header, a string record with its id,
 * a length in 7-bit groups, the text and an end byte. Writing runs from BeginEnvelope through the
 * caller's text to EndEnvelope, which needs the text start that BeginEnvelope returned;
 * WrapEnvelope does these steps for a finished text. Reading checks the parts in stream order and
 * hands out the text only after the last check has passed.
 */
#include "engine/envelope.h"

#include <simdjson.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace dw {

namespace {

constexpr unsigned char kHeader[17] = {
    0x00,                    // serialization header record
    0x01, 0x00, 0x00, 0x00,  // root id 1
    0xFF, 0xFF, 0xFF, 0xFF,  // header id -1
    0x01, 0x00, 0x00, 0x00,  // major version 1
    0x00, 0x00, 0x00, 0x00,  // minor version 0
};
constexpr unsigned char kStringRecord = 0x06;
constexpr unsigned char kObjectId[4] = {0x01, 0x00, 0x00, 0x00};
constexpr unsigned char kMessageEnd = 0x0B;
// The length is an int32 written in 7-bit groups, so at most five bytes.
constexpr std::size_t kMaxPrefixBytes = 5;
// Where the length prefix starts, 17 + 1 + 4 = 22; the text itself follows after one to five
// prefix bytes.
constexpr std::size_t kTextStart = sizeof(kHeader) + 1 + sizeof(kObjectId);

// Bytes of a length in 7-bit groups.
std::size_t LengthBytes(std::size_t length) {
    // Starts at 1 because a length of 0 still takes a byte; 127 fits in one, 128 needs two.
    std::size_t n = 1;
    while (length >>= 7) ++n;
    return n;
}

std::string Hex(unsigned char b) {
    char buf[8];
    std::snprintf(buf, sizeof(buf), "0x%02X", b);
    return buf;
}

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

unsigned char At(std::string_view bytes, std::size_t i) {
    return static_cast<unsigned char>(bytes[i]);
}

}  // namespace

std::string WrapEnvelope(std::string_view text) {
    std::string out;
    WrapEnvelope(text, out);
    return out;
}

// text must not point into out, whose bytes are overwritten before text is appended.
void WrapEnvelope(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(kTextStart + kMaxPrefixBytes + text.size() + 1);
    const std::size_t textStart = BeginEnvelope(out, text.size());
    out.resize(textStart);
    out.append(text);
    EndEnvelope(out, textStart);
}

std::size_t BeginEnvelope(std::string& out, std::size_t expectedTextBytes) {
    const std::size_t textStart = kTextStart + LengthBytes(expectedTextBytes);
    // Grows only, so old content past the opening stays for the caller to write over. The prefix
    // bytes mean nothing until EndEnvelope knows the length.
    if (out.size() < textStart) out.resize(textStart);
    char* p = out.data();
    std::memcpy(p, kHeader, sizeof(kHeader));
    p[sizeof(kHeader)] = static_cast<char>(kStringRecord);
    std::memcpy(p + sizeof(kHeader) + 1, kObjectId, sizeof(kObjectId));
    return textStart;
}

// out must end exactly where the text ends. If 1 prefix byte was set aside and the text came to
// 200 bytes, one byte is inserted, the text moves from 23 to 24, and the prefix becomes C8 01.
void EndEnvelope(std::string& out, std::size_t textStart) {
    const std::size_t length = out.size() - textStart;
    const std::size_t reserved = textStart - kTextStart;
    const std::size_t needed = LengthBytes(length);
    if (needed > reserved) {
        out.insert(textStart, needed - reserved, '\0');
    } else if (needed < reserved) {
        // Cutting inside the prefix area leaves the header as it is and shifts the text down to
        // meet the shorter prefix.
        out.erase(kTextStart, reserved - needed);
    }
    auto value = static_cast<std::uint32_t>(length);
    char* p = out.data() + kTextStart;
    do {
        unsigned char group = value & 0x7F;
        value >>= 7;
        // The high bit says that another group follows; the lowest 7 bits go first.
        if (value) group |= 0x80;
        *p++ = static_cast<char>(group);
    } while (value);
    out += static_cast<char>(kMessageEnd);
}

bool UnwrapEnvelope(std::string_view bytes, std::string* text, std::string* error) {
    std::string_view body;
    if (!UnwrapEnvelope(bytes, &body, error)) return false;
    if (text) text->assign(body.data(), body.size());
    return true;
}

bool UnwrapEnvelope(std::string_view bytes, std::string_view* text, std::string* error) {
    for (std::size_t i = 0; i < sizeof(kHeader); ++i) {
        if (i >= bytes.size()) return Fail(error, "envelope truncated inside the header");
        if (At(bytes, i) != kHeader[i])
            return Fail(error, "wrong envelope header: byte " + std::to_string(i) + " is " +
                                   Hex(At(bytes, i)) + ", expected " + Hex(kHeader[i]));
    }
    std::size_t pos = sizeof(kHeader);
    if (pos >= bytes.size()) return Fail(error, "envelope truncated before the string record");
    if (At(bytes, pos) != kStringRecord)
        return Fail(error, "expected a string object record (0x06), found " + Hex(At(bytes, pos)));
    ++pos;
    for (std::size_t i = 0; i < sizeof(kObjectId); ++i, ++pos) {
        if (pos >= bytes.size()) return Fail(error, "envelope truncated inside the object id");
        if (At(bytes, pos) != kObjectId[i]) return Fail(error, "wrong object id of the string record");
    }

    // Five groups carry 35 bits, more than an int32 can hold, so the sum is kept in 64 bits and
    // checked after the loop.
    std::uint64_t length = 0;
    for (std::size_t n = 0;; ++n) {
        if (n == kMaxPrefixBytes) return Fail(error, "string length prefix is longer than 5 bytes");
        if (pos >= bytes.size()) return Fail(error, "envelope truncated inside the string length");
        const unsigned char group = At(bytes, pos++);
        length |= static_cast<std::uint64_t>(group & 0x7F) << (7 * n);
        if (!(group & 0x80)) break;
    }
    if (length > 0x7FFFFFFF) return Fail(error, "string length " + std::to_string(length) + " exceeds int32");
    // Compared with the bytes left; pos is at most bytes.size() here, so the subtraction cannot
    // wrap.
    if (length > bytes.size() - pos)
        return Fail(error, "string length " + std::to_string(length) + " runs past the end of the envelope");
    const std::string_view body = bytes.substr(pos, length);
    pos += length;
    if (pos >= bytes.size()) return Fail(error, "message end record (0x0B) is missing");
    if (At(bytes, pos) != kMessageEnd)
        return Fail(error, "expected the message end record (0x0B), found " + Hex(At(bytes, pos)));
    ++pos;
    if (pos != bytes.size())
        return Fail(error, std::to_string(bytes.size() - pos) + " trailing bytes after the message end");
    if (!simdjson::validate_utf8(body.data(), body.size())) return Fail(error, "string is not valid UTF-8");
    if (text) *text = body;
    return true;
}

}  // namespace dw
