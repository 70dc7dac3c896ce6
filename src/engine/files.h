// The persistent data folder and the few file operations the game needs. Everything the game
// writes goes under DataFolder::Path().
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dw {

class DataFolder {
  public:
    // Uses dir as the data folder (the --data flag); an empty string restores the default,
    // $XDG_DATA_HOME/driftwood or else $HOME/.local/share/driftwood.
    static void Set(std::string dir);
    // The folder, without a trailing separator. Created on first use after each Set.
    static std::string Path();
};

class Files {
  public:
    static bool Exists(const std::string& path);
    // Creates the folder and its missing parents; true when it exists afterwards.
    static bool CreateDirectories(const std::string& path);
    // The largest file the game reads: about 150 times the save of the biggest real map, and
    // more than the save of the largest grid a map may have.
    static constexpr std::size_t kMaxReadBytes = 32u << 20;

    // Why a read gave nothing.
    enum class ReadFailure { None, Missing, NotRegular, TooLarge, Unreadable };

    // The whole file, or nothing when it cannot be read. Only a regular file (a link to one is
    // fine) of at most maxBytes is read: a device, a FIFO or a folder is refused without
    // blocking, and so is a file past the limit, without reading it. failure and why, when
    // given, say what went wrong. The string has room for kReadSlack bytes more than the file,
    // so that a parser reading ahead of the end can read the bytes where they are.
    static constexpr std::size_t kReadSlack = 64;
    static std::optional<std::string> ReadAll(const std::string& path, std::size_t maxBytes = kMaxReadBytes,
                                              ReadFailure* failure = nullptr, std::string* why = nullptr);
    // Replaces path with bytes so that the old file stays whole until the new one is complete:
    // writes a temporary file of a unique name in the same folder, created exclusively and
    // never through a link, then renames it over path. On failure the temporary file is
    // removed, the reason is logged and false is returned. There is no fsync: a save after
    // every move must not stall a frame, and the rename alone is what keeps a crash from
    // leaving a half-written file. Safe to call from several threads at once. With
    // kCreateFolder a missing folder is made first; it is looked for only when the file cannot
    // be created, so a write into a folder that exists costs no call more.
    static constexpr bool kCreateFolder = true;
    static bool WriteAtomic(const std::string& path, std::string_view bytes, bool createFolder = false);
    // Moves a file that cannot be used out of the way, keeping the last kQuarantineKept of
    // them: the newest is path + ".bad", older ones path + ".bad.1" up to ".bad.4". Returns the
    // new name, or nothing when the file could not be moved.
    static constexpr int kQuarantineKept = 5;
    // Removes the temporary files of writes to path that another process (one killed half-way
    // through a save) left behind; this process's own writes in flight are left alone.
    static void RemoveStaleTemporaries(const std::string& path);
    static std::optional<std::string> Quarantine(const std::string& path);
    // Renames from to to, replacing to if it exists.
    static bool Rename(const std::string& from, const std::string& to);
    // Removes a file; true when it is gone afterwards (also when it never existed).
    static bool Remove(const std::string& path);
};

}  // namespace dw
