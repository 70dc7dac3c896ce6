#include "engine/json_record.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dw::json {

namespace {

constexpr std::array<bool, 256> kNeedsEscape = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[c] = true;
    table['"'] = true;
    table['\\'] = true;
    return table;
}();

// Stores the escape of one byte, at most six bytes.
char* PutEscaped(char* p, unsigned char c) {
    char short_form = 0;
    switch (c) {
        case '"':
            short_form = '"';
            break;
        case '\\':
            short_form = '\\';
            break;
        case '\b':
            short_form = 'b';
            break;
        case '\f':
            short_form = 'f';
            break;
        case '\n':
            short_form = 'n';
            break;
        case '\r':
            short_form = 'r';
            break;
        case '\t':
            short_form = 't';
            break;
        default: {
            static constexpr char kHex[] = "0123456789abcdef";
            const char code[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
            std::memcpy(p, code, sizeof(code));
            return p + sizeof(code);
        }
    }
    p[0] = '\\';
    p[1] = short_form;
    return p + 2;
}

// True when one of the eight bytes of w is a control character, a quote or a backslash.
inline bool WordNeedsEscape(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    const std::uint64_t below0x20 = (w - kOnes * 0x20) & ~w & kHigh;
    return (below0x20 | hasZero(w ^ (kOnes * '"')) | hasZero(w ^ (kOnes * '\\'))) != 0;
}

// Copies the bytes of [in, end) up to the first one that needs escaping, a block at a time, to
// p; returns where it stopped (at the byte to escape, or before a tail of under eight bytes)
// and moves p along.
inline const char* CopyClean(const char* begin, const char* in, const char* end, char*& p) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i control = _mm_set1_epi8(0x1F);
    auto clean = [&](__m128i block) {
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash)),
                         _mm_cmpeq_epi8(_mm_min_epu8(block, control), block));  // at most 0x1F
        return _mm_movemask_epi8(special) == 0;
    };
    while (end - in >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        if (!clean(block)) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), block);
        in += 16;
        p += 16;
    }
    // A clean tail shorter than a block: the string's last sixteen bytes, copied again over what
    // is already out.
    if (in < end && end - in < 16 && end - begin >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
        if (clean(block)) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p - (16 - (end - in))), block);
            p += end - in;
            return end;
        }
    }
#endif
    std::uint64_t word;
    while (end - in >= 8) {
        std::memcpy(&word, in, 8);
        if (WordNeedsEscape(word)) break;
        std::memcpy(p, &word, 8);
        in += 8;
        p += 8;
    }
    return in;
}

constexpr std::uint64_t kPow10[] = {
    1,       10,       100,       1000,       10000,          100000,
    1000000, 10000000, 100000000, 1000000000, 10000000000ull, 100000000000ull};

