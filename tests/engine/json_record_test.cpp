/*
 * Checks that records become JSON text through ToJson and come back through FromJson, using small
 * structs whose Fields template hands each key and member to a visitor. One Fields body serves
 * both directions, and the order of its calls is the order of the keys in the written text. The
 * exact-text write tests come first because the read tests lean on them: Sample has no equality
 * operator, so two records are compared by comparing their ToJson output. Filled supplies the
 * populated record that most read tests start from, which lets them tell a kept field from a reset
 * one.
 */
#include "engine/json_record.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace dw {
namespace {

// The gap before C makes the written form visible: C appears as 7, its underlying value, where its
// position in the list would give 2.
enum class Kind : int { A = 0, B = 1, C = 7 };

struct Inner {
    int id = 0;
    std::string label;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("label", label);
    }
};

struct Sample {
    std::string name;
    int count = 0;
    bool flag = false;
    float ratio = 0.0f;
    Kind kind = Kind::A;
    // One scalar fills all three components, so a default Sample writes x, y and z as 0.
    Vec3 where{0.0f};
    // Stays null in these tests. A null node is written as an object with instanceID 0, not as
    // null, and a read accepts a value of any shape for this key.
    Node* node = nullptr;
    Inner inner;
    std::vector<Inner> list;
    std::vector<int> numbers;
    std::int64_t big = 0;
    double precise = 0.0;

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("count", count);
        v("flag", flag);
        v("ratio", ratio);
        v("kind", kind);
        v("where", where);
        v("node", node);
        v("inner", inner);
        v("list", list);
        v("numbers", numbers);
        v("big", big);
        v("precise", precise);
    }
};

// Apart from node, each member gets a value unlike its default, so a field dropped by the writer
// or the reader shows up. It returns a new record at each call, which gives tests an unmodified
// copy to compare with after a read.
Sample Filled() {
    Sample s;
    s.name = "Level_1";
    s.count = -3;
    s.flag = true;
    // Has to be written from the float itself: widened to a double first, its shortest text would
    // be 0.10000000149011612 and not 0.1.
    s.ratio = 0.1f;
    s.kind = Kind::C;
    s.where = Vec3(1.5f, -2.0f, 0.25f);
    s.inner = {4, "in"};
    s.list = {{1, "a"}, {2, "b"}};
    s.numbers = {5, 6};
    s.big = 9007199254740993;  // not representable as a double
    s.precise = 0.1;
    return s;
}

TEST(JsonRecordWrite, KeysInDeclarationOrderWithEveryKindOfField) {
    EXPECT_EQ(ToJson(Filled()),
              R"({"name":"Level_1","count":-3,"flag":true,"ratio":0.1,"kind":7,)"
              R"("where":{"x":1.5,"y":-2,"z":0.25},"node":{"instanceID":0},"inner":{"id":4,"label":"in"},)"
              R"("list":[{"id":1,"label":"a"},{"id":2,"label":"b"}],"numbers":[5,6],)"
              R"("big":9007199254740993,"precise":0.1})");
    // Empty lists still write their key with [], and a float zero has no decimal point. No key is
    // left out for holding its default.
    EXPECT_EQ(
        ToJson(Sample{}),
        R"({"name":"","count":0,"flag":false,"ratio":0,"kind":0,"where":{"x":0,"y":0,"z":0},)"
        R"("node":{"instanceID":0},"inner":{"id":0,"label":""},"list":[],"numbers":[],"big":0,"precise":0})");
}

struct Text {
    std::string s;
    template <class V>
    void Fields(V& v) {
        v("s", s);
    }
};

TEST(JsonRecordWrite, StringsAreEscapedAndUtf8KeptAsItIs) {
    // The out text includes the surrounding quotes, so it can be set directly after the key when
    // the expected JSON is put together.
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"C:\\dir\\", R"("C:\\dir\\")"},
        {"a\nb\tc\rd\be\ff", R"("a\nb\tc\rd\be\ff")"},
        {std::string("nul\0x", 5), R"("nul\u0000x")"},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\x7f\""},
        {"存档成功 / مرحبا", "\"存档成功 / مرحبا\""},
        {"Levels/Level_1/Tree(Clone)/CentralAxis", R"("Levels/Level_1/Tree(Clone)/CentralAxis")"},
    };
    for (const auto& c : cases) {
        const std::string json = ToJson(Text{c.in});
        EXPECT_EQ(json, "{\"s\":" + c.out + "}") << c.in;
        // Starts with other text, so a read that reported success without assigning would fail the
        // comparison below.
        Text back{"old"};
        std::string error;
        ASSERT_TRUE(FromJson(json, back, &error)) << error;
        EXPECT_EQ(back.s, c.in);
    }
}

