// The save files keep their bytes: whatever the writer does to be fast, a record is stored exactly
// as the game's first, plain writer stored it (json_reference.h), so files written by any
// version read the same and a save of unchanged state is the same file.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/envelope.h"
#include "engine/envelope_json.h"
#include "engine/files.h"
#include "engine/json_record.h"
#include "game/board/level_data.h"
#include "game/collection/bag_data.h"
#include "game/collection/skin_data.h"
#include "game/persistence/player_data.h"
#include "json_reference.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

// Gives an empty string for equal inputs, so a test compares the result with "" and a failure
// prints a short window instead of two whole files. The window opens 60 bytes before the first
// mismatch: one at byte 200 prints bytes 140 to 259 of both. If one text is the start of the
// other, i stops at the shorter length, so from never passes the end of either and substr cannot
// throw.
std::string FirstDifference(const std::string& a, const std::string& b) {
    if (a == b) return "";
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    const std::size_t from = i < 60 ? 0 : i - 60;
    return "at byte " + std::to_string(i) + " of " + std::to_string(a.size()) + ": ..." +
           a.substr(from, 120) + "\n  expected ..." + b.substr(from, 120);
}

// The file the game writes for record, through the buffer a save would reuse.
template <class T>
std::string SaveFile(const T& record, std::string& reused, std::size_t& textBytes) {
    // Both the buffer and textBytes carry over from one call to the next, as they would between
    // real saves. The caller gets a copy, so the next save may overwrite reused.
    EncodeSaveFile(reused, record, textBytes);
    return reused;
}

// Values of the kinds a save holds, with the awkward ones well represented.
class Values {
  public:
    // A seed fixes the whole sequence of draws, so the seed printed by a failed assertion is
    // enough to build the same record again.
    explicit Values(unsigned seed) : rng_(seed) {}

    float Float() {
        // Seven of the nine draws have a case of their own; 7 and 8 both fall to the default.
        switch (Pick(9)) {
            case 0:
                return static_cast<float>(Int(-400, 400));  // whole
            case 1:
                // Division by 16 is exact in binary. The range reaches 20000 / 16 = 1250, so
                // values fall on both sides of 1024, where the writer's shortcut ends.
                return static_cast<float>(Int(-20000, 20000)) / 16.0f;  // halves to sixteenths
            case 2:
                // Most thousandths have no exact binary form: 12345 / 1000 is stored as the float
                // nearest to 12.345, and the writer must still find the right decimal text for it.
                return static_cast<float>(Int(-99999, 99999)) / 1000.0f;  // short decimals
            case 3:
                return static_cast<float>(Int(0, 40)) + 0.2261988f * static_cast<float>(Int(0, 4));
            case 4: {
                const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng_()));
                // NaN patterns are swapped for 0.25 here, which leaves the quiet NaN of case 6 as
                // the one this generator gives out. Infinities pass through.
                return std::isnan(f) ? 0.25f : f;  // any bits at all
            }
            case 5: {
                // A step or two off a sixteenth, where a shortcut would be wrong.
                float f = static_cast<float>(Int(-17000, 17000)) / 16.0f;
                // The direction is drawn again for each step, so two steps can cancel out and land
                // back on the sixteenth itself, while one or three always leave it.
                for (int n = Int(1, 3); n > 0; --n) f = std::nextafter(f, Pick(2) ? 2e9f : -2e9f);
                return f;
            }
            case 6: {
                // Minus zero has a sign that a detour through an integer would lose. 1023.9375 is
                // 16383 / 16, the last sixteenth below 1024, and 1024.0625 the first one above it.
                // 16777216 is 2^24, past which a float can no longer hold every whole number.
                const float special[] = {-0.0f,
                                         std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity(),
                                         std::numeric_limits<float>::quiet_NaN(),
                                         std::numeric_limits<float>::denorm_min(),
                                         std::numeric_limits<float>::max(),
                                         16777216.0f,
                                         -16777215.0f,
                                         1023.9375f,
                                         1024.0625f,
                                         1e-7f};
                return special[Pick(sizeof(special) / sizeof(special[0]))];
            }
            default:
                return std::uniform_real_distribution<float>(-50.0f, 50.0f)(rng_);  // tween poses
        }
    }
    Vec3 Vector() { return Vec3(Float(), Float(), Float()); }

    std::string Text() {
        // The pieces mix plain names with multi-byte UTF-8 and with characters that JSON has to
        // escape. The zero byte is built by count, because a "\0" literal would turn into an empty
        // string.
        static const std::string pieces[] = {"AllLevels",
                                             "/",
                                             "Level_3",
                                             "Floor_12_7(Clone)",
                                             "CentralAxis",
                                             "shugan1",
                                             "梦境碎片",
                                             "مرحبا",
                                             "\"",
                                             "\\",
                                             "\n",
                                             "\t",
                                             std::string(1, '\0'),
                                             "\x1f",
                                             "\x7f",
                                             "Top",
                                             "Effects"};
        std::string s;
        // A count of 0 gives an empty string, which a record must store as well.
        for (int n = Int(0, 12); n > 0; --n) s += pieces[Pick(sizeof(pieces) / sizeof(pieces[0]))];
        return s;
    }
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    // Three draws in four stay within -30 to 30; the fourth takes all 32 bits, so very large and
    // very negative numbers turn up too.
    int AnyInt() { return Pick(4) ? Int(-30, 30) : static_cast<int>(static_cast<std::uint32_t>(rng_())); }
    bool Bool() { return Pick(2) == 1; }
    // Gives 0 to n - 1. n must not be 0, since it is the divisor.
    std::size_t Pick(std::size_t n) { return static_cast<std::size_t>(rng_() % n); }

  private:
    // Every draw advances this one generator, so adding or reordering a draw changes all the later
    // values of the same seed.
    std::mt19937 rng_;
};