// The shortest text of a positive float that is not whole, with 2^-9 <= value < 2^23, found with
// integers instead of std::to_chars, which costs twice as much: the fewest decimals whose value
// reads back as this float, the nearest such when several do (a tie to an even last digit), in
// plain notation, which in this range is always shorter than an exponent. bits are the float's.
char* PutFraction(char* p, std::uint32_t bits) {
    const std::uint32_t fraction = bits & 0x7FFFFF;
    const std::uint64_t mantissa = fraction | 0x800000;
    // value = mantissa / 2^k; everything below is counted in steps of 2^-(k+2), a quarter of
    // the float's spacing. What reads back as the value lies half a spacing either side (a
    // quarter below a power of two), its ends included when the mantissa is even.
    const int k = 150 - static_cast<int>(bits >> 23);
    const int shift = k + 2;
    const std::uint64_t mask = (std::uint64_t{1} << shift) - 1;
    const std::uint64_t centre = 4 * mantissa;
    const std::uint64_t low = centre - (fraction == 0 ? 1 : 2);
    const std::uint64_t high = centre + 2;
    const bool ends = (mantissa & 1) == 0;
    // The numbers of d decimals that read back as the value: [first, last] / 10^d. The
    // products stay below 2^26 * 10^10.
    std::uint64_t first = 0, last = 0;
    auto fits = [&](int d) {
        const std::uint64_t a = low * kPow10[d], b = high * kPow10[d];
        first = (a >> shift) + (((a & mask) != 0 || !ends) ? 1 : 0);
        last = (b >> shift) - (((b & mask) == 0 && !ends) ? 1 : 0);
        return first <= last;
    };
    // With d decimals such that 10^d > 2^k the range is wider than one, so some number fits;
    // fewer decimals fit or not in order. Most floats need all or all but one of them.
    int most = ((k * 78913) >> 18) + 1;  // floor(k log10 2) + 1
    if (most > 1 && fits(most - 1)) {
        int fewest = 1;
        --most;
        while (fewest < most) {
            const int mid = (fewest + most) / 2;
            if (fits(mid))
                most = mid;
            else
                fewest = mid + 1;
        }
    }
    fits(most);
    const std::uint64_t scaled = centre * kPow10[most];
    std::uint64_t digits = scaled >> shift;
    const std::uint64_t rest = scaled & mask, half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (digits & 1))) ++digits;
    digits = std::clamp(digits, first, last);

    // No integer lies within the range (the value is a whole spacing or more from the nearest),
    // so the whole part is the value's own.
    const std::uint64_t whole = mantissa >> k;
    p = PutUint(p, whole);
    *p++ = '.';
    std::uint64_t decimals = digits - whole * kPow10[most];
    for (int i = most; i > 0; --i) {
        p[i - 1] = static_cast<char>('0' + decimals % 10);
        decimals /= 10;
    }
    return p + most;
}

template <class F>
char* PutFloating(char* p, F value) {
    if (!std::isfinite(value)) {
        *p = '0';
        return p + 1;
    }
    if (value == 0 && std::signbit(value)) {
        // "-0" would read back as the integer 0 and lose its sign.
        std::memcpy(p, "-0.0", 4);
        return p + 4;
    }
    // Whole numbers (0, 1, 90, 270, ...) are most of a save; integer text is the same and faster.
    if (std::abs(value) < F(1 << 24) && value == F(static_cast<std::int32_t>(value)))
        return PutInt(p, static_cast<std::int32_t>(value));
    return std::to_chars(p, p + kMaxNumberBytes, value).ptr;
}

template <class N>
void AppendWith(std::string& out, N value, char* (*put)(char*, N)) {
    Out cursor(out, out.size());
    cursor.Advance(put(cursor.Room(kMaxNumberBytes), value));
    cursor.Finish();
}

}  // namespace

void Out::Grow(std::size_t n) {
    const std::size_t offset = Offset();
    const std::size_t need = offset + n;
    const std::size_t capacity = buffer_.capacity();
    // Within the capacity the size runs ahead a few pages at a time, so that a buffer reused for
    // a text of about its last length is barely filled before it is written; past it, doubled.
    constexpr std::size_t kAhead = 16 * 1024;
    buffer_.resize(need <= capacity ? std::min(capacity, need + kAhead) : std::max(need, 2 * capacity));
    char* data = buffer_.data();
    cur_ = data + offset;
    end_ = data + buffer_.size();
}

