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

// A read-only view of one parsed JSON value, filled by Parse, ObjectView::Find or ArrayView::Next
// (a default-constructed Value refers to nothing). It stays valid until the next Parse on the
// same thread: the parser and its document are reused so that a load does not allocate anew.
class Value {
  public:
    enum class Kind : std::uint8_t { Null, Bool, Integer, Number, String, Array, Object };

    Kind GetKind() const;
    bool GetBool(bool& out) const;
    // Integers only: a number with a fraction or exponent is not an integer.
    bool GetInt64(std::int64_t& out) const;
    bool GetUint64(std::uint64_t& out) const;
    // Any number, integer or not.
    bool GetDouble(double& out) const;
    bool GetString(std::string_view& out) const;

  private:
    friend struct ValueAccess;
    alignas(8) unsigned char raw_[16] = {};
};

// "a string", "an object", ... for error messages.
std::string_view KindName(Value::Kind kind);

// Parses a whole text. The root view is valid until the next Parse on this thread.
bool Parse(std::string_view text, Value& root, std::string& error);

// The members of an object. Find searches onwards from the last key found, so fields read in
// declaration order cost one comparison each when the text is in that order too.
class ObjectView {
  public:
    // False when v is not an object.
    bool Open(const Value& v);
    std::size_t Size() const { return size_; }
    bool Find(std::string_view key, Value& out);

  private:
    friend struct ValueAccess;
    std::size_t size_ = 0;
    alignas(8) unsigned char begin_[16] = {};
    alignas(8) unsigned char cursor_[16] = {};
    alignas(8) unsigned char end_[16] = {};
};

class ArrayView {
  public:
    // False when v is not an array.
    bool Open(const Value& v);
    std::size_t Size() const { return size_; }
    bool Next(Value& out);

  private:
    friend struct ValueAccess;
    alignas(8) unsigned char cursor_[16] = {};
    alignas(8) unsigned char end_[16] = {};
    std::size_t size_ = 0;
};

// Collects where a read failed. The path is gathered while the failure unwinds, so a
// successful read pays nothing for it.
class ReadError {
  public:
    void Fail(std::string what) { what_ = std::move(what); }
    void Mismatch(std::string_view expected, const Value& found);
    void AtKey(std::string_view key);
    void AtIndex(std::size_t index);
    // "allFloor[3].nowRow[5].floorType: expected an integer, found a string".
    std::string Message() const;

  private:
    std::vector<std::string> path_;  // innermost first
    std::string what_;
};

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
bool Read(const Value& v, T& field, ReadError& error);

template <class I>
bool ReadInteger(const Value& v, I& field, ReadError& error) {
    if (v.GetKind() != Value::Kind::Integer) {
        error.Mismatch("an integer", v);
        return false;
    }
    if constexpr (std::is_signed_v<I>) {
        std::int64_t n = 0;
        if (!v.GetInt64(n)) {
            error.Fail("integer is out of range");
            return false;
        }
        if (n < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
            n > static_cast<std::int64_t>(std::numeric_limits<I>::max())) {
            error.Fail("integer " + std::to_string(n) + " is out of range");
            return false;
        }
        field = static_cast<I>(n);
    } else {
        std::uint64_t n = 0;
        if (!v.GetUint64(n)) {
            error.Fail("integer is out of range");
            return false;
        }
        if (n > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) {
            error.Fail("integer " + std::to_string(n) + " is out of range");
            return false;
        }
        field = static_cast<I>(n);
    }
    return true;
}

struct FieldReader {
    ObjectView& object;
    ReadError& error;
    bool ok = true;
    std::size_t found = 0;  // fields the object held

    template <class F>
    void operator()(std::string_view key, F& field) {
        if constexpr (kIsNodeRef<F>) {
            return;
        } else {
            if (!ok) return;
            Value v;
            if (!object.Find(key, v)) return;
            ++found;
            if (!Read(v, field, error)) {
                error.AtKey(key);
                ok = false;
            }
        }
    }
};