TEST(JsonRecordWrite, EscapesAreFoundAtEveryPositionOfALongString) {
    // Clean runs are skipped a word at a time; a special byte must be caught wherever it falls.
    const std::pair<char, std::string> specials[] = {
        {'"', "\\\""}, {'\\', "\\\\"}, {'\n', "\\n"}, {'\0', "\\u0000"}, {'\x1f', "\\u001f"}};
    const std::string clean = "Levels/Level_1/Floor(Clone)";
    for (const auto& [special, escaped] : specials) {
        // The bound is inclusive so that the special byte also lands after the last clean one.
        // With 27 clean bytes that makes 28 positions, covering the front, each offset within an
        // eight-byte word and the short tail.
        for (std::size_t at = 0; at <= clean.size(); ++at) {
            std::string in = clean;
            in.insert(at, 1, special);
            const std::string expected =
                "{\"s\":\"" + clean.substr(0, at) + escaped + clean.substr(at) + "\"}";
            ASSERT_EQ(ToJson(Text{in}), expected) << "at " << at;
        }
    }
    // Bytes at or above 0x80 are never mistaken for control characters.
    const std::string high = "\xC3\xA9\xE6\x9C\xA8\xF0\x9F\x8C\xB4\xFF\x80\xA0\xDC\x9F";
    // The bytes include 0xFF and stray continuation bytes, which are not valid UTF-8. The writer
    // copies them without checking, while the reader refuses such text, so this string is checked
    // in the write direction only.
    EXPECT_EQ(ToJson(Text{high}), "{\"s\":\"" + high + "\"}");
}

struct Floats {
    float f = 0.0f;
    template <class V>
    void Fields(V& v) {
        v("f", f);
    }
};

TEST(JsonRecordWrite, FloatsUseTheShortestTextAndNonFiniteBecomesZero) {
    struct Case {
        float in;
        const char* out;
    };
    // The shorter of plain and exponent form is used: 1e10 becomes 1e+10, five characters against
    // eleven, while 270 stays plain. The list also takes in the largest finite float,
    // 3.4028235e+38, and the smallest positive one, 1e-45, which the text must not round to
    // infinity or zero.
    const Case cases[] = {
        {0.1f, "0.1"},
        {1.0f, "1"},
        {270.0f, "270"},
        {-16777215.0f, "-16777215"},
        {16777216.0f, "16777216"},
        {1e10f, "1e+10"},
        {-0.5f, "-0.5"},
        {-0.0f, "-0.0"},  // "-0" would read back as the integer 0
        {1e30f, "1e+30"},
        {3.4028235e38f, "3.4028235e+38"},
        {1e-45f, "1e-45"},
        {std::numeric_limits<float>::quiet_NaN(), "0"},
        {std::numeric_limits<float>::infinity(), "0"},
        {-std::numeric_limits<float>::infinity(), "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToJson(Floats{c.in}), std::string("{\"f\":") + c.out + "}");
        // NaN and the infinities were written as 0, so their original value cannot come back.
        if (!std::isfinite(c.in)) continue;
        Floats back{42.0f};
        ASSERT_TRUE(FromJson(ToJson(Floats{c.in}), back, nullptr));
        // Compares bits because == treats 0.0f and -0.0f as equal and would miss a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.f), std::bit_cast<std::uint32_t>(c.in)) << c.out;
    }
}

