#include "engine/json_record.h"

#include <simdjson.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace dw::json {

// The view classes keep simdjson's small tape handles in raw storage so that the header does
// not need simdjson. These handles are a document pointer and an index: plain bytes.
struct ValueAccess {
    template <class H>
    static void Store(unsigned char (&raw)[16], const H& handle) {
        static_assert(sizeof(H) <= sizeof(raw) && alignof(H) <= 8 && std::is_trivially_copyable_v<H>);
        std::memcpy(raw, &handle, sizeof(H));
    }
    template <class H>
    static H Load(const unsigned char (&raw)[16]) {
        H handle;
        std::memcpy(&handle, raw, sizeof(H));
        return handle;
    }
    static simdjson::dom::element Element(const Value& v) { return Load<simdjson::dom::element>(v.raw_); }
    static void SetElement(Value& v, const simdjson::dom::element& e) { Store(v.raw_, e); }
};

namespace {

using simdjson::dom::element_type;

constexpr std::array<bool, 256> kNeedsEscape = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[c] = true;
    table['"'] = true;
    table['\\'] = true;
    return table;
}();

void AppendEscaped(std::string& out, unsigned char c) {
    switch (c) {
        case '"':
            AppendLiteral(out, "\\\"");
            return;
        case '\\':
            AppendLiteral(out, "\\\\");
            return;
        case '\b':
            AppendLiteral(out, "\\b");
            return;
        case '\f':
            AppendLiteral(out, "\\f");
            return;
        case '\n':
            AppendLiteral(out, "\\n");
            return;
        case '\r':
            AppendLiteral(out, "\\r");
            return;
        case '\t':
            AppendLiteral(out, "\\t");
            return;
        default: {
            static constexpr char kHex[] = "0123456789abcdef";
            char buf[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
            out.append(buf, sizeof(buf));
        }
    }
}

template <class N>
void AppendNumber(std::string& out, N value) {
    char buf[40];
    auto result = std::to_chars(buf, buf + sizeof(buf), value);
    out.append(buf, result.ptr);
}

template <class F>
void AppendFloating(std::string& out, F value) {
    if (!std::isfinite(value)) {
        out += '0';
    } else if (value == 0 && std::signbit(value)) {
        // "-0" would read back as the integer 0 and lose its sign.
        AppendLiteral(out, "-0.0");
    } else if (std::abs(value) < F(1 << 24) && value == F(static_cast<std::int32_t>(value))) {
        // Whole numbers (0, 1, 90, 270, ...) are most of a save; integer text is the same and faster.
        AppendNumber(out, static_cast<std::int32_t>(value));
    } else {
        AppendNumber(out, value);
    }
}

// True when one of the eight bytes of w is a control character, a quote or a backslash.
inline bool WordNeedsEscape(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    const std::uint64_t below0x20 = (w - kOnes * 0x20) & ~w & kHigh;
    return (below0x20 | hasZero(w ^ (kOnes * '"')) | hasZero(w ^ (kOnes * '\\'))) != 0;
}

// Keys are short field names: a byte loop beats a call to memcmp, which was a tenth of a load.
inline bool SameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

void AppendString(std::string& out, std::string_view s) {
    out += '"';
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end) {
        // Paths and texts rarely need escaping: skip clean runs eight bytes at a time.
        const char* run = p;
        std::uint64_t word;
        while (end - p >= 8) {
            std::memcpy(&word, p, 8);
            if (WordNeedsEscape(word)) break;
            p += 8;
        }
        while (p < end && !kNeedsEscape[static_cast<unsigned char>(*p)]) ++p;
        out.append(run, p);
        if (p < end) AppendEscaped(out, static_cast<unsigned char>(*p++));
    }
    out += '"';
}

void AppendFloat(std::string& out, float value) {
    AppendFloating(out, value);
}
void AppendDouble(std::string& out, double value) {
    AppendFloating(out, value);
}

void AppendInt(std::string& out, std::int64_t value) {
    AppendNumber(out, value);
}
void AppendUint(std::string& out, std::uint64_t value) {
    AppendNumber(out, value);
}

Value::Kind Value::GetKind() const {
    switch (ValueAccess::Element(*this).type()) {
        case element_type::NULL_VALUE:
            return Kind::Null;
        case element_type::BOOL:
            return Kind::Bool;
        case element_type::INT64:
        case element_type::UINT64:
            return Kind::Integer;
        case element_type::DOUBLE:
            return Kind::Number;
        case element_type::STRING:
            return Kind::String;
        case element_type::ARRAY:
            return Kind::Array;
        case element_type::OBJECT:
            return Kind::Object;
    }
    return Kind::Null;
}