template <class T>
bool Read(const Value& v, T& field, ReadError& error) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.GetBool(field)) {
            error.Mismatch("true or false", v);
            return false;
        }
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> n{};
        if (!ReadInteger(v, n, error)) return false;
        field = static_cast<T>(n);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return ReadInteger(v, field, error);
    } else if constexpr (std::is_floating_point_v<T>) {
        double d = 0.0;
        if (!v.GetDouble(d)) {
            error.Mismatch("a number", v);
            return false;
        }
        if constexpr (std::is_same_v<T, float>) {
            // Texts up to half a step above the largest float still round to it.
            constexpr double kLimit = 0x1.ffffffp+127;
            constexpr double kMax = std::numeric_limits<float>::max();
            if (d >= kLimit || d <= -kLimit) {
                error.Fail("number is out of range");
                return false;
            }
            field = d > kMax    ? std::numeric_limits<float>::max()
                    : d < -kMax ? -std::numeric_limits<float>::max()
                                : static_cast<float>(d);
        } else {
            field = static_cast<T>(d);
        }
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        std::string_view s;
        if (!v.GetString(s)) {
            error.Mismatch("a string", v);
            return false;
        }
        field.assign(s.data(), s.size());
        return true;
    } else if constexpr (std::is_same_v<T, Vec3>) {
        ObjectView object;
        if (!object.Open(v)) {
            error.Mismatch("an object", v);
            return false;
        }
        FieldReader reader{object, error};
        reader("x", field.x);
        reader("y", field.y);
        reader("z", field.z);
        return reader.ok;
    } else if constexpr (kIsNodeRef<T>) {
        return true;
    } else if constexpr (IsVector<T>::value) {
        ArrayView array;
        if (!array.Open(v)) {
            error.Mismatch("an array", v);
            return false;
        }
        if (array.Size() > kMaxListLength) {
            error.Fail("a list of " + std::to_string(array.Size()) + " entries is longer than the " +
                       std::to_string(kMaxListLength) + " allowed");
            return false;
        }
        T fresh;
        fresh.reserve(array.Size());
        Value element;
        for (std::size_t i = 0; array.Next(element); ++i) {
            typename T::value_type item{};
            if (!Read(element, item, error)) {
                error.AtIndex(i);
                return false;
            }
            fresh.push_back(std::move(item));
        }
        field = std::move(fresh);
        return true;
    } else if constexpr (Record<T>) {
        ObjectView object;
        if (!object.Open(v)) {
            error.Mismatch("an object", v);
            return false;
        }
        FieldReader reader{object, error};
        field.Fields(reader);
        return reader.ok;
    } else {
        static_assert(kUnsupported<T>, "this field type cannot be read from JSON");
        return false;
    }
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

namespace json {
// How well a text matched the record: keys of its top-level object, and how many of them
// are fields of the record. A text with keys but no known one is most likely another record.
struct ReadStats {
    std::size_t keys = 0;
    std::size_t knownKeys = 0;
};
}  // namespace json

// Overwrites the fields of scratch that json holds, in place: on failure scratch is left
// half-written, so it must be a copy the caller throws away then. Returns what FromJson does.
template <json::Record T>
bool FromJsonInPlace(std::string_view json, T& scratch, std::string* error,
                     json::ReadStats* stats = nullptr) {
    json::Value root;
    std::string parseError;
    if (!json::Parse(json, root, parseError)) {
        if (error) *error = std::move(parseError);
        return false;
    }
    json::ReadError readError;
    json::ObjectView object;
    if (!object.Open(root)) {
        readError.Mismatch("an object", root);
        if (error) *error = readError.Message();
        return false;
    }
    json::detail::FieldReader reader{object, readError};
    scratch.Fields(reader);
    if (!reader.ok) {
        if (error) *error = readError.Message();
        return false;
    }
    if (stats) *stats = {object.Size(), reader.found};
    return true;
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