TEST(JsonRecordRead, EveryFiniteFloatReadsBackBitForBit) {
    // A fixed seed repeats the same sequence on each run, so a failing value can be met again.
    std::mt19937 rng(1234);
    // Without arguments the distribution spans the whole 32-bit range, so the patterns cover both
    // signs, denormals and very large exponents.
    std::uniform_int_distribution<std::uint32_t> bits;
    int checked = 0;
    while (checked < 200000) {
        const float f = std::bit_cast<float>(bits(rng));
        // Patterns with all exponent bits set, one in 256, are infinities or NaN. They are skipped
        // before the count goes up, so 200000 finite values are really checked.
        if (!std::isfinite(f)) continue;
        ++checked;
        Floats back;
        ASSERT_TRUE(FromJson(ToJson(Floats{f}), back, nullptr));
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back.f), std::bit_cast<std::uint32_t>(f)) << ToJson(Floats{f});
    }
}

TEST(JsonRecordRead, RoundTripRestoresEveryField) {
    Sample back;
    std::string error;
    ASSERT_TRUE(FromJson(ToJson(Filled()), back, &error)) << error;
    EXPECT_EQ(ToJson(back), ToJson(Filled()));
    // This is 2^53 + 1. A reader that passed it through a double would return 9007199254740992,
    // one too low.
    EXPECT_EQ(back.big, 9007199254740993);
    EXPECT_EQ(back.where, Vec3(1.5f, -2.0f, 0.25f));
}

TEST(JsonRecordRead, OverwritesPresentFieldsKeepsAbsentOnesAndReplacesLists) {
    Sample s = Filled();
    std::string error;
    // Keys out of order, an unknown key, a partial nested record and vector, a node reference
    // of any shape, and two lists: one shorter, one emptied.
    ASSERT_TRUE(FromJson(R"({"count":42,"unknown":{"deep":[1,2,{"x":null}]},"inner":{"label":"new"},)"
                         R"("where":{"y":9},"node":"anything","list":[{"label":"only"}],"numbers":[]})",
                         s, &error))
        << error;
    // Built from a new Filled with just the expected changes, so the text comparison also proves
    // that the fields absent from the JSON, such as name and big, kept their values.
    Sample expected = Filled();
    expected.count = 42;
    expected.inner.label = "new";   // id kept
    expected.where.y = 9.0f;        // x and z kept
    expected.list = {{0, "only"}};  // a new element: absent id is the default, not the old 1
    expected.numbers.clear();
    EXPECT_EQ(ToJson(s), ToJson(expected));

    // An empty object is valid input: the read succeeds and changes nothing.
    Sample untouched = Filled();
    ASSERT_TRUE(FromJson("{}", untouched, &error));
    EXPECT_EQ(ToJson(untouched), ToJson(Filled()));

    // Integers are accepted where a float is expected.
    ASSERT_TRUE(FromJson(R"({"ratio":2,"precise":-7})", s, &error)) << error;
    EXPECT_EQ(s.ratio, 2.0f);
    EXPECT_EQ(s.precise, -7.0);
}

TEST(JsonRecordRead, BadTextOrTypeMismatchLeavesTheRecordUntouched) {
    struct Case {
        const char* json;
        // Searched for as a part of the error, so the message may say more around it.
        const char* messagePart;  // the key path, or the reason
    };
    // The numbers sit just outside what their fields hold or far beyond it: 3000000000 is over the
    // int maximum of 2147483647, 18446744073709551615 is 2^64 - 1 and too large for a signed
    // 64-bit field, and -3.41e38 is slightly past the lowest float, -3.4028235e38. Paths join
    // nested keys with dots and count list elements from zero, so list[2] is the third element.
    const Case cases[] = {
        {R"({"count":"3"})", "count: expected an integer, found a string"},
        {R"({"count":1.5})", "count: expected an integer, found a number"},
        {R"({"count":3000000000})", "count: integer 3000000000 is out of range"},
        {R"({"big":18446744073709551615})", "big: integer is out of range"},
        {R"({"ratio":1e300})", "ratio: number is out of range"},
        {R"({"ratio":-3.41e38})", "ratio: number is out of range"},
        {R"({"name":5})", "name: expected a string, found an integer"},
        {R"({"flag":1})", "flag: expected true or false, found an integer"},
        {R"({"ratio":"0.5"})", "ratio: expected a number"},
        {R"({"kind":null})", "kind: expected an integer, found null"},
        {R"({"where":[1,2,3]})", "where: expected an object, found an array"},
        {R"({"where":{"x":1,"z":true}})", "where.z: expected a number, found a bool"},
        {R"({"inner":{"id":{}}})", "inner.id: expected an integer, found an object"},
        {R"({"list":{"id":1}})", "list: expected an array, found an object"},
        {R"({"list":[{"id":1},{"id":2},{"label":false}]})", "list[2].label: expected a string"},
        {R"({"numbers":[1,"2"]})", "numbers[1]: expected an integer"},
        {R"([1,2])", "(root): expected an object, found an array"},
        {R"("text")", "(root): expected an object, found a string"},
        {R"({"count":1)", "not valid JSON"},
        {R"({"count":1} trailing)", "not valid JSON"},
        {"", "not valid JSON"},
        {"{\"name\":\"\xff\"}", "not valid JSON"},
    };
    for (const auto& c : cases) {
        Sample s = Filled();
        std::string error;
        EXPECT_FALSE(FromJson(c.json, s, &error)) << c.json;
        EXPECT_NE(error.find(c.messagePart), std::string::npos) << c.json << " gave: " << error;
        // Some cases hold good values before the bad one: x is readable before where.z fails, and
        // two elements come before list[2]. None of them may reach the record, so a failed read is
        // all or nothing.
        EXPECT_EQ(ToJson(s), ToJson(Filled())) << c.json;
    }
}