bool Value::GetBool(bool& out) const {
    return !ValueAccess::Element(*this).get_bool().get(out);
}

bool Value::GetInt64(std::int64_t& out) const {
    auto e = ValueAccess::Element(*this);
    if (!e.is_int64() && !e.is_uint64()) return false;
    return !e.get_int64().get(out);  // fails for a uint64 above the int64 range
}

bool Value::GetUint64(std::uint64_t& out) const {
    auto e = ValueAccess::Element(*this);
    if (!e.is_int64() && !e.is_uint64()) return false;
    return !e.get_uint64().get(out);  // fails for a negative integer
}

bool Value::GetDouble(double& out) const {
    return !ValueAccess::Element(*this).get_double().get(out);
}

bool Value::GetString(std::string_view& out) const {
    return !ValueAccess::Element(*this).get_string().get(out);
}

std::string_view KindName(Value::Kind kind) {
    switch (kind) {
        case Value::Kind::Null:
            return "null";
        case Value::Kind::Bool:
            return "a bool";
        case Value::Kind::Integer:
            return "an integer";
        case Value::Kind::Number:
            return "a number";
        case Value::Kind::String:
            return "a string";
        case Value::Kind::Array:
            return "an array";
        case Value::Kind::Object:
            return "an object";
    }
    return "a value";
}

bool Parse(std::string_view text, Value& root, std::string& error) {
    // One thread runs the game; the parser keeps its buffers from one save to the next.
    static thread_local simdjson::dom::parser parser;
    simdjson::dom::element element;
    if (auto code = parser.parse(text.data(), text.size()).get(element)) {
        error = std::string("not valid JSON: ") + simdjson::error_message(code);
        return false;
    }
    ValueAccess::SetElement(root, element);
    return true;
}

bool ObjectView::Open(const Value& v) {
    simdjson::dom::object object;
    if (ValueAccess::Element(v).get_object().get(object)) return false;
    ValueAccess::Store(begin_, object.begin());
    ValueAccess::Store(cursor_, object.begin());
    ValueAccess::Store(end_, object.end());
    size_ = object.size();
    return true;
}

bool ObjectView::Find(std::string_view key, Value& out) {
    using Iterator = simdjson::dom::object::iterator;
    const auto cursor = ValueAccess::Load<Iterator>(cursor_);
    const auto end = ValueAccess::Load<Iterator>(end_);
    auto take = [&](Iterator it) {
        ValueAccess::SetElement(out, it.value());
        ValueAccess::Store(cursor_, ++it);
        return true;
    };
    for (auto it = cursor; it != end; ++it)
        if (SameKey(it.key(), key)) return take(it);
    for (auto it = ValueAccess::Load<Iterator>(begin_); it != cursor; ++it)
        if (SameKey(it.key(), key)) return take(it);
    return false;
}

bool ArrayView::Open(const Value& v) {
    simdjson::dom::array array;
    if (ValueAccess::Element(v).get_array().get(array)) return false;
    ValueAccess::Store(cursor_, array.begin());
    ValueAccess::Store(end_, array.end());
    size_ = array.size();
    return true;
}

bool ArrayView::Next(Value& out) {
    using Iterator = simdjson::dom::array::iterator;
    auto cursor = ValueAccess::Load<Iterator>(cursor_);
    if (!(cursor != ValueAccess::Load<Iterator>(end_))) return false;
    ValueAccess::SetElement(out, *cursor);
    ValueAccess::Store(cursor_, ++cursor);
    return true;
}

void ReadError::Mismatch(std::string_view expected, const Value& found) {
    what_ = "expected ";
    what_.append(expected).append(", found ").append(KindName(found.GetKind()));
}

void ReadError::AtKey(std::string_view key) {
    std::string segment = ".";
    segment.append(key);
    path_.push_back(std::move(segment));
}

void ReadError::AtIndex(std::size_t index) {
    std::string segment = "[";
    segment.append(std::to_string(index)).append("]");
    path_.push_back(std::move(segment));
}

std::string ReadError::Message() const {
    std::string path;
    for (auto it = path_.rbegin(); it != path_.rend(); ++it) path += *it;
    if (!path.empty() && path.front() == '.') path.erase(0, 1);
    if (path.empty()) path = "(root)";
    return path + ": " + what_;
}

}  // namespace dw::json