char* PutFloat(char* p, float value) {
    // Poses, angles and scales lie between 2^-9 and 2^24: sorted by their exponent and written
    // from their bits. Anything else takes the general way, with the same text.
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t magnitude = bits & 0x7FFFFFFF;
    const int exponent = static_cast<int>(magnitude >> 23);
    if (exponent < 118 || exponent > 150) return PutFloating(p, value);
    if (bits >> 31) *p++ = '-';
    const int k = 150 - exponent;  // bits after the binary point
    const std::uint64_t mantissa = (magnitude & 0x7FFFFF) | 0x800000;
    const std::uint64_t fraction = mantissa & ((std::uint64_t{1} << k) - 1);
    if (fraction == 0) return PutUint(p, mantissa >> k);
    // Halves, quarters, ... sixteenths (cell centres, trunk heights). Below 1024 a float's step
    // is under a tenth of the last decimal of such a fraction, so its exact decimals are also
    // its shortest text.
    if (exponent < 137 && k >= 4 && (fraction & ((std::uint64_t{1} << (k - 4)) - 1)) == 0) {
        p = PutUint(p, mantissa >> k);
        *p++ = '.';
        const auto tenThousandths = static_cast<std::uint32_t>(fraction >> (k - 4)) * 625;  // 1/16 = 0.0625
        const char digits[4] = {static_cast<char>('0' + tenThousandths / 1000),
                                static_cast<char>('0' + tenThousandths / 100 % 10),
                                static_cast<char>('0' + tenThousandths / 10 % 10),
                                static_cast<char>('0' + tenThousandths % 10)};
        std::size_t n = 4;
        while (digits[n - 1] == '0') --n;
        std::memcpy(p, digits, 4);
        return p + n;
    }
    return PutFraction(p, magnitude);
}
char* PutDouble(char* p, double value) {
    return PutFloating(p, value);
}

char* PutUint(char* p, std::uint64_t value) {
    // Cell types, coordinates, styles and angles: most numbers have one to three digits.
    if (value < 10) {
        *p = static_cast<char>('0' + value);
        return p + 1;
    }
    if (value < 100) {
        p[0] = static_cast<char>('0' + value / 10);
        p[1] = static_cast<char>('0' + value % 10);
        return p + 2;
    }
    if (value < 1000) {
        p[0] = static_cast<char>('0' + value / 100);
        p[1] = static_cast<char>('0' + value / 10 % 10);
        p[2] = static_cast<char>('0' + value % 10);
        return p + 3;
    }
    return std::to_chars(p, p + kMaxNumberBytes, value).ptr;
}

char* PutInt(char* p, std::int64_t value) {
    if (value >= 0) return PutUint(p, static_cast<std::uint64_t>(value));
    if (value > -1000) {
        *p = '-';
        return PutUint(p + 1, static_cast<std::uint64_t>(-value));
    }
    return std::to_chars(p, p + kMaxNumberBytes, value).ptr;
}

void PutString(Out& out, std::string_view s) {
    char* p = out.Room(s.size() + 2);
    *p++ = '"';
    const char* in = s.data();
    const char* const end = in + s.size();
    for (;;) {
        // Paths and texts rarely need escaping: clean runs are copied a block at a time.
        in = CopyClean(s.data(), in, end, p);
        while (in < end && !kNeedsEscape[static_cast<unsigned char>(*in)]) *p++ = *in++;
        if (in == end) break;
        // An escape is up to six bytes for one: room for it, the rest and the closing quote.
        out.Advance(p);
        p = out.Room(6 + static_cast<std::size_t>(end - in));
        p = PutEscaped(p, static_cast<unsigned char>(*in));
        ++in;
    }
    *p++ = '"';
    out.Advance(p);
}

void AppendString(std::string& out, std::string_view s) {
    Out cursor(out, out.size());
    PutString(cursor, s);
    cursor.Finish();
}

void AppendFloat(std::string& out, float value) {
    AppendWith(out, value, PutFloat);
}
void AppendDouble(std::string& out, double value) {
    AppendWith(out, value, PutDouble);
}
void AppendInt(std::string& out, std::int64_t value) {
    AppendWith(out, value, PutInt);
}
void AppendUint(std::string& out, std::uint64_t value) {
    AppendWith(out, value, PutUint);
}

namespace {

namespace dom = simdjson::dom;
using dom::element_type;

// The kind of a JSON value, for error messages.
enum class Kind : std::uint8_t { Null, Bool, Integer, Number, String, Array, Object };

std::string_view KindName(Kind kind) {
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "a bool";
        case Kind::Integer:
            return "an integer";
        case Kind::Number:
            return "a number";
        case Kind::String:
            return "a string";
        case Kind::Array:
            return "an array";
        case Kind::Object:
            return "an object";
    }
    return "a value";
}

