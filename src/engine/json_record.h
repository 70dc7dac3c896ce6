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

// Appends s as a quoted JSON string. Quotes, backslashes and control characters are escaped;
// every other byte, UTF-8 included, is copied as it is.
void AppendString(std::string& out, std::string_view s);
// Shortest text that reads back as the same value; non-finite values are written as 0.
void AppendFloat(std::string& out, float value);
void AppendDouble(std::string& out, double value);
void AppendInt(std::string& out, std::int64_t value);
void AppendUint(std::string& out, std::uint64_t value);
// A string literal without a strlen.
template <std::size_t N>
inline void AppendLiteral(std::string& out, const char (&text)[N]) {
    out.append(text, N - 1);
}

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

// Overwrites the fields of the record at base that the text holds. On failure error says where
// and why ("allFloor[3].nowRow[5].floorType: expected an integer, found a string") and the record
// is left half-written. error and stats may be null.
bool ReadDocument(std::string_view text, void* base, const FieldTable& table, std::string* error,
                  ReadStats* stats);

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
void Write(std::string& out, const T& value);

struct FieldWriter {
    std::string& out;
    bool first = true;

    template <class F>
    void operator()(std::string_view key, F& field) {
        // Keys are field names: identifiers that never need escaping.
        if (first)
            out += '"';
        else
            AppendLiteral(out, ",\"");
        first = false;
        out.append(key);
        AppendLiteral(out, "\":");
        Write(out, static_cast<const F&>(field));
    }
};

template <class T>
void Write(std::string& out, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        if (value)
            AppendLiteral(out, "true");
        else
            AppendLiteral(out, "false");
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        if constexpr (std::is_signed_v<U>)
            AppendInt(out, static_cast<std::int64_t>(value));
        else
            AppendUint(out, static_cast<std::uint64_t>(value));
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (std::is_signed_v<T>)
            AppendInt(out, value);
        else
            AppendUint(out, value);
    } else if constexpr (std::is_same_v<T, float>) {
        AppendFloat(out, value);
    } else if constexpr (std::is_same_v<T, double>) {
        AppendDouble(out, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        AppendString(out, value);
    } else if constexpr (std::is_same_v<T, Vec3>) {
        AppendLiteral(out, "{\"x\":");
        AppendFloat(out, value.x);
        AppendLiteral(out, ",\"y\":");
        AppendFloat(out, value.y);
        AppendLiteral(out, ",\"z\":");
        AppendFloat(out, value.z);
        out += '}';
    } else if constexpr (kIsNodeRef<T>) {
        // The game never reads node references back; keep the key so the shape is stable.
        AppendLiteral(out, "{\"instanceID\":0}");
    } else if constexpr (IsVector<T>::value) {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first) out += ',';
            first = false;
            Write(out, static_cast<const typename T::value_type&>(element));
        }
        out += ']';
    } else if constexpr (Record<T>) {
        out += '{';
        FieldWriter writer{out};
        // Fields() is written once for both directions; the writer only reads through it.
        const_cast<T&>(value).Fields(writer);
        out += '}';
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

// The record as one JSON object, keys in declaration order.
template <json::Record T>
std::string ToJson(const T& record) {
    // Saves of the same record kind come in a steady stream; start each at the last size seen.
    static thread_local std::size_t sizeHint = 256;
    std::string out;
    out.reserve(sizeHint);
    json::detail::Write(out, record);
    if (out.size() > sizeHint) sizeHint = out.size() + out.size() / 8;
    return out;
}

// Appends the record's JSON to out; out's capacity carries over from save to save.
template <json::Record T>
void AppendJson(std::string& out, const T& record) {
    json::detail::Write(out, record);
}

// Overwrites the fields of scratch that json holds, in place: on failure scratch is left
// half-written, so it must be a copy the caller throws away then. Returns what FromJson does.
template <json::Record T>
bool FromJsonInPlace(std::string_view json, T& scratch, std::string* error,
                     json::ReadStats* stats = nullptr) {
    return json::ReadDocument(json, &scratch, json::detail::TableOf<T>(), error, stats);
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
