/*
 * Packs a list of linked programs into one byte string and unpacks it again. Encoding appends the
 * magic and a count, then for each program its key, format, length, checksum and bytes; parsing
 * walks the same order through a bounds-checked Reader, so both sides must change together. The
 * first mismatch leaves through Refuse, which means a caller gets the whole list or nothing. One
 * hash makes both the keys and the checksums.
 */
#include "engine/program_cache_file.h"

#include <cstring>

namespace dw {

namespace {

// Bumped whenever the layout below changes; an older file is then simply compiled over.
constexpr char kMagic[8] = {'D', 'W', 'P', 'R', 'O', 'G', '0', '1'};

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// The running hash is passed in, so several runs of bytes can be chained into one result. The cast
// matters where char is signed: a byte of 0xFF would otherwise widen to all ones and flip the
// upper bits too.
std::uint64_t Fnv(std::uint64_t hash, std::string_view bytes) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= kFnvPrime;
    }
    return hash;
}

template <typename T>
void Put(std::string& out, T value) {
    // The low byte goes first whatever the machine's own order: a 32-bit 0x0102 is written as 02
    // 01 00 00.
    for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Reads little-endian numbers and byte runs, never past the end.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    template <typename T>
    bool Get(T* value) {
        if (bytes_.size() - at_ < sizeof(T)) return false;
        T v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            v |= static_cast<T>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
        at_ += sizeof(T);
        *value = v;
        return true;
    }
    bool Take(std::size_t n, std::string_view* run) {
        // at_ never passes the end, so the subtraction cannot wrap, while at_ + n could for a huge
        // n.
        if (bytes_.size() - at_ < n) return false;
        *run = bytes_.substr(at_, n);
        at_ += n;
        return true;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

  private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

std::optional<std::vector<CachedProgram>> Refuse(std::string* why, const char* reason) {
    if (why) *why = reason;
    return std::nullopt;
}

}  // namespace

std::uint64_t ProgramKey(std::initializer_list<std::string_view> parts) {
    std::uint64_t hash = kFnvOffset;
    // The length of 1 is spelled out because "\0" read as a C string is empty. With the zero byte,
    // {"ab", "c"} and {"a", "bc"} hash different bytes.
    for (const std::string_view part : parts) hash = Fnv(Fnv(hash, part), std::string_view("\0", 1));
    return hash;
}

std::string EncodeProgramCache(const std::vector<CachedProgram>& programs) {
    std::string out(kMagic, sizeof kMagic);
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(programs.size()));
    for (const CachedProgram& p : programs) {
        Put<std::uint64_t>(out, p.key);
        Put<std::uint32_t>(out, p.format);
        Put<std::uint32_t>(out, static_cast<std::uint32_t>(p.binary.size()));
        Put<std::uint64_t>(out, Fnv(kFnvOffset, p.binary));
        out += p.binary;
    }
    return out;
}

std::optional<std::vector<CachedProgram>> ParseProgramCache(std::string_view bytes, std::string* why) {
    if (bytes.size() > kMaxProgramCacheBytes) return Refuse(why, "the file is too large");
    Reader in(bytes);
    std::string_view magic;
    if (!in.Take(sizeof kMagic, &magic) || std::memcmp(magic.data(), kMagic, sizeof kMagic) != 0)
        return Refuse(why, "not a program cache of this version");
    std::uint32_t count = 0;
    if (!in.Get(&count)) return Refuse(why, "the count is cut off");
    // Checked before the vector is sized, so a damaged count cannot ask for a huge allocation.
    if (count > kMaxCachedPrograms) return Refuse(why, "too many programs");
    std::vector<CachedProgram> programs(count);
    for (CachedProgram& p : programs) {
        std::uint32_t size = 0;
        std::uint64_t checksum = 0;
        if (!in.Get(&p.key) || !in.Get(&p.format) || !in.Get(&size) || !in.Get(&checksum))
            return Refuse(why, "a program's header is cut off");
        if (size == 0 || size > kMaxProgramBinaryBytes)
            return Refuse(why, "a program's length is out of range");
        std::string_view binary;
        if (!in.Take(size, &binary)) return Refuse(why, "a program is cut off");
        if (Fnv(kFnvOffset, binary) != checksum) return Refuse(why, "a program's checksum does not match");
        // Copies the bytes, as binary is only a view into the caller's buffer.
        p.binary.assign(binary);
    }
    if (!in.AtEnd()) return Refuse(why, "bytes after the last program");
    return programs;
}

}  // namespace dw