// Collects where a read failed. The path is gathered while the failure unwinds, so a
// successful read pays nothing for it. Every failing step returns false.
class ReadError {
  public:
    bool Fail(std::string what) {
        what_ = std::move(what);
        return false;
    }
    bool Mismatch(std::string_view expected, Kind found) {
        what_ = "expected ";
        what_.append(expected).append(", found ").append(KindName(found));
        return false;
    }
    bool Malformed(simdjson::error_code code) {
        what_ = "not valid JSON: ";
        what_.append(simdjson::error_message(code));
        malformed_ = true;
        return false;
    }
    bool AtKey(std::string_view key) {
        std::string segment = ".";
        segment.append(key);
        path_.push_back(std::move(segment));
        return false;
    }
    bool AtIndex(std::size_t index) {
        path_.push_back("[" + std::to_string(index) + "]");
        return false;
    }
    // "allFloor[3].nowRow[5].floorType: expected an integer, found a string". Broken text found
    // before any key says only that.
    std::string Message() const {
        std::string path;
        for (auto it = path_.rbegin(); it != path_.rend(); ++it) path += *it;
        if (!path.empty() && path.front() == '.') path.erase(0, 1);
        if (path.empty()) {
            if (malformed_) return what_;
            path = "(root)";
        }
        return path + ": " + what_;
    }

  private:
    std::vector<std::string> path_;  // innermost first
    std::string what_;
    bool malformed_ = false;
};

Kind KindOf(dom::element v) {
    switch (v.type()) {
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

template <class W>
inline W Load(const char* p) {
    W w;
    std::memcpy(&w, p, sizeof(W));
    return w;
}

// Keys are short field names, compared a word at a time: the first and last eight bytes
// (overlapping when shorter than sixteen) and whatever lies between. A call to memcmp cost more
// than the rest of the lookup.
inline bool SameKey(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (Load<std::uint64_t>(p + i) != Load<std::uint64_t>(q + i)) return false;
        return Load<std::uint64_t>(p + n - 8) == Load<std::uint64_t>(q + n - 8);
    }
    if (n >= 4)
        return Load<std::uint32_t>(p) == Load<std::uint32_t>(q) &&
               Load<std::uint32_t>(p + n - 4) == Load<std::uint32_t>(q + n - 4);
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] != q[i]) return false;
    return true;
}

// Integers only: a number with a fraction or exponent is not an integer.
// Writes n into a field of `size` bytes; the caller has checked that it fits.
template <typename Narrow8, typename Narrow16, typename Narrow32, typename Wide>
void StoreSized(void* at, std::uint8_t size, Wide n) {
    switch (size) {
        case 1:
            *static_cast<Narrow8*>(at) = static_cast<Narrow8>(n);
            break;
        case 2:
            *static_cast<Narrow16*>(at) = static_cast<Narrow16>(n);
            break;
        case 4:
            *static_cast<Narrow32*>(at) = static_cast<Narrow32>(n);
            break;
        default:
            *static_cast<Wide*>(at) = n;
    }
}

bool ReadSigned(dom::element v, void* at, std::uint8_t size, ReadError& error) {
    std::int64_t n = 0;
    switch (v.type()) {
        case element_type::INT64:
            n = v.get_int64().value_unsafe();
            break;
        case element_type::UINT64:
            return error.Fail("integer is out of range");  // above the int64 range
        default:
            return error.Mismatch("an integer", KindOf(v));
    }
    const int bits = 8 * size;
    if (bits < 64 && (n < -(std::int64_t{1} << (bits - 1)) || n >= (std::int64_t{1} << (bits - 1))))
        return error.Fail("integer " + std::to_string(n) + " is out of range");
    StoreSized<std::int8_t, std::int16_t, std::int32_t>(at, size, n);
    return true;
}