// Integers narrower than int, each with its own range check, and a list of lists.
struct Widths {
    std::int8_t tiny = 0;
    std::uint16_t small = 0;
    std::uint8_t byte = 0;
    std::vector<std::vector<int>> grid;

    template <class V>
    void Fields(V& v) {
        v("tiny", tiny);
        v("small", small);
        v("byte", byte);
        v("grid", grid);
    }
};

TEST(JsonRecordRead, FindsEveryKeyWhateverItsOrderSpellingOrRepeats) {
    Sample s;
    std::string error;
    // Keys backwards, a key spelled with an escape, a repeated key (the first holds), and
    // coordinates out of order, partial and repeated.
    ASSERT_TRUE(FromJson(R"({"precise":2.5,"big":-1,"numbers":[3],"\u0063ount":9,"count":10,)"
                         R"("where":{"z":3,"x":1,"y":2},"inner":{"label":"l","id":5},"name":"n"})",
                         s, &error))
        << error;
    EXPECT_EQ(s.precise, 2.5);
    EXPECT_EQ(s.big, -1);
    EXPECT_EQ(s.numbers, std::vector<int>{3});
    EXPECT_EQ(s.count, 9);
    EXPECT_EQ(s.where, Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(s.inner.id, 5);
    EXPECT_EQ(s.inner.label, "l");
    EXPECT_EQ(s.name, "n");

    // In turn: one coordinate alone, an unknown coordinate w that is ignored, and a repeated y of
    // which the first, 7, holds. None of them names z, so z must stay at 0.25.
    for (const char* where :
         {R"({"where":{"y":7}})", R"({"where":{"x":1,"y":7,"w":4}})", R"({"where":{"y":7,"x":1,"y":8}})"}) {
        Sample t = Filled();
        ASSERT_TRUE(FromJson(where, t, &error)) << where << ": " << error;
        EXPECT_EQ(t.where.y, 7.0f) << where;
        EXPECT_EQ(t.where.z, Filled().where.z) << where;
    }
    Sample t = Filled();
    // The failing coordinate lies between two good ones, and the error still has to name it by its
    // full path.
    EXPECT_FALSE(FromJson(R"({"where":{"x":1,"y":"2","z":3}})", t, &error));
    EXPECT_NE(error.find("where.y: expected a number, found a string"), std::string::npos) << error;

    Widths w;
    // Each number is the very edge of its type: -128 is the lowest int8, 65535 the highest uint16
    // and 255 the highest uint8. The empty inner list must survive as an element of its own.
    ASSERT_TRUE(FromJson(R"({"tiny":-128,"small":65535,"byte":255,"grid":[[1,2],[],[3]]})", w, &error))
        << error;
    EXPECT_EQ(w.tiny, -128);
    EXPECT_EQ(w.small, 65535);
    EXPECT_EQ(w.byte, 255);
    EXPECT_EQ(w.grid, (std::vector<std::vector<int>>{{1, 2}, {}, {3}}));
    // One step past the edges accepted above. In a nested list the outer index comes first:
    // grid[1][1] is the second element of the second row.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"tiny":128})", "tiny: integer 128 is out of range"},
        {R"({"tiny":-129})", "tiny: integer -129 is out of range"},
        {R"({"small":65536})", "small: integer 65536 is out of range"},
        {R"({"byte":-1})", "byte: integer is out of range"},
        {R"({"grid":[[1],[2,true]]})", "grid[1][1]: expected an integer, found a bool"},
    };
    for (const auto& [json, message] : bad) {
        Widths before;
        // A value other than the default 0 shows that the failed read neither reset nor overwrote
        // the field.
        before.tiny = 5;
        Widths after = before;
        EXPECT_FALSE(FromJson(json, after, &error)) << json;
        EXPECT_NE(error.find(message), std::string::npos) << json << " gave: " << error;
        EXPECT_EQ(after.tiny, 5) << json;
    }
}

