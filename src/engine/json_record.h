// JSON for plain data records. A record lists its fields once, in declaration order:
//
//     struct PlayerData {
//         std::string nowLevel; int nowX = 0; int nowY = 0;
//         template <class V> void Fields(V& v) { v("nowLevel", nowLevel); v("nowX", nowX); v("nowY", nowY); }
//     };
//
// ToJson writes the keys in that order. FromJson overwrites the fields present in the text and
// leaves the others alone; a list present in the text replaces the record's list. Reading is
// all-or-nothing: on any error the record is left exactly as it was.
//
// Supported field types: bool, integers, enums (as integers), float and double, std::string,
// Vec3 (as {"x","y","z"}), nested records, std::vector of any of these, and Node* (written as
// an opaque object reference, ignored on read).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace dw {

class Node;

namespace json {

// Where the writer puts its text: a cursor into a std::string whose size runs ahead of the text,
// so that each piece is stored through a pointer after one bounds check rather than appended.
// Writing starts at a given byte and goes over whatever the string holds there; Finish() cuts
// the string to the end of the text. A buffer kept from save to save is thus never filled first.
class Out {
  public:
    Out(std::string& buffer, std::size_t at) : buffer_(buffer) {
        char* data = buffer.data();
        cur_ = data + at;
        end_ = data + buffer.size();
    }
    Out(const Out&) = delete;
    Out& operator=(const Out&) = delete;

    // At least n writable bytes from the returned cursor on; Advance() past what was stored.
    char* Room(std::size_t n) {
        if (static_cast<std::size_t>(end_ - cur_) < n) Grow(n);
        return cur_;
    }
    void Advance(char* to) { cur_ = to; }
    void Put(char c) {
        *Room(1) = c;
        ++cur_;
    }
    std::size_t Offset() const { return static_cast<std::size_t>(cur_ - buffer_.data()); }
    void Finish() { buffer_.resize(Offset()); }

  private:
    void Grow(std::size_t n);

    std::string& buffer_;
    char* cur_;
    char* end_;
};

// The longest text of one number: a double's shortest form, or an int64.
constexpr std::size_t kMaxNumberBytes = 32;

// Each stores one value at p, which has room for kMaxNumberBytes, and returns its end.
// Floats take the shortest text that reads back as the same value; whole ones are written as
// integers, non-finite ones as 0.
char* PutFloat(char* p, float value);
char* PutDouble(char* p, double value);
char* PutInt(char* p, std::int64_t value);
char* PutUint(char* p, std::uint64_t value);
// s as a quoted JSON string. Quotes, backslashes and control characters are escaped; every
// other byte, UTF-8 included, is copied as it is.
void PutString(Out& out, std::string_view s);

// The same, appended to a std::string.
void AppendString(std::string& out, std::string_view s);
void AppendFloat(std::string& out, float value);
void AppendDouble(std::string& out, double value);
void AppendInt(std::string& out, std::int64_t value);
void AppendUint(std::string& out, std::uint64_t value);

// How a record's fields are read: a table made once per record type from its Fields(), with each
// field's place in the record and how to decode it. The reader walks the text once, straight
// into the record, and looks every key up in the table: no document is built in between.
enum class FieldKind : std::uint8_t {
    Bool,
    Signed,
    Unsigned,
    Float,
    Double,
    String,
    Vec3,
    Record,
    List,
    Ignored
};

struct FieldTable;
struct ListOps;

struct FieldEntry {
    std::string_view name;
    std::size_t offset = 0;  // from the start of the record
    FieldKind kind = FieldKind::Ignored;
    std::uint8_t size = 0;                    // Signed and Unsigned: bytes of the integer
    const FieldTable& (*record)() = nullptr;  // Record and Vec3: the nested record's fields
    const ListOps& (*list)() = nullptr;       // List: how to fill the vector
};

struct FieldTable {
    std::vector<FieldEntry> fields;  // declaration order
};

// What a list needs that the reader cannot know: how to empty the vector and make room, add a
// default entry, and read an entry.
struct ListOps {
    void (*reset)(void* list, std::size_t length);
    void* (*append)(void* list);
    FieldEntry element;  // offset 0 within the entry
};

// How well a text matched the record: keys of its top-level object, and how many of them
// are fields of the record. A text with keys but no known one is most likely another record.
struct ReadStats {
    std::size_t keys = 0;
    std::size_t knownKeys = 0;
};

// Bytes past the end of a text that the reader may read when it is told the text is padded
// (their values do not matter): it then parses the text where it lies instead of copying it.
constexpr std::size_t kReadPadding = 64;
// True when text, which lies in buffer, is followed by kReadPadding bytes of buffer's storage.
inline bool PaddedWithin(std::string_view text, const std::string& buffer) {
    const auto textEnd = static_cast<std::size_t>(text.data() + text.size() - buffer.data());
    return textEnd <= buffer.capacity() && buffer.capacity() - textEnd >= kReadPadding;
}

// Overwrites the fields of the record at base that the text holds. On failure error says where
// and why ("allFloor[3].nowRow[5].floorType: expected an integer, found a string") and the record
// is left half-written. error and stats may be null. padded: kReadPadding bytes after the text
// may be read.
bool ReadDocument(std::string_view text, void* base, const FieldTable& table, std::string* error,
                  ReadStats* stats, bool padded = false);

// The longest list a record may read. Real records hold a few dozen entries (grid rows and
// columns, bag lines, skins); the limit keeps a small hostile text, such as a map of a
// thousand rows of a thousand cells, from making millions of records before it is refused.
constexpr std::size_t kMaxListLength = 256;

namespace detail {

struct FieldProbe {
    template <class F>
    void operator()(std::string_view, F&) {}
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
inline constexpr bool kIsNodeRef =
    std::is_pointer_v<T>&& std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, Node>;

template <class T>
inline constexpr bool kUnsupported = false;

}  // namespace detail

template <class T>
concept Record = std::is_class_v<T> && requires(T& t, detail::FieldProbe& probe) {
    t.Fields(probe);
};

namespace detail {

template <class T>
void Write(Out& out, const T& value);

// Values whose text has a known longest length, stored with a single bounds check.
template <class T>
inline constexpr bool kIsScalar = std::is_arithmetic_v<T> || std::is_enum_v<T>;

template <class T>
inline char* PutScalar(char* p, T value) {
    if constexpr (std::is_same_v<T, bool>) {
        if (value) {
            std::memcpy(p, "true", 4);
            return p + 4;
        }
        std::memcpy(p, "false", 5);
        return p + 5;
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        if constexpr (std::is_signed_v<U>)
            return PutInt(p, static_cast<std::int64_t>(value));
        else
            return PutUint(p, static_cast<std::uint64_t>(value));
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (std::is_signed_v<T>)
            return PutInt(p, value);
        else
            return PutUint(p, value);
    } else if constexpr (std::is_same_v<T, float>) {
        return PutFloat(p, value);
    } else {
        static_assert(std::is_same_v<T, double>, "no text for this number type");
        return PutDouble(p, value);
    }
}

// Copies a key known at compile time with fixed-size moves, quoted and followed by the colon.
template <std::size_t N>
inline char* PutKey(char* p, const char (&key)[N]) {
    *p++ = '"';
    std::memcpy(p, key, N - 1);
    p += N - 1;
    *p++ = '"';
    *p++ = ':';
    return p;
}

struct FieldWriter {
    Out& out;
    bool first = true;