bool ReadUnsigned(dom::element v, void* at, std::uint8_t size, ReadError& error) {
    std::uint64_t n = 0;
    switch (v.type()) {
        case element_type::INT64: {
            const std::int64_t s = v.get_int64().value_unsafe();
            if (s < 0) return error.Fail("integer is out of range");
            n = static_cast<std::uint64_t>(s);
            break;
        }
        case element_type::UINT64:
            n = v.get_uint64().value_unsafe();
            break;
        default:
            return error.Mismatch("an integer", KindOf(v));
    }
    const int bits = 8 * size;
    if (bits < 64 && n >> bits) return error.Fail("integer " + std::to_string(n) + " is out of range");
    StoreSized<std::uint8_t, std::uint16_t, std::uint32_t>(at, size, n);
    return true;
}

// Any number, integer or not.
bool ReadNumber(dom::element v, double& out, ReadError& error) {
    switch (v.type()) {
        case element_type::DOUBLE:
        case element_type::INT64:
        case element_type::UINT64:
            out = v.get_double().value_unsafe();
            return true;
        default:
            return error.Mismatch("a number", KindOf(v));
    }
}

bool ReadFloat(dom::element v, float& out, ReadError& error) {
    double d = 0.0;
    if (!ReadNumber(v, d, error)) return false;
    // Texts up to half a step above the largest float still round to it.
    constexpr double kLimit = 0x1.ffffffp+127;
    constexpr double kMax = std::numeric_limits<float>::max();
    if (d >= kLimit || d <= -kLimit) return error.Fail("number is out of range");
    out = d > kMax    ? std::numeric_limits<float>::max()
          : d < -kMax ? -std::numeric_limits<float>::max()
                      : static_cast<float>(d);
    return true;
}

bool ReadValue(dom::element v, char* at, const FieldEntry& entry, ReadError& error);
bool ReadVec3(dom::object object, char* at, const FieldEntry& entry, ReadError& error);

// The members of one object onto the record at base. The search for a key starts at the field
// after the last one found, so a text in declaration order costs one comparison a key. Of a
// repeated key the first one holds; unknown keys are passed over.
[[gnu::flatten]] bool ReadMembers(dom::object object, char* base, const FieldTable& table, ReadError& error,
                                  ReadStats* stats) {
    const FieldEntry* fields = table.fields.data();
    const std::size_t count = table.fields.size();
    std::size_t next = 0;
    std::uint64_t seen = 0;  // of the first 64 fields
    ReadStats tally;
    for (auto it = object.begin(), end = object.end(); it != end; ++it) {
        const std::string_view key = it.key();
        ++tally.keys;
        std::size_t found = count;
        for (std::size_t n = 0; n < count; ++n) {
            const std::size_t i = next + n < count ? next + n : next + n - count;
            if (SameKey(fields[i].name, key)) {
                found = i;
                break;
            }
        }
        if (found == count || (found < 64 && (seen >> found & 1))) continue;
        ++tally.knownKeys;
        if (found < 64) seen |= std::uint64_t{1} << found;
        next = found + 1;
        if (!ReadValue(it.value(), base + fields[found].offset, fields[found], error))
            return error.AtKey(key);
    }
    if (stats) *stats = tally;
    return true;
}

// A third of a map's values are the coordinates of its poses: {"x":..,"y":..,"z":..} is read
// straight, anything else (keys missing or out of order) as any record.
[[gnu::flatten]] bool ReadVec3(dom::object object, char* at, const FieldEntry& entry, ReadError& error) {
    static constexpr std::string_view kAxes[3] = {"x", "y", "z"};
    if (object.size() == 3) {
        auto* xyz = reinterpret_cast<Vec3*>(at);
        float* out[3] = {&xyz->x, &xyz->y, &xyz->z};
        int axis = 0;
        for (auto it = object.begin(), end = object.end(); it != end; ++it, ++axis)
            if (it.key() != kAxes[axis]) break;
        if (axis == 3) {
            axis = 0;
            for (auto it = object.begin(), end = object.end(); it != end; ++it, ++axis)
                if (!ReadFloat(it.value(), *out[axis], error)) return error.AtKey(kAxes[axis]);
            return true;
        }
    }
    return ReadMembers(object, at, entry.record(), error, nullptr);
}

