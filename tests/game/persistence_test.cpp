/*
 * Checks that game records survive being turned into JSON, wrapped in an envelope, saved to disk
 * and loaded back, and that a bad or absent file leaves the caller's record as it was. Each
 * fixture test gets a fresh temporary data folder, reloaded prefs, zeroed LocalData statics and a
 * log sink that collects lines for counting. Saves go through SaveWriter, so the disk is looked at
 * after a Flush, which Snapshot and Slurp do themselves. The two RecordJson tests need no folder
 * and pin the exact text of the records.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/envelope.h"
#include "engine/files.h"
#include "engine/json_record.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/save_writer.h"
#include "game/persistence/config.h"
#include "game/persistence/data.h"
#include "game/persistence/local_data.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

// Every file under dir with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    SaveWriter::Flush();  // what the game handed over to be saved is on disk
    // A folder that was never created counts as empty, so a test can compare against an empty map
    // without making the folder first.
    if (!fs::exists(dir)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string rel = fs::relative(entry.path(), dir).string();
        // Folders get an entry of their own, so a stray empty directory shows up in a comparison.
        // A file that cannot be read is listed with empty bytes.
        files[rel] = entry.is_regular_file() ? Files::ReadAll(entry.path().string()).value_or("") : "<dir>";
    }
    return files;
}

// The "<missing>" text keeps an absent file apart from an empty one, so a comparison with expected
// bytes fails with a readable reason.
std::string Slurp(const fs::path& path) {
    SaveWriter::Flush();
    return Files::ReadAll(path.string()).value_or("<missing>");
}

// Empty when equal; else the neighbourhood of the first difference, so that a failure on a
// 600 KB text stays readable.
std::string FirstDifference(const std::string& a, const std::string& b) {
    if (a == b) return "";
    // When one text is a prefix of the other, the loop stops at the shorter length and i is that
    // length. Both substr calls stay valid because from never exceeds i.
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    // The index is unsigned, so subtracting 60 near the start would wrap around; the window starts
    // at 0 there instead. A difference at byte 100 gives from = 40 and shows bytes 40 to 159 of
    // both texts.
    const std::size_t from = i < 60 ? 0 : i - 60;
    return "at byte " + std::to_string(i) + ": ..." + a.substr(from, 120) + "\n  vs ..." +
           b.substr(from, 120);
}

// The seed lands in x and, negated, in z, so poses made with different seeds can be told apart
// after a round trip. The parent carries a trailing slash and nowScenePos does not, which keeps
// the two strings from being swapped unnoticed.
ObjectData Pose(const std::string& path, float seed) {
    ObjectData o;
    o.position = Vec3(seed, 0.5f, -seed);
    o.rotation = Vec3(0.0f, 90.0f, 270.5f);
    o.scale = Vec3(1.0f);
    o.parent = path + "/";
    o.nowScenePos = path;
    o.isShow = true;
    o.isUpdate = true;
    return o;
}

// A map whose every cell has every saved field set, as after a long game.
LevelData FullMap(int rows, int cols) {
    LevelData level;
    level.defaultPosition = Vec3(20.0f, 0.0f, -16.0f);
    level.mapType = MapType::Totem;
    level.defaultNowX = 3;
    level.defaultNowY = 4;
    level.levelIsUnlock = true;
    for (int i = 0; i < rows; ++i) {
        RowFloors row;
        for (int j = 0; j < cols; ++j) {
            CreateFloorInfo c;
            // The formulas make neighbouring cells differ, so a cell loaded into the wrong place
            // changes the text. For i = 19, j = 15 they give style 1 + 34 % 10 = 5, a turn of 90 *
            // (285 % 4) = 90 degrees, and floor type 34 % 22 = 12.
            c.floorStyle = 1 + (i + j) % 10;
            c.floorRotate = Vec3(0.0f, 90.0f * ((i * j) % 4), 0.0f);
            c.floorType = static_cast<FloorType>((i + j) % 22);
            c.defaultFloorType = static_cast<FloorType>((i * 3 + j) % 22);
            c.isShowChild = (j % 3) != 0;
            c.articleInfo = {static_cast<ArticleType>(j % 21), i};
            // The id is unique across the map: row 19, column 15 of a map 16 wide gives 19 * 16 +
            // 15 = 319. The content is deliberately not ASCII, so multi-byte text passes through
            // the encoder and the envelope.
            c.fragmentInfo = {i * cols + j, "碎片 " + std::to_string(j), DreamFragmentType::Bread};
            c.trunkInfoLevel = "Level_" + std::to_string(i % 5);
            c.trunkInfoX = i;
            c.trunkInfoY = j;
            c.isOtherTrunk = true;
            const std::string tree = "AllLevels/Level_" + std::to_string(i % 5) + "/Floor_" +
                                     std::to_string(i) + "_" + std::to_string(j) + "/SmallTree(Clone)";
            c.centralAxisParent = Pose(tree + "/CentralAxis", 0.1f * j);
            c.trunk1Parent = Pose(tree + "/CentralAxis/Trunk", 0.2f * i);
            c.trunk2Parent = Pose(tree + "/CentralAxis/Top", 0.3f);
            // Neither 1e-7f nor -123.456f has an exact binary form, so a writer that drops digits
            // would load back a different float.
            c.trunk1EffectParent = Pose(tree + "/CentralAxis/Trunk/Effects", 1e-7f);
            c.trunk2EffectParent = Pose(tree + "/CentralAxis/Top/Effects", -123.456f);
            c.nowMapStatus = (i + j) % 7 != 0;
            row.nowRow.push_back(std::move(c));
        }
        level.allFloor.push_back(std::move(row));
    }
    return level;
}

// Isolates a test from the real data folder and from its neighbours. Prefs, LocalData, the data
// folder and the log sink are process-wide, so they are set here and the last two are put back in
// TearDown.
class PersistenceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal. Afterwards it holds the real folder name.
        char pattern[] = "/tmp/driftwood_save_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // The folder is switched before Reload, so the prefs are reloaded against the temporary
        // folder and not the previous one.
        DataFolder::Set(dir.string());
        PlayerPrefs::Reload();
        ResetLocalData();
        // The sink captures this and stores "level: message", which is why tests can look for
        // "info: " together with the text. TearDown has to remove it before the fixture goes away,
        // or a later log call would write into a dead vector.
        Log::SetSink([this](std::string_view level, std::string_view message) {
            lines.push_back(std::string(level) + ": " + std::string(message));
        });
    }
    void TearDown() override {
        Log::SetSink({});
        DataFolder::Set("");
        PlayerPrefs::Reload();
        fs::remove_all(dir);
    }
    // Statics keep their values from one test to the next. Zeroing them together with
    // PlayerPrefs::Reload() also plays the part of a restart within one process.
    static void ResetLocalData() {
        LocalData::gameInit = LocalData::gameEnd = LocalData::isGotoPlot = 0;
        LocalData::nowUseSkin = LocalData::gameCount = LocalData::gameRevokeCount = 0;
    }
    // Counts matching lines, not matches: a line holding the text twice still adds 1.
    int Count(std::string_view part) const {
        int n = 0;
        for (const auto& line : lines) n += line.find(part) != std::string::npos;
        return n;
    }

    fs::path dir;
    // Lines pile up through the whole test, so tests clear this before a phase whose messages they
    // count.
    std::vector<std::string> lines;
};

// Pins the key order and number forms of the save format. Enums are written as numbers, so
// HorizontalWaterTrunk appears as 12, and whole floats lose their decimal point, so 90.0f becomes
// 90. Reordering or renaming a field, or renumbering an enum, breaks this test and would change
// what existing saves mean.
TEST(RecordJson, ACellIsWrittenWithItsEighteenKeysInOrder) {
    LevelData level;
    level.defaultPosition = Vec3(12.0f, 0.0f, -3.5f);
    level.mapType = MapType::Totem;
    level.defaultNowX = 2;
    level.defaultNowY = 5;
    level.levelIsUnlock = true;
    CreateFloorInfo cell;
    cell.floorStyle = 10;
    cell.floorRotate = Vec3(0.0f, 90.0f, 0.0f);
    cell.floorType = FloorType::HorizontalWaterTrunk;
    cell.defaultFloorType = FloorType::SmallTree;
    cell.articleInfo = {ArticleType::Key, 1};
    cell.fragmentInfo = {3, "马", DreamFragmentType::Help};
    cell.trunkInfoLevel = "Level_2";
    cell.trunkInfoX = 4;
    cell.trunkInfoY = 6;
    cell.isOtherTrunk = true;
    cell.centralAxisParent = Pose("Levels/Level_2/Floor/Tree/CentralAxis", 0.5f);
    cell.nowMapStatus = false;
    level.allFloor.push_back(RowFloors{{cell}});

    // Text of a pose nobody filled in, used for the four poses the cell leaves alone. Its scale is
    // 1, not 0. The cell's isShowChild is also left alone, and its default is written as true.
    const std::string empty =
        R"({"position":{"x":0,"y":0,"z":0},"rotation":{"x":0,"y":0,"z":0},"scale":{"x":1,"y":1,"z":1},)"
        R"("parent":"","nowScenePos":"","isShow":false,"isUpdate":false})";
    EXPECT_EQ(
        ToJson(level),
        R"({"allFloor":[{"nowRow":[{"floorStyle":10,"floorRotate":{"x":0,"y":90,"z":0},"floorType":12,)"
        R"("defaultFloorType":3,"isShowChild":true,"childObject":{"instanceID":0},)"
        R"("articleInfo":{"id":1,"quantity":1},"fragmentInfo":{"id":3,"content":"马","type":1},)"
        R"("trunkInfoLevel":"Level_2","trunkInfoX":4,"trunkInfoY":6,"isOtherTrunk":true,)"
        R"("centralAxisParent":{"position":{"x":0.5,"y":0.5,"z":-0.5},"rotation":{"x":0,"y":90,"z":270.5},)"
        R"("scale":{"x":1,"y":1,"z":1},"parent":"Levels/Level_2/Floor/Tree/CentralAxis/",)"
        R"("nowScenePos":"Levels/Level_2/Floor/Tree/CentralAxis","isShow":true,"isUpdate":true},)"
        R"("trunk1Parent":)" +
            empty + R"(,"trunk2Parent":)" + empty + R"(,"trunk1EffectParent":)" + empty +
            R"(,"trunk2EffectParent":)" + empty +
            R"(,"nowMapStatus":false}]}],"defaultPosition":{"x":12,"y":0,"z":-3.5},"mapType":1,)"
            R"("defaultNowX":2,"defaultNowY":5,"levelIsUnlock":true})");
}

TEST(RecordJson, TheOtherRecordsUseTheirFieldNamesInOrder) {
    EXPECT_EQ(ToJson(PlayerData{"Level_3", 4, 7}), R"({"nowLevel":"Level_3","nowX":4,"nowY":7})");
    SkinData skins;
    // A null model is still written, as an object with instanceID 0, so the key is present whether
    // or not there is a model.
    skins.skinInfos.push_back({2, true, true, nullptr, 5});
    EXPECT_EQ(
        ToJson(skins),
        R"({"skinInfos":[{"id":2,"isUnlock":true,"isUse":true,"model":{"instanceID":0},"imageIndex":5}]})");
    BagData bag;
    // The leading ArticleType and the trailing 8 end up as separate keys, id and imageIndex, which
    // happen to hold the same number here because Bed is 8.
    bag.bagContents.push_back(
        {ArticleType::Bed, "床", "A bed", 1, BagItemType::DesignDrawing, 0, {{ArticleType::OakWood, 3}}, 8});
    bag.helpFragmentContent.isComplete = true;
    bag.helpFragmentContent.list.push_back({1, "text", DreamFragmentType::Help});
    bag.furnitureContents.push_back({ArticleType::Lamp, "Lamp", false});
    EXPECT_EQ(
        ToJson(bag),
        R"({"bagContents":[{"id":8,"itemName":"床","description":"A bed","held":1,"itemType":2,"uiIndex":0,)"
        R"("materials":[{"id":2,"quantity":3}],"imageIndex":8}],)"
        R"("horseFragmentContent":{"isComplete":false,"list":[]},)"
        R"("helpFragmentContent":{"isComplete":true,"list":[{"id":1,"content":"text","type":1}]},)"
        R"("breadFragmentContent":{"isComplete":false,"list":[]},)"
        R"("furnitureContents":[{"id":17,"itemName":"Lamp","isCreate":false}]})");
}

TEST_F(PersistenceTest, PathsFollowTheDataFolder) {
    EXPECT_EQ(Data::bagDataPath(), dir.string() + "/bag_SaveData");
    EXPECT_EQ(Data::bagDataTotalPath(), dir.string() + "/bag_SaveData/bagData.text");
    // No path is cached: moving the data folder takes effect with the next call, which is what
    // lets the fixture redirect saves.
    DataFolder::Set((dir / "moved").string());
    EXPECT_EQ(Data::playerDataPath(), dir.string() + "/moved/player_SaveData");
    EXPECT_EQ(Data::levelDataPath(), dir.string() + "/moved/level_SaveData");
    EXPECT_EQ(Data::skinDataPath(), dir.string() + "/moved/skin_SaveData");
}

// One save and one load of each of the four record kinds. The map has 20 * 16 = 320 filled cells,
// so the path is also exercised with a large text.
TEST_F(PersistenceTest, EachKindIsSavedToItsFileAndLoadsBack) {
    PlayerData player{"Level_5", 2, 9};
    BagData bag;
    bag.bagContents.push_back({ArticleType::Key, "钥匙", "opens a box", 2, BagItemType::Key, 1, {}, 1});
    bag.breadFragmentContent.list.push_back({4, "bread", DreamFragmentType::Bread});
    SkinData skins;
    skins.skinInfos = {{0, true, false, nullptr, 0}, {1, true, true, nullptr, 1}};
    const LevelData level = FullMap(20, 16);

    Config::SavePlayerData(player);
    Config::SaveBagData(bag);
    Config::SaveSkinData(skins);
    Config::SaveLevelData(level, "Level_5");
    // The success lines are already there before Snapshot flushes, so they are logged by the save
    // call and do not wait for the test's Flush.
    EXPECT_EQ(Count("info: 存档成功"), 4);
    EXPECT_EQ(lines.size(), 4u);

    const auto files = Snapshot(dir);
    // Listed in sorted order, because the names are read out of a std::map. Folders count as
    // entries, hence eight names for four files.
    const std::vector<std::string> expectedNames = {"bag_SaveData",    "bag_SaveData/bagData.text",
                                                    "level_SaveData",  "level_SaveData/Level_5.text",
                                                    "player_SaveData", "player_SaveData/playerData.text",
                                                    "skin_SaveData",   "skin_SaveData/skinData.text"};
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) names.push_back(name);
    EXPECT_EQ(names, expectedNames);
    EXPECT_EQ(files.at("player_SaveData/playerData.text"), WrapEnvelope(ToJson(player)));
    EXPECT_EQ(FirstDifference(files.at("level_SaveData/Level_5.text"), WrapEnvelope(ToJson(level))), "");

    lines.clear();
    PlayerData playerBack;
    BagData bagBack;
    SkinData skinsBack;
    LevelData levelBack;
    // The load functions fill the record they are given and return a reference to that same
    // object; comparing addresses proves no copy is handed back.
    EXPECT_EQ(&Config::LoadPlayerData(playerBack), &playerBack);
    EXPECT_EQ(&Config::LoadBagData(bagBack), &bagBack);
    EXPECT_EQ(&Config::LoadSkinData(skinsBack), &skinsBack);
    EXPECT_EQ(&Config::LoadLevelData(levelBack, "Level_5"), &levelBack);
    EXPECT_EQ(Count("info: 读档成功"), 4);
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(ToJson(playerBack), ToJson(player));
    EXPECT_EQ(ToJson(bagBack), ToJson(bag));
    EXPECT_EQ(ToJson(skinsBack), ToJson(skins));
    EXPECT_EQ(FirstDifference(ToJson(levelBack), ToJson(level)), "");
    // Compared with exact equality and not a tolerance: the decimal text must be precise enough to
    // restore the same float.
    EXPECT_EQ(levelBack.allFloor.at(19).nowRow.at(15).trunk2EffectParent.position.x, -123.456f);
}

// Having no save is the normal state on a first start, so it must not log anything, change the
// record the game shipped with, or create folders as a side effect.
TEST_F(PersistenceTest, LoadingWithoutASaveKeepsTheAuthoredRecordSilently) {
    PlayerData player{"Level_1", 1, 2};
    LevelData level = FullMap(1, 2);
    BagData bag;
    bag.furnitureContents.push_back({ArticleType::Chair, "Chair", false});
    SkinData skins;
    skins.skinInfos.push_back({7, true, true, nullptr, 3});
    Config::LoadPlayerData(player);
    Config::LoadLevelData(level, "Level_1");
    Config::LoadBagData(bag);
    Config::LoadSkinData(skins);
    EXPECT_EQ(ToJson(player), ToJson(PlayerData{"Level_1", 1, 2}));
    EXPECT_EQ(FirstDifference(ToJson(level), ToJson(FullMap(1, 2))), "");
    EXPECT_EQ(bag.furnitureContents.size(), 1u);
    EXPECT_EQ(skins.skinInfos.at(0).id, 7);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(Snapshot(dir).empty());  // no save folder was made by loading
}

TEST_F(PersistenceTest, AFileMissingFieldsOverwritesOnlyThoseItHolds) {
    Files::CreateDirectories(Data::playerDataPath());
    // The file holds nowX and an unknown key. The first replaces 2-field neighbours' sibling value
    // 1 with 8 while nowLevel and nowY stay, and the unknown key is skipped even though its value
    // is a list.
    Files::WriteAtomic(Data::playerDataPath() + "/playerData.text",
                       WrapEnvelope(R"({"nowX":8,"extra":[1]})"));
    PlayerData player{"Level_1", 1, 2};
    Config::LoadPlayerData(player);
    EXPECT_EQ(ToJson(player), ToJson(PlayerData{"Level_1", 8, 2}));
    EXPECT_EQ(Count("读档成功"), 1);

    // A list in the file replaces the record's list outright.
    SkinData skins;
    skins.skinInfos = {
        {0, true, true, nullptr, 0}, {1, false, false, nullptr, 1}, {2, false, false, nullptr, 2}};
    Files::CreateDirectories(Data::skinDataPath());
    Files::WriteAtomic(Data::skinDataPath() + "/skinData.text",
                       WrapEnvelope(R"({"skinInfos":[{"id":5,"isUse":true}]})"));
    Config::LoadSkinData(skins);
    ASSERT_EQ(skins.skinInfos.size(), 1u);
    // The new entry is built from SkinInfo defaults, not laid over the old entry at index 0. That
    // old entry had isUnlock true; the file does not mention the field, so the loaded one has
    // false.
    EXPECT_EQ(ToJson(skins.skinInfos[0]), ToJson(SkinInfo{5, false, true, nullptr, 0}));
}

TEST_F(PersistenceTest, SavingTwiceLeavesOneFileWithTheSecondRecord) {
    Config::SavePlayerData(PlayerData{"Level_1", 0, 0});
    Config::SavePlayerData(PlayerData{"Level_2", 5, 6});
    const auto files = Snapshot(dir);
    EXPECT_EQ(files.size(), 2u);  // the folder and the file: no temporary left over
    EXPECT_EQ(files.at("player_SaveData/playerData.text"),
              WrapEnvelope(R"({"nowLevel":"Level_2","nowX":5,"nowY":6})"));
}

// Runs one damaged file after another through the same steps. Whatever the damage, the record
// stays as it was, the bytes are kept under a .bad name for inspection, and a single log line
// names the file and the cause.
TEST_F(PersistenceTest, AFileThatDoesNotDecodeIsMovedAsideAndTheRecordKept) {
    const std::string good = WrapEnvelope(ToJson(PlayerData{"Level_9", 9, 9}));
    std::string wrongHeader = good;
    wrongHeader[5] = 0x00;
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    };
    // The rows go from damage in the envelope, through text that is no JSON object, to JSON that
    // does not fit the record. The last row has a valid nowLevel before the bad nowX, so it also
    // shows that a failed load applies nothing: Level_1 must survive.
    const Case cases[] = {
        {"truncated envelope", good.substr(0, good.size() - 4), "runs past the end"},
        {"empty file", "", "truncated"},
        {"wrong header", wrongHeader, "wrong envelope header"},
        {"trailing garbage", good + "xx", "trailing bytes"},
        {"text that is not JSON", WrapEnvelope("not json"), "not valid JSON"},
        {"JSON array", WrapEnvelope("[1,2,3]"), "expected an object"},
        {"JSON of another record", WrapEnvelope(ToJson(SkinData{{{1, true, true, nullptr, 0}}})),
         "none of the record"},
        {"a field of the wrong type", WrapEnvelope(R"({"nowLevel":"Level_9","nowX":"nine"})"),
         "nowX: expected an integer"},
    };
    const fs::path file = dir / "player_SaveData" / "playerData.text";
    const fs::path aside = dir / "player_SaveData" / "playerData.text.bad";
    for (const auto& c : cases) {
        lines.clear();
        Files::CreateDirectories(file.parent_path().string());
        // Clears the numbered copies left by the previous case, so that each round starts with
        // exactly one older .bad file.
        for (int k = 1; k < Files::kQuarantineKept; ++k) fs::remove(aside.string() + "." + std::to_string(k));
        Files::WriteAtomic(aside.string(), "an older bad file");
        Files::WriteAtomic(file.string(), c.bytes);
        Files::WriteAtomic((dir / "player_SaveData" / "other.text").string(), "unrelated");
        auto before = Snapshot(dir);

        PlayerData player{"Level_1", 1, 2};
        Config::LoadPlayerData(player);

        EXPECT_EQ(ToJson(player), ToJson(PlayerData{"Level_1", 1, 2})) << c.name;
        // The expected folder is derived from the one before loading: the save moves to .bad with
        // its bytes unchanged, and the older .bad moves up to .bad.1 instead of being overwritten.
        // Comparing whole snapshots also proves that other.text is untouched.
        auto expected = before;
        expected.erase("player_SaveData/playerData.text");
        expected["player_SaveData/playerData.text.bad"] = c.bytes;
        expected["player_SaveData/playerData.text.bad.1"] = "an older bad file";
        EXPECT_EQ(Snapshot(dir), expected) << c.name;
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines[0].find("save file " + file.string()), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.why), std::string::npos) << c.name << ": " << lines[0];
        EXPECT_EQ(Count("读档成功"), 0) << c.name;
    }

    // The next save starts clean and loads again.
    Config::SavePlayerData(PlayerData{"Level_4", 4, 4});
    PlayerData player;
    Config::LoadPlayerData(player);
    EXPECT_EQ(player.nowLevel, "Level_4");
}

// The limits act on loading: both oversized records are saved, then moved aside when read. They
// are not cut down to the limit, so the caller keeps the single skin or the empty bag it came
// with.
TEST_F(PersistenceTest, RecordsPastTheirLimitsAreMovedAsideWhole) {
    SkinData skins;
    skins.skinInfos.resize(65);
    Config::SaveSkinData(skins);
    BagData bag;
    bag.bagContents.resize(json::kMaxListLength + 1);
    Config::SaveBagData(bag);
    lines.clear();

    SkinData loadedSkins{{{0, true, true, nullptr, 0}}};
    Config::LoadSkinData(loadedSkins);
    EXPECT_EQ(loadedSkins.skinInfos.size(), 1u);
    BagData loadedBag;
    Config::LoadBagData(loadedBag);
    EXPECT_TRUE(loadedBag.bagContents.empty());
    ASSERT_EQ(lines.size(), 2u);
    // The order of the lines follows the order of the loads, skins first. The 64 for skins is
    // tighter than the general list limit, so 65 entries trip it although 256 would be allowed in
    // a list.
    EXPECT_NE(lines[0].find("65 skins, more than the 64 allowed"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("a list of 257 entries is longer than the 256 allowed"), std::string::npos)
        << lines[1];
    EXPECT_TRUE(fs::exists(dir / "skin_SaveData" / "skinData.text.bad"));
    EXPECT_TRUE(fs::exists(dir / "bag_SaveData" / "bagData.text.bad"));
}

TEST_F(PersistenceTest, ACorruptMapFileLeavesTheAuthoredMapAndOtherMapsAlone) {
    Config::SaveLevelData(FullMap(2, 2), "Level_1");
    Config::SaveLevelData(FullMap(3, 3), "Level_2");
    const fs::path file = dir / "level_SaveData" / "Level_1.text";
    // Slurp flushes first, so the queued save is finished before the damaged bytes are written
    // over it and cannot replace them later.
    std::string bytes = Slurp(file);
    bytes.resize(bytes.size() / 2);
    Files::WriteAtomic(file.string(), bytes);

    LevelData authored;
    authored.defaultNowX = 11;
    Config::LoadLevelData(authored, "Level_1");
    // The expected text comes from a fresh record with the same single change, which shows that no
    // part of the half file was applied.
    EXPECT_EQ(ToJson(authored), [] {
        LevelData l;
        l.defaultNowX = 11;
        return ToJson(l);
    }());
    EXPECT_EQ(Slurp(dir / "level_SaveData" / "Level_1.text.bad"), bytes);
    LevelData second;
    Config::LoadLevelData(second, "Level_2");
    EXPECT_EQ(second.allFloor.size(), 3u);
}

// These names differ by a suffix, by letter case, by a space, by non-ASCII text or by a leading
// dot. If two were folded into one file, a later save would replace an earlier one and the index
// check would fail.
TEST_F(PersistenceTest, EveryMapNameHasItsOwnFile) {
    const char* names[] = {"Level_1", "Level_10", "level_1", "Level 1", "岛_1", ".hidden"};
    for (int i = 0; i < 6; ++i) {
        LevelData level;
        level.allFloor.resize(1);
        level.allFloor[0].nowRow.resize(1);
        level.defaultNowX = i;
        Config::SaveLevelData(level, names[i]);
    }
    SaveWriter::Flush();
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(fs::exists(dir / "level_SaveData" / (std::string(names[i]) + ".text"))) << names[i];
        LevelData level;
        // Starts at -1, a value no saved map has, so a load that does nothing cannot pass for map
        // 0.
        level.defaultNowX = -1;
        Config::LoadLevelData(level, names[i]);
        EXPECT_EQ(level.defaultNowX, i) << names[i];
    }
    EXPECT_EQ(Snapshot(dir / "level_SaveData").size(), 6u);
}

TEST_F(PersistenceTest, AMapNameThatCouldLeaveTheLevelFolderIsRefused) {
    // A file one level up that a careless path would read.
    LevelData planted;
    // The planted record is the one with levelIsUnlock true. If "../escape" were followed out of
    // the level folder, the flag would turn up in the loaded record.
    planted.levelIsUnlock = true;
    Files::WriteAtomic((dir / "escape.text").string(), WrapEnvelope(ToJson(planted)));
    Files::CreateDirectories((dir / "level_SaveData").string());
    const auto before = Snapshot(dir);

    // The explicit length 8 keeps the zero byte and the "_1" after it; built from the literal
    // alone, the string would end at "Level". "a..b" is refused too, although its dots are not a
    // path step of their own.
    const std::string names[] = {
        "", "../escape", "..", "a/b", "a\\b", "/tmp/x", std::string("Level\0_1", 8), "a..b"};
    for (const auto& name : names) {
        lines.clear();
        LevelData level;
        Config::SaveLevelData(level, name);
        Config::LoadLevelData(level, name);
        EXPECT_FALSE(level.levelIsUnlock);
        EXPECT_EQ(Count("refusing to save map"), 1) << name;
        EXPECT_EQ(Count("refusing to load map"), 1) << name;
        EXPECT_EQ(Count("存档成功") + Count("读档成功"), 0);
    }
    EXPECT_EQ(Snapshot(dir), before);
}

TEST_F(PersistenceTest, OnAFirstStartEveryFlagIsZero) {
    // Set to 9 beforehand, so a getter that leaves its static alone when the key is absent would
    // be noticed. GetGameCount covers both counters, so five calls clear six values.
    LocalData::gameInit = LocalData::gameEnd = LocalData::isGotoPlot = 9;
    LocalData::nowUseSkin = LocalData::gameCount = LocalData::gameRevokeCount = 9;
    LocalData::GetGameIsInit();
    LocalData::GetGameIsEnd();
    LocalData::GetIsGotoPlot();
    LocalData::GetNowUseSkin();
    LocalData::GetGameCount();
    EXPECT_EQ(LocalData::gameInit + LocalData::gameEnd + LocalData::isGotoPlot + LocalData::nowUseSkin +
                  LocalData::gameCount + LocalData::gameRevokeCount,
              0);
    // Reading absent flags must not write their defaults back.
    EXPECT_FALSE(fs::exists(dir / "prefs.json"));
}

TEST_F(PersistenceTest, FlagsReadBackAfterARestart) {
    LocalData::SetGameIsInit();
    LocalData::SetGameIsEnd();
    LocalData::SetIsGotoPlot(2);
    LocalData::SetNowUseSkin(3);
    LocalData::SetGameCount(4);
    LocalData::SetGameRevokeCount(14);
    // Keys come out in alphabetical order, not in the order they were set. The two setters without
    // an argument store 1.
    EXPECT_EQ(Slurp(dir / "prefs.json"),
              R"({"GameCount":4,"GameEnd":1,"GameInit":1,"GameRevokeCount":14,"GotoPlot":2,"NowUseSkin":3})");

    // Both steps are needed to imitate a restart: Reload drops what the prefs hold in memory, and
    // the reset wipes the statics, so later values can come from the file alone.
    PlayerPrefs::Reload();
    ResetLocalData();
    LocalData::GetGameIsInit();
    LocalData::GetGameIsEnd();
    LocalData::GetIsGotoPlot();
    LocalData::GetNowUseSkin();
    // None of the above loads the undo counter.
    EXPECT_EQ(LocalData::gameRevokeCount, 0);
    EXPECT_EQ(LocalData::gameCount, 0);
    LocalData::GetGameCount();
    EXPECT_EQ(LocalData::gameInit, 1);
    EXPECT_EQ(LocalData::gameEnd, 1);
    EXPECT_EQ(LocalData::isGotoPlot, 2);
    EXPECT_EQ(LocalData::nowUseSkin, 3);
    EXPECT_EQ(LocalData::gameCount, 4);
    EXPECT_EQ(LocalData::gameRevokeCount, 14);
}

TEST_F(PersistenceTest, SettingACounterToTheSameValueStillWritesIt) {
    LocalData::SetGameRevokeCount(0);
    // With the file gone, its return proves that the next call wrote it, even though the counter
    // did not change.
    fs::remove(dir / "prefs.json");
    LocalData::SetGameRevokeCount(LocalData::gameRevokeCount);
    EXPECT_EQ(Slurp(dir / "prefs.json"), R"({"GameRevokeCount":0})");
    LocalData::SetGameCount(0);
    EXPECT_EQ(Slurp(dir / "prefs.json"), R"({"GameCount":0,"GameRevokeCount":0})");
}

}  // namespace
}  // namespace dw