    // Keys are field names: identifiers that never need escaping.
    template <std::size_t N, class F>
    void operator()(const char (&key)[N], F& field) {
        constexpr std::size_t kKeyBytes = N + 3;  // comma, quotes, colon
        if constexpr (kIsScalar<F>) {
            char* p = out.Room(kKeyBytes + kMaxNumberBytes);
            if (!first) *p++ = ',';
            first = false;
            out.Advance(PutScalar(PutKey(p, key), field));
        } else {
            char* p = out.Room(kKeyBytes);
            if (!first) *p++ = ',';
            first = false;
            out.Advance(PutKey(p, key));
            Write(out, static_cast<const F&>(field));
        }
    }
};

template <class T>
void Write(Out& out, const T& value) {
    if constexpr (kIsScalar<T>) {
        out.Advance(PutScalar(out.Room(kMaxNumberBytes), value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        PutString(out, value);
    } else if constexpr (std::is_same_v<T, Vec3>) {
        // A third of a map's values are pose coordinates: one bounds check for all three.
        char* p = out.Room(16 + 3 * kMaxNumberBytes);
        std::memcpy(p, "{\"x\":", 5);
        p = PutFloat(p + 5, value.x);
        std::memcpy(p, ",\"y\":", 5);
        p = PutFloat(p + 5, value.y);
        std::memcpy(p, ",\"z\":", 5);
        p = PutFloat(p + 5, value.z);
        *p++ = '}';
        out.Advance(p);
    } else if constexpr (kIsNodeRef<T>) {
        // The game never reads node references back; keep the key so the shape is stable.
        static constexpr char kRef[] = "{\"instanceID\":0}";
        char* p = out.Room(sizeof(kRef));
        std::memcpy(p, kRef, sizeof(kRef) - 1);
        out.Advance(p + sizeof(kRef) - 1);
    } else if constexpr (IsVector<T>::value) {
        out.Put('[');
        bool first = true;
        for (const auto& element : value) {
            if (!first) out.Put(',');
            first = false;
            Write(out, static_cast<const typename T::value_type&>(element));
        }
        out.Put(']');
    } else if constexpr (Record<T>) {
        out.Put('{');
        FieldWriter writer{out};
        // Fields() is written once for both directions; the writer only reads through it.
        const_cast<T&>(value).Fields(writer);
        out.Put('}');
    } else {
        static_assert(kUnsupported<T>, "this field type cannot be written as JSON");
    }
}

template <class T>
const FieldTable& TableOf();
template <class T>
const ListOps& ListOpsOf();

template <class F>
FieldEntry Describe(std::string_view name, std::size_t offset) {
    FieldEntry e;
    e.name = name;
    e.offset = offset;
    if constexpr (std::is_same_v<F, bool>) {
        e.kind = FieldKind::Bool;
    } else if constexpr (std::is_enum_v<F> || std::is_integral_v<F>) {
        using I = typename std::conditional_t<std::is_enum_v<F>, std::underlying_type<F>,
                                              std::type_identity<F>>::type;
        e.kind = std::is_signed_v<I> ? FieldKind::Signed : FieldKind::Unsigned;
        e.size = sizeof(I);
    } else if constexpr (std::is_same_v<F, float>) {
        e.kind = FieldKind::Float;
    } else if constexpr (std::is_same_v<F, double>) {
        e.kind = FieldKind::Double;
    } else if constexpr (std::is_same_v<F, std::string>) {
        e.kind = FieldKind::String;
    } else if constexpr (kIsNodeRef<F>) {
        e.kind = FieldKind::Ignored;
    } else if constexpr (IsVector<F>::value) {
        static_assert(!std::is_same_v<F, std::vector<bool>>, "a list of bools cannot be read from JSON");
        e.kind = FieldKind::List;
        e.list = &ListOpsOf<F>;
    } else if constexpr (std::is_same_v<F, Vec3>) {
        e.kind = FieldKind::Vec3;
        e.record = &TableOf<F>;
    } else if constexpr (Record<F>) {
        e.kind = FieldKind::Record;
        e.record = &TableOf<F>;
    } else {
        static_assert(kUnsupported<F>, "this field type cannot be read from JSON");
    }
    return e;
}

// Passed to Fields() on a default record: notes each field's name, type and offset.
template <class T>
struct TableBuilder {
    const T& probe;
    FieldTable& table;

    template <class F>
    void operator()(std::string_view name, F& field) {
        const auto offset = static_cast<std::size_t>(reinterpret_cast<const char*>(&field) -
                                                     reinterpret_cast<const char*>(&probe));
        table.fields.push_back(Describe<F>(name, offset));
    }
};

template <class T>
const FieldTable& TableOf() {
    static const FieldTable table = [] {
        FieldTable t;
        T probe{};
        TableBuilder<T> builder{probe, t};
        if constexpr (std::is_same_v<T, Vec3>) {
            builder("x", probe.x);
            builder("y", probe.y);
            builder("z", probe.z);
        } else {
            probe.Fields(builder);
        }
        return t;
    }();
    return table;
}

template <class T>
const ListOps& ListOpsOf() {
    static const ListOps ops{[](void* list, std::size_t length) {
                                 static_cast<T*>(list)->clear();
                                 static_cast<T*>(list)->reserve(length);
                             },
                             [](void* list) -> void* { return &static_cast<T*>(list)->emplace_back(); },
                             Describe<typename T::value_type>({}, 0)};
    return ops;
}

}  // namespace detail
}  // namespace json

// Writes the record's JSON into buffer from byte `at` on, over whatever the buffer holds there,
// and leaves the buffer's size at the end of the text. Its capacity carries over from save to
// save, and bytes it already holds are overwritten without being cleared first.
template <json::Record T>
void WriteJson(std::string& buffer, std::size_t at, const T& record) {
    json::Out out(buffer, at);
    json::detail::Write(out, record);
    out.Finish();
}

// Appends the record's JSON to out.
template <json::Record T>
void AppendJson(std::string& out, const T& record) {
    WriteJson(out, out.size(), record);
}

// The record as one JSON object, keys in declaration order.
template <json::Record T>
std::string ToJson(const T& record) {
    std::string out;
    AppendJson(out, record);
    return out;
}

// Overwrites the fields of scratch that json holds, in place: on failure scratch is left
// half-written, so it must be a copy the caller throws away then. Returns what FromJson does.
template <json::Record T>
bool FromJsonInPlace(std::string_view json, T& scratch, std::string* error, json::ReadStats* stats = nullptr,
                     bool padded = false) {
    return json::ReadDocument(json, &scratch, json::detail::TableOf<T>(), error, stats, padded);
}

// Overwrites the fields of record that json holds. Returns false, with a message naming the key,
// when the text is not JSON or a value has the wrong type; record is then untouched.
template <json::Record T>
bool FromJson(std::string_view json, T& record, std::string* error, json::ReadStats* stats = nullptr) {
    // Decode into a copy so that a failure half-way leaves the record as it was.
    T copy = record;
    if (!FromJsonInPlace(json, copy, error, stats)) return false;
    record = std::move(copy);
    return true;
}

}  // namespace dw
