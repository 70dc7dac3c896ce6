/*
 * Finds asset files by name and turns their text into typed, cached objects. The first lookup
 * walks the root and fills two name maps; LoadErased tries the cache, then the type's loader, then
 * the file's text, and stores what the loader made. Assets registered from memory go straight into
 * the cache, so they win over a file of the same name. All of this lives in one State without a
 * lock, so calls must not overlap between threads.
 */
#include "engine/resources.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"

namespace dw {

namespace fs = std::filesystem;

namespace {

// The type is kept beside the untyped pointer because Load casts the result back without a check
// of its own.
struct Cached {
    std::type_index type;
    std::shared_ptr<void> asset;
};

struct State {
    std::string root = "assets";
    bool indexed = false;
    std::map<std::string, std::string, std::less<>> index;   // name -> file
    std::map<std::string, std::string, std::less<>> byPath;  // lower-case "folder/name" -> file
    std::map<std::type_index, std::function<std::shared_ptr<void>(const std::string&)>> loaders;
    std::map<std::string, Cached, std::less<>> cache;
};

State& TheState() {
    static State state;
    return state;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

void BuildIndex(State& state) {
    // Set even if the walk below fails, so a missing root is not walked again at each lookup.
    // Files added later stay unknown until SetRoot is called.
    state.indexed = true;
    state.index.clear();
    state.byPath.clear();
    std::vector<fs::path> files;
    // With an error code the walk stops instead of throwing; the files found up to then are still
    // indexed.
    std::error_code ec;
    for (fs::recursive_directory_iterator it(state.root, ec), end; !ec && it != end; it.increment(ec)) {
        // "src" folders hold what asset tools compile from (level sources), not assets.
        if (it->is_directory(ec) && it->path().filename() == "src") {
            // Skipping the entry alone would not be enough: the iterator would still descend into
            // the folder on its next step.
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(ec)) files.push_back(it->path());
    }
    if (ec) Log::Warning("assets under " + state.root + " could not all be listed: " + ec.message());
    // Directory order is unspecified, so sorting is what makes the same file win a name clash on
    // each run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        // The stem drops the folder and the last extension, so "a/hero.json" and "b/hero.txt" both
        // claim "hero" and the first keeps it.
        auto [it, added] = state.index.try_emplace(file.stem().string(), file.string());
        if (!added)
            Log::Warning("asset name " + it->first + " is used by both " + it->second + " and " +
                         file.string() + "; using the first");
        std::error_code relError;
        // The path is taken relative to the root, stripped of its extension and lowered with
        // forward slashes: "assets/Language/Language_EN.txt" becomes "language/language_en".
        fs::path rel = fs::relative(file, state.root, relError);
        if (!relError)
            state.byPath.try_emplace(Lower(rel.replace_extension().generic_string()), file.string());
    }
}

// The file an asset name stands for: a plain name by its file name, a name with folders
// ("Language/Language_EN") by its path under the root, whatever the folders' case.
const std::string* FindFile(const State& state, std::string_view name) {
    // A slash in the name picks the map. Plain names must match in case; names with folders are
    // lowered here just as the keys were.
    const auto& index = name.find('/') == std::string_view::npos ? state.index : state.byPath;
    const std::string key = name.find('/') == std::string_view::npos ? std::string(name) : Lower(name);
    auto it = index.find(key);
    return it == index.end() ? nullptr : &it->second;
}

}  // namespace

void Resources::SetRoot(std::string dir) {
    auto& state = TheState();
    state.root = std::move(dir);
    // Makes the next lookup walk the new root; BuildIndex empties both maps before filling them.
    // Loaders are kept.
    state.indexed = false;
    state.index.clear();
    state.cache.clear();
}

const std::string& Resources::Root() {
    return TheState().root;
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    auto& state = TheState();
    if (!state.indexed) BuildIndex(state);
    const std::string* file = FindFile(state, name);
    if (!file) return std::nullopt;
    auto text = Files::ReadAll(*file);
    if (!text) Log::Warning("asset file " + *file + " cannot be read");
    return text;
}

std::optional<std::string> Resources::FileOf(std::string_view name) {
    auto& state = TheState();
    if (!state.indexed) BuildIndex(state);
    const std::string* file = FindFile(state, name);
    if (!file) return std::nullopt;
    return *file;
}

void Resources::ClearCache() {
    TheState().cache.clear();
}

void Resources::RegisterErased(std::type_index type, ErasedLoader loader) {
    TheState().loaders.insert_or_assign(type, std::move(loader));
}

void Resources::RegisterAsset(std::type_index type, std::string name, std::shared_ptr<void> asset) {
    TheState().cache.insert_or_assign(std::move(name), Cached{type, std::move(asset)});
}

std::shared_ptr<void> Resources::LoadErased(std::type_index type, std::string_view name) {
    auto& state = TheState();
    if (auto it = state.cache.find(name); it != state.cache.end()) {
        // A name holds one type at a time: asking for another gives null and leaves the cached
        // asset in place.
        if (it->second.type == type) return it->second.asset;
        Log::Warning("asset " + std::string(name) + " is loaded as another type");
        return nullptr;
    }
    auto loader = state.loaders.find(type);
    if (loader == state.loaders.end()) {
        Log::Warning("no loader for the type of asset " + std::string(name));
        return nullptr;
    }
    auto text = LoadText(name);
    if (!text) {
        Log::Warning("asset " + std::string(name) + " not found under " + state.root);
        return nullptr;
    }
    // A null from the loader is not cached, so the next call reads the file and tries again.
    auto asset = loader->second(*text);
    if (!asset) {
        Log::Warning("asset " + std::string(name) + " could not be loaded");
        return nullptr;
    }
    // The key is the name as it was asked for, so "Language_EN" and "Language/Language_EN" are
    // cached as two separate objects.
    state.cache.insert_or_assign(std::string(name), Cached{type, asset});
    return asset;
}

}  // namespace dw
