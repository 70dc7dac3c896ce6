/*
 * Tests the binary envelope around a text: 17 header bytes, a string record with its object id, a
 * length prefix, the text in UTF-8 and one end byte. WrapEnvelope is compared with exact bytes and
 * its result is fed back through UnwrapEnvelope. The refusal test then spoils a good envelope in
 * one place at a time and expects a fitting message and an untouched output.
 */
#include "engine/envelope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dw {
namespace {

// Takes ints so that values such as 0xFF can be listed without a narrowing error. Zero bytes are
// kept, where a plain C string would end.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// The 17 header bytes, the string record's type and object id.
const std::string kPrefix = Bytes({0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00,
                                   0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x01, 0x00, 0x00, 0x00});

TEST(Envelope, EmptyObjectIsWrittenByteForByte) {
    // After the 22 bytes of kPrefix come the length 02, the two braces 7B 7D and the end record
    // 0B.
    EXPECT_EQ(WrapEnvelope("{}"),
              Bytes({0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00,
                     0x00, 0x00, 0x00, 0x00, 0x06, 0x01, 0x00, 0x00, 0x00, 0x02, 0x7B, 0x7D, 0x0B}));
}

TEST(Envelope, LengthPrefixCountsBytesInSevenBitGroups) {
    std::string wood;
    for (int i = 0; i < 50; ++i) wood += "木";  // 3 bytes each
    struct Case {
        std::string text;
        std::string prefix;
    };
    // Low groups come first, with the high bit set while more follow: 300 = 2 * 128 + 44 gives
    // 0xAC (44 + 128), then 0x02. The lengths sit on both sides of the steps from one to two and
    // from two to three prefix bytes.
    const Case cases[] = {
        {"", Bytes({0x00})},
        {std::string(127, 'a'), Bytes({0x7F})},
        {std::string(128, 'a'), Bytes({0x80, 0x01})},
        {std::string(300, 'a'), Bytes({0xAC, 0x02})},
        {std::string(16383, 'a'), Bytes({0xFF, 0x7F})},
        {std::string(16384, 'a'), Bytes({0x80, 0x80, 0x01})},
        {std::string(2097152, 'a'), Bytes({0x80, 0x80, 0x80, 0x01})},
        {wood, Bytes({0x96, 0x01})},  // 150 bytes, 50 characters
    };
    for (const auto& c : cases) {
        const std::string wrapped = WrapEnvelope(c.text);
        EXPECT_EQ(wrapped, kPrefix + c.prefix + c.text + '\x0B') << c.text.size();
        // Old content shows that the output is replaced, not appended to.
        std::string text = "old";
        std::string error;
        ASSERT_TRUE(UnwrapEnvelope(wrapped, &text, &error)) << error;
        EXPECT_EQ(text, c.text);
    }
}

TEST(Envelope, AcceptsOnlyTheExactForm) {
    const std::string good = WrapEnvelope(R"({"nowLevel":"Level_1"})");
    struct Case {
        std::string name;
        std::string bytes;
        std::string messagePart;
    };
    std::vector<Case> cases;
    for (std::size_t i = 0; i < 17; ++i) {
        std::string bad = good;
        // Flipping a bit makes the byte differ from the right one whatever its value is.
        bad[i] = static_cast<char>(bad[i] ^ 0x10);
        cases.push_back(
            {"header byte " + std::to_string(i), bad, "wrong envelope header: byte " + std::to_string(i)});
    }
    // Offsets into the good envelope: 17 is the record type, 18 to 21 the object id, and the
    // length prefix starts at 22.
    auto with = [&](std::size_t at, int value) {
        std::string bad = good;
        bad[at] = static_cast<char>(value);
        return bad;
    };
    cases.push_back({"record type", with(17, 0x07), "string object record"});
    cases.push_back({"object id", with(18, 0x02), "object id"});
    cases.push_back({"object id high byte", with(21, 0x01), "object id"});
    cases.push_back(
        {"six-byte prefix", kPrefix + Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x00}) + '\x0B', "longer than 5"});
    // Five groups are allowed, but these decode to 4294967295, above the int32 limit of
    // 2147483647.
    cases.push_back(
        {"prefix above int32", kPrefix + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}) + '\x0B', "exceeds int32"});
    cases.push_back({"length past the end", kPrefix + Bytes({0x05}) + "{}" + '\x0B', "runs past the end"});
    cases.push_back({"prefix cut off", kPrefix + Bytes({0x80}), "inside the string length"});
    cases.push_back({"no end record", kPrefix + Bytes({0x02}) + "{}", "missing"});
    cases.push_back({"wrong end record", kPrefix + Bytes({0x02}) + "{}" + '\x0C', "found 0x0C"});
    cases.push_back({"trailing byte", good + '\x00', "1 trailing bytes"});
    // WrapEnvelope does not check its text, so here the length and the records are right and only
    // the UTF-8 check can refuse.
    cases.push_back({"invalid byte", WrapEnvelope("{\xFF}"), "UTF-8"});
    cases.push_back({"overlong encoding", WrapEnvelope("\xC0\x80"), "UTF-8"});
    cases.push_back({"lone continuation", WrapEnvelope("a\x80"), "UTF-8"});
    cases.push_back({"surrogate", WrapEnvelope("\xED\xA0\x80"), "UTF-8"});
    cases.push_back({"cut multi-byte character", WrapEnvelope("\xE6\x9C"), "UTF-8"});
    cases.push_back({"empty", "", "truncated"});
    // Starts at 1 because empty input has its own case, and stops before the full size, which is
    // valid.
    for (std::size_t n = 1; n < good.size(); ++n)
        cases.push_back({"truncated to " + std::to_string(n), good.substr(0, n), ""});

    for (const auto& c : cases) {
        std::string text = "kept";
        std::string error;
        EXPECT_FALSE(UnwrapEnvelope(c.bytes, &text, &error)) << c.name;
        EXPECT_EQ(text, "kept") << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_NE(error.find(c.messagePart), std::string::npos) << c.name << " gave: " << error;
    }
}

}  // namespace
}  // namespace dw
