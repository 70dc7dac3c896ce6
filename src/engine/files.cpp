/*
 * Finds and creates the data folder and wraps the file operations, reporting file errors through
 * results and the log. The folder choice lives in one shared state; DataFolder::Path resolves it
 * on first use and tries to create it until that works. A write goes to a temporary file beside
 * the target and is then renamed over it. RemoveStaleTemporaries depends on the names that
 * TemporaryName makes, so the two must change together.
 */
#include "engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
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
    // The XDG rules require an absolute path, so any other value is passed over.
    if (xdg && *xdg == '/') return std::string(xdg) + "/driftwood";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/driftwood";
    return "driftwood_data";
}

// A lone separator is kept, so the root folder does not turn into an empty path, which Set's state
// reads as the default.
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
        // Tried on every call until it succeeds; the path is returned either way, so a caller may
        // get a folder that does not exist.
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
    // create_directories returns false for a folder that is already there, so the answer comes
    // from looking at the path.
    return fs::is_directory(path, ec);
}

std::optional<std::string> Files::ReadAll(const std::string& path, std::size_t maxBytes, ReadFailure* failure,
                                          std::string* why) {
    auto fail = [&](ReadFailure f, std::string reason) -> std::optional<std::string> {
        if (failure) *failure = f;
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (failure) *failure = ReadFailure::None;
    // O_NONBLOCK: opening a FIFO must not wait for a writer that never comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        return fail(missing ? ReadFailure::Missing : ReadFailure::Unreadable, ErrnoText());
    }
    // Closes the descriptor on every return below. The reason strings are built before it runs, so
    // its close cannot change the errno they report.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Taken from the open descriptor, so type and size belong to the file being read even if the
    // path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) return fail(ReadFailure::Unreadable, ErrnoText());
    if (!S_ISREG(st.st_mode)) return fail(ReadFailure::NotRegular, "not a regular file");
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return fail(ReadFailure::TooLarge, std::to_string(st.st_size) + " bytes, more than the " +
                                               std::to_string(maxBytes) + " allowed");
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size) + kReadSlack);
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t have = 0;
    for (;;) {
        // A file that grows while it is read is still held to the limit.
        if (have == bytes.size()) {
            if (bytes.size() > maxBytes)
                return fail(ReadFailure::TooLarge,
                            "more than the " + std::to_string(maxBytes) + " bytes allowed");
            // End of file shows only as a read of 0 bytes, so a full buffer has to grow for one
            // more read. With maxBytes 100 and 100 bytes read, the buffer becomes 101, and filling
            // that last byte means too large.
            bytes.resize(std::min(maxBytes + 1, std::max<std::size_t>(bytes.size() * 2, 4096)));
        }
        const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(ReadFailure::Unreadable, ErrnoText());
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    if (have > maxBytes)
        return fail(ReadFailure::TooLarge, "more than the " + std::to_string(maxBytes) + " bytes allowed");
    // Cuts off the room grown for the last read, and the unread end if the file shrank after
    // fstat.
    bytes.resize(have);
    return bytes;
}

namespace {

// A name no other writer uses: the process, a counter shared by all threads, and a few random
// bits so that a name left by an earlier run of the same process id is not taken either.
std::string TemporaryName(const std::string& path, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    static const auto salt =
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count() & 0xFFFFFFFFu);
    char suffix[64];
    // The process id comes straight after .tmp-, where RemoveStaleTemporaries looks for it. The
    // counter separates writers within this process.
    std::snprintf(suffix, sizeof(suffix), ".tmp-%ld-%u-%08x", static_cast<long>(::getpid()),
                  counter.fetch_add(1), salt ^ (attempt * 2654435761u));
    return path + suffix;
}

// write may take only part of the bytes, so the loop goes on with the rest. On false, errno still
// holds the cause for the caller.
bool WriteAllTo(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

bool Files::WriteAtomic(const std::string& path, std::string_view bytes, bool createFolder) {
    // Exclusive creation without following links: a link or file planted at the temporary
    // name is never written through, so nothing outside the target's folder changes.
    std::string temp;
    int fd = -1;
    for (unsigned attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = TemporaryName(path, attempt);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Success ends the loop through its condition; a taken name leads to another attempt with
        // a new one.
        if (fd >= 0 || errno == EEXIST) continue;
        if (!createFolder || (errno != ENOENT && errno != ENOTDIR)) break;
        // A path that still fails after its folder was made ends the loop instead of creating the
        // folder again.
        createFolder = false;  // once
        const std::string folder = fs::path(path).parent_path().string();
        if (folder.empty()) break;
        if (!CreateDirectories(folder)) {
            Log::Error("cannot create the save folder " + folder);
            return false;
        }
    }
    if (fd < 0) {
        Log::Error("cannot write " + path + ": " + ErrnoText());
        return false;
    }
    bool ok = WriteAllTo(fd, bytes);
    // Read before close, which may replace errno. A write error can also surface first at close,
    // so that result counts too.
    std::string why = ok ? std::string() : ErrnoText();
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = ErrnoText();
    }
    // The rename stays within one folder and replaces the target in one step, so readers of path
    // see the old content or the new, not a part.
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        why = ErrnoText();
    }
    if (!ok) {
        ::unlink(temp.c_str());
        Log::Error("cannot write " + path + ": " + why);
    }
    return ok;
}

std::optional<std::string> Files::Quarantine(const std::string& path) {
    auto kept = [&path](int k) { return path + ".bad" + (k == 0 ? std::string() : "." + std::to_string(k)); };
    std::error_code ec;
    fs::remove(kept(kQuarantineKept - 1), ec);
    // From the oldest down, so each name is vacated before the next file moves in. With three
    // kept, .bad.2 is removed, .bad.1 becomes .bad.2, .bad becomes .bad.1, and the file itself
    // becomes .bad. symlink_status makes a dangling link count as present.
    for (int k = kQuarantineKept - 2; k >= 0; --k)
        if (fs::exists(fs::symlink_status(kept(k), ec))) fs::rename(kept(k), kept(k + 1), ec);
    if (::rename(path.c_str(), kept(0).c_str()) != 0) return std::nullopt;
    return kept(0);
}

void Files::RemoveStaleTemporaries(const std::string& path) {
    const fs::path target(path);
    const std::string prefix = target.filename().string() + ".tmp-";
    // The closing dash keeps process 12 from taking .tmp-123- for its own. Its own files are
    // spared because another thread may still be writing them.
    const std::string own = prefix + std::to_string(static_cast<long>(::getpid())) + "-";
    std::error_code ec;
    fs::directory_iterator it(target.parent_path().empty() ? fs::path(".") : target.parent_path(), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.rfind(own, 0) != 0) {
            // A separate error code, so one file that cannot be removed does not end the walk.
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

bool Files::Rename(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

bool Files::Remove(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    // A path that was not there counts as removed, since remove reports no error for it.
    return !ec;
}

}  // namespace dw
