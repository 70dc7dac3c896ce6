/*
 * Serves int and string preferences from a map in memory that is backed by one JSON file. Getters
 * and setters go through Loaded, which reads the file on first use, after Reload, or when the data
 * folder has changed. Each change updates the map and then passes the complete file text to
 * SaveWriter, so the map must hold the file's entries before anything is written.
 */
#include "engine/prefs.h"

#include <simdjson.h>

#include <limits>
#include <map>
#include <variant>

#include "engine/files.h"
#include "engine/json_record.h"
#include "engine/log.h"
#include "engine/save_writer.h"

namespace dw {

namespace {

using Entry = std::variant<int, std::string>;
using Entries = std::map<std::string, Entry, std::less<>>;

struct Store {
    bool loaded = false;
    std::string folder;  // the data folder the entries were read from
    Entries entries;
};

Store& TheStore() {
    static Store store;
    return store;
}

// Reads every entry that is an int or a string. A value of another kind is dropped alone, so
// that one bad key does not cost the skin in use and the settings; dropped lists the keys.
bool Decode(const std::string& text, Entries& entries, std::string& why, std::string& dropped) {
    simdjson::dom::parser parser;
    simdjson::dom::object root;
    // One check covers both text that does not parse and a root that is not an object; the error
    // code tells them apart for the log.
    if (auto code = parser.parse(text).get(root)) {
        why = code == simdjson::INCORRECT_TYPE ? "not a JSON object" : simdjson::error_message(code);
        return false;
    }
    for (auto [key, value] : root) {
        std::int64_t n = 0;
        std::string_view s;
        // The range is tested in 64 bits before the cast. 3000000000 is a valid int64 but too
        // large for a 32-bit int, so it falls through to the string test, fails that too and is
        // dropped.
        if (value.is_int64() && !value.get_int64().get(n) && n >= std::numeric_limits<int>::min() &&
            n <= std::numeric_limits<int>::max()) {
            entries.insert_or_assign(std::string(key), static_cast<int>(n));
        } else if (!value.get_string().get(s)) {
            // The key and the text are views into the parser's memory, which ends with this
            // function, so both are copied. A key that appears twice keeps its last value.
            entries.insert_or_assign(std::string(key), std::string(s));
        } else {
            if (!dropped.empty()) dropped += ", ";
            json::AppendString(dropped, key);
        }
    }
    return true;
}

// The store holds a few flags and two short settings texts.
constexpr std::size_t kMaxPrefsBytes = 1u << 20;

Store& Loaded() {
    auto& store = TheStore();
    const std::string folder = DataFolder::Path();
    if (store.loaded && store.folder == folder) return store;
    // Set before the read, so a missing or unusable file is not tried again on each access; the
    // store then simply stays empty.
    store.loaded = true;
    store.folder = folder;
    store.entries.clear();
    const std::string path = PlayerPrefs::FilePath();
    SaveWriter::Flush();  // a write still on its way is what the file holds
    Files::RemoveStaleTemporaries(path);
    std::string why;
    Files::ReadFailure failure;
    Entries entries;
    std::string dropped;
    auto text = Files::ReadAll(path, kMaxPrefsBytes, &failure, &why);
    // A missing file is the normal state before the first write, so it is neither logged nor moved
    // aside.
    if (!text && failure == Files::ReadFailure::Missing) return store;
    if (text && Decode(*text, entries, why, dropped)) {
        store.entries = std::move(entries);
        if (!dropped.empty())
            Log::Warning("preference file " + path + ": dropped " + dropped +
                         ", whose values are neither an int nor a string");
        return store;
    }
    // Reached when the read failed for another reason, such as the size limit, or when Decode
    // refused the text. The file is moved away because the next change writes to the same path and
    // would replace it.
    const auto aside = Files::Quarantine(path);
    Log::Warning("preference file " + path + " is unusable (" + why + "); " +
                 (aside ? "moved to " + *aside : std::string("could not move it aside")) +
                 ", starting with no preferences");
    return store;
}

void WriteThrough(const Store& store) {
    // With the writer disabled, changes live in memory only and are gone after Reload.
    if (!SaveWriter::Enabled()) return;
    std::string text = SaveWriter::TakeBuffer();
    // Only an estimate to save reallocations: ten entries reserve 64 + 320 = 384 bytes, and longer
    // texts still grow the string.
    text.reserve(64 + store.entries.size() * 32);
    text += '{';
    bool first = true;
    // The map is sorted by key, so equal entries give the same text whatever order they were set
    // in.
    for (const auto& [key, value] : store.entries) {
        if (!first) text += ',';
        first = false;
        json::AppendString(text, key);
        text += ':';
        if (const int* n = std::get_if<int>(&value))
            json::AppendInt(text, *n);
        else
            json::AppendString(text, std::get<std::string>(value));
    }
    text += '}';
    SaveWriter::Write(PlayerPrefs::FilePath(), std::move(text));  // the writer logs a failure
}

template <class T>
void Set(std::string_view key, T value) {
    auto& store = Loaded();
    // Setting a key replaces its old value even when that was of the other kind, so an int can
    // become a string.
    store.entries.insert_or_assign(std::string(key), Entry(std::move(value)));
    WriteThrough(store);
}

}  // namespace

std::string PlayerPrefs::FilePath() {
    return DataFolder::Path() + "/prefs.json";
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const auto& entries = Loaded().entries;
    auto it = entries.find(key);
    if (it == entries.end()) return defaultValue;
    // A key that holds a string counts as absent here and gives the default; text is not converted
    // to a number.
    const int* n = std::get_if<int>(&it->second);
    return n ? *n : defaultValue;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Set(key, value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    const auto& entries = Loaded().entries;
    auto it = entries.find(key);
    if (it != entries.end())
        if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
    return std::string(defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return Loaded().entries.count(key) > 0;
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    auto& store = Loaded();
    auto it = store.entries.find(key);
    // Deleting an unknown key changes nothing, so the file is not written again.
    if (it == store.entries.end()) return;
    store.entries.erase(it);
    WriteThrough(store);
}

void PlayerPrefs::DeleteAll() {
    auto& store = Loaded();
    store.entries.clear();
    // With no entries left this writes "{}"; the file itself is not removed.
    WriteThrough(store);
}

void PlayerPrefs::Reload() {
    auto& store = TheStore();
    // Only the cache is dropped; the file is read again at the next access, not here.
    store.loaded = false;
    store.entries.clear();
}

}  // namespace dw