TEST(JsonRecordRead, ATextLargerThanTheParserKeepsReadsAndSoDoTheNextOnes) {
    // The parser gives back buffers grown past its kept size; reads after that start afresh.
    const std::string big(3u << 20, 'x');
    // The second round repeats the large read after a small one and a failed one, so buffers given
    // back earlier must not disturb it.
    for (int round = 0; round < 2; ++round) {
        Text t;
        std::string error;
        ASSERT_TRUE(FromJson(ToJson(Text{big}), t, &error)) << error;
        EXPECT_EQ(t.s, big);
        ASSERT_TRUE(FromJson(R"({"s":"small"})", t, &error)) << error;
        EXPECT_EQ(t.s, "small");
        // The closing brace is missing, so a text of over three megabytes also has to fail
        // cleanly, and the next round must still read.
        EXPECT_FALSE(FromJson("{\"s\":\"" + big + "\"", t, &error));
        // Only the first 200 characters are printed, which keeps a failure report short whatever
        // the error holds.
        EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error.substr(0, 200);
    }
}

TEST(JsonRecordRead, APaddedTextIsReadInPlaceAndNoFurther) {
    // What follows a text in its buffer is never part of it, even when it would complete it.
    const std::string buffer = std::string(R"({"s":"cut"})") + std::string(json::kReadPadding, '}');
    struct Case {
        std::size_t length;
        bool reads;
    };
    // The full text is 11 bytes. At length 10 the closing brace is cut off, yet the next byte in
    // the buffer is a brace that would complete it; at length 6 the text ends just inside the
    // opened string. Both must fail although the bytes after them can be read.
    for (const Case c : {Case{11, true}, Case{10, false}, Case{6, false}}) {
        const std::string_view text(buffer.data(), c.length);
        // An in-place read needs kReadPadding readable bytes behind the text, so this is
        // established before each one.
        ASSERT_TRUE(json::PaddedWithin(text, buffer));
        Text t{"old"};
        std::string error;
        EXPECT_EQ(FromJsonInPlace(text, t, &error, nullptr, true), c.reads) << text;
        EXPECT_EQ(t.s, c.reads ? "cut" : "old") << text;
    }
    // These last 10 bytes end where the buffer ends, with no padding left behind them.
    EXPECT_FALSE(json::PaddedWithin(std::string_view(buffer).substr(buffer.size() - 10), buffer));
}

TEST(JsonRecordRead, ReportsHowManyTopLevelKeysWereFields) {
    Sample s;
    json::ReadStats stats;
    ASSERT_TRUE(FromJson(R"({"count":1,"other":2,"more":3})", s, nullptr, &stats));
    EXPECT_EQ(stats.keys, 3u);
    // Unknown keys count towards keys but not knownKeys, and they do not make the read fail.
    EXPECT_EQ(stats.knownKeys, 1u);
    ASSERT_TRUE(FromJson(R"({"nowLevel":"x"})", s, nullptr, &stats));
    // The same stats object held 1 before, so a read sets the counts and does not add to them. A
    // text without one known key still reads successfully; knownKeys is what tells a caller that
    // nothing matched.
    EXPECT_EQ(stats.knownKeys, 0u);
}

}  // namespace
}  // namespace dw