ObjectData RandomPose(Values& v) {
    ObjectData o;
    o.position = v.Vector();
    o.rotation = v.Vector();
    o.scale = v.Vector();
    o.parent = v.Text();
    o.nowScenePos = v.Text();
    o.isShow = v.Bool();
    o.isUpdate = v.Bool();
    return o;
}

// Fills a rows by cols map cell by cell. With rows at 0 the loops do not run and the level is
// stored with an empty floor list.
LevelData RandomLevel(Values& v, int rows, int cols) {
    LevelData level;
    level.defaultPosition = v.Vector();
    level.mapType = static_cast<MapType>(v.Int(0, 1));
    level.defaultNowX = v.AnyInt();
    level.defaultNowY = v.AnyInt();
    level.levelIsUnlock = v.Bool();
    for (int i = 0; i < rows; ++i) {
        RowFloors row;
        for (int j = 0; j < cols; ++j) {
            CreateFloorInfo c;
            c.floorStyle = v.AnyInt();
            c.floorRotate = v.Vector();
            // The bounds of these enum draws are plain numbers, so a kind numbered above 21 is not
            // tried until the bound is raised.
            c.floorType = static_cast<FloorType>(v.Int(0, 21));
            c.defaultFloorType = static_cast<FloorType>(v.Int(0, 21));
            c.isShowChild = v.Bool();
            c.articleInfo = {static_cast<ArticleType>(v.Int(0, 20)), v.AnyInt()};
            c.fragmentInfo = {v.AnyInt(), v.Text(), static_cast<DreamFragmentType>(v.Int(0, 3))};
            c.trunkInfoLevel = v.Text();
            c.trunkInfoX = v.AnyInt();
            c.trunkInfoY = v.AnyInt();
            c.isOtherTrunk = v.Bool();
            c.centralAxisParent = RandomPose(v);
            c.trunk1Parent = RandomPose(v);
            c.trunk2Parent = RandomPose(v);
            c.trunk1EffectParent = RandomPose(v);
            c.trunk2EffectParent = RandomPose(v);
            c.nowMapStatus = v.Bool();
            row.nowRow.push_back(std::move(c));
        }
        level.allFloor.push_back(std::move(row));
    }
    return level;
}