bool ReadValue(dom::element v, char* at, const FieldEntry& entry, ReadError& error) {
    switch (entry.kind) {
        case FieldKind::Bool:
            if (v.type() != element_type::BOOL) return error.Mismatch("true or false", KindOf(v));
            *reinterpret_cast<bool*>(at) = v.get_bool().value_unsafe();
            return true;
        case FieldKind::Signed:
            return ReadSigned(v, at, entry.size, error);
        case FieldKind::Unsigned:
            return ReadUnsigned(v, at, entry.size, error);
        case FieldKind::Float:
            return ReadFloat(v, *reinterpret_cast<float*>(at), error);
        case FieldKind::Double:
            return ReadNumber(v, *reinterpret_cast<double*>(at), error);
        case FieldKind::String: {
            if (v.type() != element_type::STRING) return error.Mismatch("a string", KindOf(v));
            const std::string_view s = v.get_string().value_unsafe();
            reinterpret_cast<std::string*>(at)->assign(s.data(), s.size());
            return true;
        }
        case FieldKind::Vec3:
            if (v.type() != element_type::OBJECT) return error.Mismatch("an object", KindOf(v));
            return ReadVec3(v.get_object().value_unsafe(), at, entry, error);
        case FieldKind::Record:
            if (v.type() != element_type::OBJECT) return error.Mismatch("an object", KindOf(v));
            return ReadMembers(v.get_object().value_unsafe(), at, entry.record(), error, nullptr);
        case FieldKind::List: {
            if (v.type() != element_type::ARRAY) return error.Mismatch("an array", KindOf(v));
            const dom::array array = v.get_array().value_unsafe();
            const std::size_t length = array.size();
            if (length > kMaxListLength)
                return error.Fail("a list of " + std::to_string(length) + " entries is longer than the " +
                                  std::to_string(kMaxListLength) + " allowed");
            // A list present in the text replaces the record's list; its entries start from their
            // defaults. The reader works on a copy it drops on failure, so the old storage serves.
            const ListOps& ops = entry.list();
            ops.reset(at, length);
            std::size_t index = 0;
            for (dom::element item : array) {
                if (!ReadValue(item, static_cast<char*>(ops.append(at)), ops.element, error))
                    return error.AtIndex(index);
                ++index;
            }
            return true;
        }
        case FieldKind::Ignored:
            return true;
    }
    return true;
}

}  // namespace

static_assert(kReadPadding >= simdjson::SIMDJSON_PADDING);

bool ReadDocument(std::string_view text, void* base, const FieldTable& table, std::string* error,
                  ReadStats* stats, bool padded) {
    // One thread reads the saves; the parser keeps its buffers from one load to the next, up to
    // a size that real saves stay well under. Buffers grown for a larger text (they take several
    // times its size) are given back once it is read, rather than kept for the life of the thread.
    constexpr std::size_t kKeptCapacity = std::size_t{1} << 20;
    static thread_local dom::parser parser;
    ReadError failure;
    dom::element root;
    bool ok = false;
    if (auto code = parser.parse(text.data(), text.size(), !padded).get(root))
        failure.Malformed(code);
    else if (root.type() != element_type::OBJECT)
        failure.Mismatch("an object", KindOf(root));
    else
        ok = ReadMembers(root.get_object().value_unsafe(), static_cast<char*>(base), table, failure, stats);
    if (parser.capacity() > kKeptCapacity) parser = dom::parser{};
    if (!ok && error) *error = failure.Message();
    return ok;
}

}  // namespace dw::json
