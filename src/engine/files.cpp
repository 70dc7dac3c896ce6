#include "engine/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/log.h"

namespace dw {

namespace fs = std::filesystem;

namespace {

struct FolderState {
    std::string chosen;   // from Set; empty means the default
    std::string current;  // resolved path, empty until first use
    bool created = false;
    bool reported = false;  // one log line per folder that cannot be created
};

FolderState& State() {
    static FolderState state;
    return state;
}

std::string DefaultFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/driftwood";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/driftwood";
    return "driftwood_data";
}

std::string StripTrailingSeparators(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    return path;
}

std::string ErrnoText() {
    return std::strerror(errno);
}

}  // namespace

void DataFolder::Set(std::string dir) {
    auto& state = State();
    state.chosen = StripTrailingSeparators(std::move(dir));
    state.current.clear();
    state.created = false;
    state.reported = false;
}

std::string DataFolder::Path() {
    auto& state = State();
    if (state.current.empty()) state.current = state.chosen.empty() ? DefaultFolder() : state.chosen;
    if (!state.created) {
        state.created = Files::CreateDirectories(state.current);
        if (!state.created && !state.reported) {
            state.reported = true;
            Log::Error("cannot create the data folder " + state.current);
        }
    }
    return state.current;
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Files::CreateDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

std::optional<std::string> Files::ReadAll(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::string bytes;
    char buf[64 * 1024];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), file)) > 0) bytes.append(buf, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return bytes;
}

bool Files::WriteAtomic(const std::string& path, std::string_view bytes) {
    const std::string temp = path + ".tmp";
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        Log::Error("cannot write " + path + ": " + ErrnoText());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fflush(file) == 0 && ok;
    std::string why = ok ? std::string() : ErrnoText();
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        why = ErrnoText();
    }
    if (ok) {
        std::error_code ec;
        fs::rename(temp, path, ec);
        if (ec) {
            ok = false;
            why = ec.message();
        }
    }
    if (!ok) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        Log::Error("cannot write " + path + ": " + why);
    }
    return ok;
}

bool Files::Rename(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

bool Files::Remove(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    return !ec;
}

}  // namespace dw