TEST(SaveBytes, RandomMapsAreStoredByteForByteAsBefore) {
    // One buffer for every save, left holding the last, longer or shorter, file: what a save
    // writes over must never show through.
    std::string reused;
    // The first save starts from an expected length of 0; each later one starts from what the save
    // before it left here.
    std::size_t textBytes = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        Values values(seed);
        const int rows = values.Int(0, 20);
        // A map without rows gets 0 columns and spends no draw on them. The largest is 20 by 16,
        // or 320 cells.
        const LevelData level = RandomLevel(values, rows, rows ? values.Int(1, 16) : 0);
        const std::string expected = reference::Json(level);
        // The bare text is compared before the wrapped file, so a failure tells whether the JSON
        // or the envelope around it went wrong.
        ASSERT_EQ(FirstDifference(ToJson(level), expected), "") << "seed " << seed;
        ASSERT_EQ(FirstDifference(SaveFile(level, reused, textBytes), WrapEnvelope(expected)), "")
            << "seed " << seed;
    }
}

TEST(SaveBytes, EveryKindOfSaveFileIsStoredAsBefore) {
    Values v(7);
    BagData bag;
    for (int i = 0; i < 30; ++i) {
        ArticleInfo item;
        item.id = static_cast<ArticleType>(v.Int(0, 20));
        item.itemName = v.Text();
        item.description = v.Text();
        item.held = v.AnyInt();
        item.materials = {{static_cast<ArticleType>(v.Int(0, 20)), v.AnyInt()}};
        bag.bagContents.push_back(item);
    }
    bag.helpFragmentContent = {true, {{v.AnyInt(), v.Text(), DreamFragmentType::Help}}};
    bag.furnitureContents = {{ArticleType::Coin, v.Text(), v.Bool()}};
    SkinData skins;
    for (int i = 0; i < 6; ++i) skins.skinInfos.push_back({i, v.Bool(), v.Bool(), nullptr, v.AnyInt()});
    const PlayerData player{v.Text(), v.AnyInt(), v.AnyInt()};
    // The buffer starts full of '#' and the expected length far above what the small player record
    // needs, so a byte left unwritten or a wrong trim shows up in the comparison. The three saves
    // then follow one another through the same buffer.
    std::string reused(100000, '#');
    std::size_t textBytes = 99999;
    EXPECT_EQ(SaveFile(bag, reused, textBytes), WrapEnvelope(reference::Json(bag)));
    EXPECT_EQ(SaveFile(skins, reused, textBytes), WrapEnvelope(reference::Json(skins)));
    EXPECT_EQ(SaveFile(player, reused, textBytes), WrapEnvelope(reference::Json(player)));
}

// Every map the game ships and every map of the test worlds, as read from its file.
std::vector<fs::path> MapFiles() {
    std::vector<fs::path> files;
    // Directory order is unspecified, so nothing may depend on which map comes first. levels.json
    // is left out because it is not read as a map.
    for (const fs::path& root : {fs::path(DRIFTWOOD_ASSETS) / "levels", fs::path(DRIFTWOOD_FIXTURES)})
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.path().extension() == ".json" && entry.path().filename() != "levels.json")
                files.push_back(entry.path());
    return files;
}

TEST(SaveBytes, EveryShippedAndFixtureMapIsStoredAsBefore) {
    const auto files = MapFiles();
    // Without this an empty list would let the loop below pass having compared nothing.
    ASSERT_GT(files.size(), 20u);
    std::string reused;
    std::size_t textBytes = 0;
    for (const auto& file : files) {
        LevelData level;
        std::string error;
        const auto text = Files::ReadAll(file.string());
        // The check of text comes first, so a file that cannot be read is never dereferenced; it
        // fails with an empty error, while a parse failure can add its message.
        ASSERT_TRUE(text && FromJson(*text, level, &error)) << file << ": " << error;
        const std::string expected = reference::Json(level);
        EXPECT_EQ(FirstDifference(SaveFile(level, reused, textBytes), WrapEnvelope(expected)), "") << file;
    }
}

