// The file of linked shader programs: what it reads back, and the damaged files it refuses so
// that the game compiles its shaders again instead of handing the driver bad bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/program_cache_file.h"

namespace dw {
namespace {

// The first binary holds a zero byte and 0xff, and its explicit length of 12 keeps both, so code
// that treated binaries as C strings would lose the tail. The second is much longer, so the two
// entries cannot share one fixed size.
std::vector<CachedProgram> TwoPrograms() {
    CachedProgram lit{0x1122334455667788ull, 0x8740, std::string("lit\0program\xff", 12)};
    CachedProgram ui{42, 1, std::string(3000, 'u')};
    return {lit, ui};
}

TEST(ProgramCacheFileTest, ProgramsComeBackAsTheyWereWritten) {
    const auto programs = TwoPrograms();
    const std::string bytes = EncodeProgramCache(programs);
    std::string why;
    const auto read = ParseProgramCache(bytes, &why);
    ASSERT_TRUE(read) << why;
    ASSERT_EQ(read->size(), 2u);
    for (size_t i = 0; i < programs.size(); ++i) {
        EXPECT_EQ((*read)[i].key, programs[i].key);
        EXPECT_EQ((*read)[i].format, programs[i].format);
        EXPECT_EQ((*read)[i].binary, programs[i].binary);
    }
    // A list without programs still makes a valid file, and reading it gives an empty list, which
    // differs from the empty optional that means refusal.
    const auto none = ParseProgramCache(EncodeProgramCache({}));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST(ProgramCacheFileTest, EveryCutOfAGoodFileIsRefused) {
    const std::string bytes = EncodeProgramCache(TwoPrograms());
    // Stops one short of the full size, so each proper prefix is tried, from no bytes at all to a
    // single missing byte. A cut exactly between the two programs must fail as well, since the
    // count still promises two.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::string why;
        EXPECT_FALSE(ParseProgramCache(std::string_view(bytes).substr(0, n), &why)) << "cut at " << n;
        EXPECT_FALSE(why.empty()) << "cut at " << n;
    }
}

TEST(ProgramCacheFileTest, DamagedFilesAreRefusedWithAReason) {
    const std::string good = EncodeProgramCache(TwoPrograms());
    // Offsets in the layout: 8 bytes of magic, the count, then each program's key, format,
    // length and checksum before its bytes.
    constexpr size_t kCount = 8, kFirst = 12, kFirstLength = kFirst + 12, kFirstBytes = kFirst + 24;
    // Damages a new copy each time, so every case has only its own fault and the reason can be
    // matched to it.
    auto with = [&](const std::function<void(std::string&)>& damage) {
        std::string bytes = good;
        damage(bytes);
        return bytes;
    };
    // Writes 32 bits with the low byte first, as the file stores its count and lengths: 3 becomes
    // the bytes 3, 0, 0, 0.
    auto putU32 = [](std::string& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // The reasons also fix the order of the checks. A count or length past its limit must be
    // reported as such and not as a file cut off, so limits are tested before the bytes are looked
    // for. In the same way the oversized file must give its size as the reason, not the extra
    // bytes after the last program.
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "version"},
        {"another layout's magic", with([](std::string& b) { b[7] = '2'; }), "version"},
        {"a count past the limit", with([&](std::string& b) { putU32(b, kCount, kMaxCachedPrograms + 1); }),
         "too many"},
        {"a count larger than the programs there", with([&](std::string& b) { putU32(b, kCount, 3); }),
         "cut off"},
        {"a length of zero", with([&](std::string& b) { putU32(b, kFirstLength, 0); }), "length"},
        {"a length past the limit",
         with([&](std::string& b) { putU32(b, kFirstLength, kMaxProgramBinaryBytes + 1); }), "length"},
        {"a changed byte in a program", with([](std::string& b) { b[kFirstBytes + 2] ^= 0x20; }), "checksum"},
        {"bytes after the last program", good + "x", "after"},
        {"a file past the size limit", good + std::string(kMaxProgramCacheBytes, '\0'), "too large"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(ParseProgramCache(c.bytes, &why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

TEST(ProgramCacheFileTest, TheKeyTellsDriversAndStagesApart) {
    const uint64_t base = ProgramKey({"llvmpipe 4.5", "void main(){}", "out vec4 c;"});
    EXPECT_EQ(base, ProgramKey({"llvmpipe 4.5", "void main(){}", "out vec4 c;"}));
    EXPECT_NE(base, ProgramKey({"llvmpipe 4.6", "void main(){}", "out vec4 c;"})) << "another driver";
    // Joined together, these parts give the same characters as the base key's parts. Only a key
    // that takes in where each part ends can tell them apart.
    EXPECT_NE(base, ProgramKey({"llvmpipe 4.5", "void main(){}out", " vec4 c;"}))
        << "text moved between stages";
    EXPECT_NE(base, ProgramKey({"llvmpipe 4.5", "out vec4 c;", "void main(){}"})) << "stages swapped";
}

}  // namespace
}  // namespace dw