TEST(SaveBytes, FloatsKeepTheirTextNearEveryShortcut) {
    // The writer has shortcuts for whole numbers and for halves to sixteenths below 1024; every
    // float at and a few steps around each of those values, and far beyond the shortcuts' range
    // on both sides, must read as before.
    auto same = [](float f) {
        // Writes the float both ways and gives an empty string when they agree, or both texts when
        // they do not.
        std::string fast, plain;
        json::AppendFloat(fast, f);
        reference::Floating(plain, f);
        return fast == plain ? std::string() : fast + " instead of " + plain;
    };
    // 17 * 1024 sixteenths is 1088, so the sweep runs 64 past the shortcut's limit at 1024 on both
    // sides of zero.
    for (int sixteenths = -17 * 1024; sixteenths <= 17 * 1024; ++sixteenths) {
        const float centre = static_cast<float>(sixteenths) / 16.0f;
        float up = centre, down = centre;
        // Step 0 tests the centre itself, and the other three test its nearest neighbours up and
        // down.
        for (int step = 0; step < 4; ++step) {
            // The bits are printed because neighbouring floats can look the same in a stream's
            // default decimals.
            ASSERT_EQ(same(up), "") << std::bit_cast<std::uint32_t>(up);
            ASSERT_EQ(same(down), "") << std::bit_cast<std::uint32_t>(down);
            up = std::nextafter(up, 1e9f);
            down = std::nextafter(down, -1e9f);
        }
    }
    std::mt19937 rng(99);
    for (int i = 0; i < 300000; ++i) {
        // NaN patterns are kept here, unlike in Values. One pattern in 256 has all its exponent
        // bits set, so about 1,170 of these draws are NaN or infinite.
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        ASSERT_EQ(same(f), "") << std::bit_cast<std::uint32_t>(f);
    }
    // Where floats stop having fractions, and where whole ones stop being written as integers.
    for (const float edge : {8388608.0f, 16777216.0f, -16777216.0f}) {
        // From 8388608, which is 2^23, neighbouring floats are 1 apart and below it 0.5; from 2^24
        // they are 2 apart. The 5000 values each way cover both spacings around each edge.
        float up = edge, down = edge;
        for (int step = 0; step < 5000; ++step) {
            ASSERT_EQ(same(up), "") << up;
            ASSERT_EQ(same(down), "") << down;
            up = std::nextafter(up, 1e30f);
            down = std::nextafter(down, -1e30f);
        }
    }
}

TEST(SaveBytes, TheLengthPrefixIsRightWhateverLengthWasExpected) {
    // The room for the length is set aside from the last save of the kind; a text whose length
    // needs more or fewer bytes is moved, never cut or padded.
    struct Case {
        std::size_t text;
        std::size_t expected;
    };
    // 127 and 128, and 16383 and 16384, lie on either side of 2^7 and 2^14, where a length stored
    // seven bits to a byte needs one more. The pairs cross those points upwards and downwards, and
    // the last one expects exactly what it gets.
    const Case cases[] = {{0, 0},         {2, 300000},  {127, 128}, {128, 127},     {128, 0},
                          {16383, 16384}, {16384, 100}, {20000, 3}, {300000, 2000}, {300000, 300000}};
    for (const auto& c : cases) {
        // The size of the record with an empty name is the least a text can have. The name makes
        // up the rest, one byte for each 'a', as that letter needs no escape: with a shortest of
        // 40, a text of 127 would take 87 letters. A case below the shortest keeps the empty name,
        // so its exact size is not asserted.
        const std::size_t shortest = reference::Json(PlayerData{"", 1, 2}).size();
        const PlayerData player{std::string(c.text > shortest ? c.text - shortest : 0, 'a'), 1, 2};
        const std::string json = reference::Json(player);
        if (c.text >= shortest) {
            ASSERT_EQ(json.size(), c.text);
        }
        // Stands for the buffer an earlier save of c.expected bytes would leave, filled with a
        // byte that shows if it leaks into the new file.
        std::string reused(c.expected + 40, '\x7f');
        std::size_t textBytes = c.expected;
        EXPECT_EQ(SaveFile(player, reused, textBytes), WrapEnvelope(json))
            << c.text << " after " << c.expected;
        // The real length must replace the guess, since the next save sets aside its room from it.
        EXPECT_EQ(textBytes, json.size());
        std::string_view back;
        std::string error;
        // Unwraps the reused buffer itself rather than the returned copy. back is a view and owns
        // no bytes, so it has to be compared before anything else writes to that buffer.
        EXPECT_TRUE(UnwrapEnvelope(reused, &back, &error)) << error;
        EXPECT_EQ(back, json);
    }
}

}  // namespace
}  // namespace dw
