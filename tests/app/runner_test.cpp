// The headless runner as other tests and tools drive it: the binary, its flags and its output.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/save_writer.h"
#include "game/persistence/config.h"
#include "game/persistence/local_data.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

// What one finished run of the game left behind. A status of -1 means no exit code was obtained.
struct RunResult {
    int status = -1;
    std::vector<std::string> lines;  // standard output
    std::string errors;              // standard error
};

// Gives each test its own temporary directory and starts the real binary in it as a separate
// process. The test process and the game share nothing but files, so state passes between them
// through the data folder.
class RunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/driftwood-runner-XXXXXX";
        work = mkdtemp(pattern);
        // The folder is only named here, not created, so a first run finds no saves unless the
        // test writes some beforehand.
        data = work + "/data";
    }
    void TearDown() override {
        // The data folder is static state that outlives the fixture, so it is reset before the
        // directory it points into is removed.
        DataFolder::Set("");
        fs::remove_all(work);
    }

    // Runs one script to its end and collects the exit code and both output streams. The script
    // and output files are overwritten by every call, but the data folder is kept, so a second
    // call within a test acts as a restart on the first one's saves.
    RunResult Play(const std::string& script, const std::string& levels = DRIFTWOOD_FIXTURES "/two_isles",
                   const std::string& launcher = "") {
        const std::string scriptPath = work + "/script.txt";
        // The temporary stream closes at the end of this statement, so the script is fully written
        // before the game opens it.
        std::ofstream(scriptPath) << script;
        const std::string out = work + "/out.txt", err = work + "/err.txt";
        // The quotes keep paths with spaces in one piece. The launcher stays unquoted because it
        // may be several words, such as a timeout command with its arguments.
        const std::string command = launcher + " '" + DRIFTWOOD_BINARY +
                                    "' --headless --scene Main --seed 7 --levels '" + levels + "' --data '" +
                                    data + "' --script '" + scriptPath + "' >'" + out + "' 2>'" + err + "'";
        RunResult run;
        // Blocks until the command has ended, so the output files are complete when read below.
        // The result is a wait status, from which the exit code must still be extracted.
        const int raw = std::system(command.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream o(out);
        for (std::string line; std::getline(o, line);) run.lines.push_back(line);
        std::stringstream e;
        // An empty error file inserts nothing and sets the stream's fail bit; str() still returns
        // an empty text.
        e << std::ifstream(err).rdbuf();
        run.errors = e.str();
        return run;
    }

    std::string work, data;
};

TEST_F(RunnerTest, DumpShowsTheMapsAsAuthoredAndThePlayerOnItsCell) {
    // The comment line prints nothing and the dump after quit must not run, so two dumps and one
    // print make exactly three lines.
    RunResult run = Play("# both maps\ndump\ndump Reef\nprint Player\nquit\ndump\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 3u) << "nothing but the asked-for lines on standard output";
    // Compared as a whole, so key order and spacing are part of the format. Nothing has moved yet,
    // hence rows equal to defaults and an undo count of 0.
    EXPECT_EQ(run.lines[0],
              "{\"map\": \"Isle\", \"unlocked\": true, "
              "\"rows\": [[1, 1, 1, 1, 0], [1, 3, 1, 1, 0], [1, 1, 10, 18, 0], [1, 1, 1, 1, 0]], "
              "\"defaults\": [[1, 1, 1, 1, 0], [1, 3, 1, 1, 0], [1, 1, 10, 18, 0], [1, 1, 1, 1, 0]], "
              "\"player\": {\"map\": \"Isle\", \"x\": 0, \"y\": 0, \"isStump\": false, \"isTrunk\": false, "
              "\"isRaft\": false, \"isHorizontalWaterTrunk\": false, \"isVerticalWaterTrunk\": false, "
              "\"isSitDown\": false}, \"playerIsMove\": true, \"undo\": 0}");
    EXPECT_NE(
        run.lines[1].find("{\"map\": \"Reef\", \"unlocked\": false, \"rows\": [[0, 1, 1, 1], [0, 1, 2, 1], "
                          "[0, 1, 21, 1], [0, 1, 1, 1]]"),
        std::string::npos)
        << run.lines[1];
    // Dumping Reef by name must not move the player, who is still reported on Isle.
    EXPECT_NE(run.lines[1].find("\"player\": {\"map\": \"Isle\""), std::string::npos);
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(run.lines[2].rfind("{\"path\": \"Player\", \"active\": true, \"position\": [0, 0.5, 0]", 0), 0u)
        << run.lines[2];
}

TEST_F(RunnerTest, F1WritesEveryMapAndF2ThePlayerAndARestartBuildsFromTheFiles) {
    RunResult first = Play("key F1\nkey F2\n");
    ASSERT_EQ(first.status, 0) << first.errors;
    EXPECT_TRUE(fs::exists(data + "/level_SaveData/Isle.text"));
    EXPECT_TRUE(fs::exists(data + "/level_SaveData/Reef.text"));
    EXPECT_TRUE(fs::exists(data + "/player_SaveData/playerData.text"));

    // Change the saved Isle and move the saved player; the next start must show both.
    DataFolder::Set(data);
    LevelData isle;
    Config::LoadLevelData(isle, "Isle");
    // Row 0, index 3 was 1 in the authored map and must come back as 2. Both the current and the
    // default type are changed, so the saved cell agrees with itself.
    isle.allFloor[0].nowRow[3].floorType = isle.allFloor[0].nowRow[3].defaultFloorType = FloorType::Obstacle;
    Config::SaveLevelData(isle, "Isle");
    Config::SavePlayerData({"Reef", 2, 1});
    // The next run is another process and sees only what is on disk, hence the flush before it
    // starts.
    SaveWriter::Flush();

    // Naming Isle keeps the first line on that map, although the saved player now stands on Reef.
    RunResult second = Play("dump Isle\ndump\n");
    ASSERT_EQ(second.status, 0) << second.errors;
    ASSERT_EQ(second.lines.size(), 2u);
    EXPECT_NE(second.lines[0].find("\"rows\": [[1, 1, 1, 2, 0]"), std::string::npos) << second.lines[0];
    EXPECT_NE(second.lines[1].find("\"player\": {\"map\": \"Reef\", \"x\": 2, \"y\": 1"), std::string::npos)
        << second.lines[1];
}

TEST_F(RunnerTest, ATerminatedRunStopsBetweenFramesWithItsSavesOnDisk) {
    // The script would wait for a day; the signal comes after a second.
    RunResult run = Play("key F1\nkey F2\nwait 86400\n", DRIFTWOOD_FIXTURES "/two_isles",
                         "timeout --preserve-status -s TERM 1");
    // 143 is 128 plus SIGTERM's number, 15. With --preserve-status, timeout passes on the game's
    // status in place of its own 124.
    EXPECT_EQ(run.status, 143) << run.errors;
    EXPECT_NE(run.errors.find("Stopped by a signal"), std::string::npos) << run.errors;
    // The bag and skin files must be there too, although the script pressed only the keys for the
    // maps and the player.
    for (const char* file :
         {"level_SaveData/Isle.text", "level_SaveData/Reef.text", "player_SaveData/playerData.text",
          "bag_SaveData/bagData.text", "skin_SaveData/skinData.text"})
        EXPECT_TRUE(fs::exists(data + "/" + file)) << file;
}

TEST_F(RunnerTest, ALineThatCannotRunExitsTwoWithItsNumber) {
    const std::array<std::pair<const char*, const char*>, 4> cases{{
        {"dump\nno-such-command 1\n", "script line 2: unknown command 'no-such-command'"},
        {"dump Atlantis\n", "script line 1: no map named 'Atlantis'"},
        {"tap Nowhere/Button\n", "script line 1: no node at 'Nowhere/Button'"},
        {"screenshot shot.png\n", "script line 1: screenshot needs the window"},
    }};
    for (const auto& [script, message] : cases) {
        RunResult run = Play(script);
        EXPECT_EQ(run.status, 2) << script;
        EXPECT_NE(run.errors.find(message), std::string::npos) << run.errors;
    }
}

TEST_F(RunnerTest, UnknownFlagsPrintTheUsageAndExitTwo) {
    // Built by hand because Play has no way to add a flag. Standard output is thrown away, so the
    // usage text must arrive on standard error.
    const std::string command =
        std::string("'") + DRIFTWOOD_BINARY + "' --headless --fly >/dev/null 2>'" + work + "/err.txt'";
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    std::stringstream e;
    e << std::ifstream(work + "/err.txt").rdbuf();
    EXPECT_NE(e.str().find("usage: driftwood"), std::string::npos);
}

TEST_F(RunnerTest, TapsAssembleAStoryAndChooseASkinThatTheFilesKeep) {
    // Every horse fragment held, and the third skin won from a box.
    DataFolder::Set(data);
    // Written before the game first starts, so it loads these files as an existing save.
    BagData bag;
    for (int id = 1; id <= 9; ++id)
        bag.horseFragmentContent.list.push_back({id, "", DreamFragmentType::Horse});
    Config::SaveBagData(bag);
    SkinData skins;
    // Skins 0 and 2 are unlocked and 0 is in use, so choosing 2 has to move the in-use mark. Skin
    // 1 stays locked for the refused tap further down.
    for (int i = 0; i < 5; ++i) skins.skinInfos.push_back({i, i == 0 || i == 2, i == 0, nullptr, i});
    Config::SaveSkinData(skins);

    const std::string screens = "MenuCanvas/HandleBtn/Viewport/Content/";
    // The waits give each screen time to open or close before the next step. The two prints supply
    // the two lines checked below: the story screen while open, then the player's model after the
    // skin screen has closed.
    RunResult run = Play("tap " + screens + "Story\nwait 1\nprint MenuCanvas/StoryList\n" +
                         "tap MenuCanvas/StoryList/Content/Pictures/HorseFragmentList/Piece9\n" +
                         "tap MenuCanvas/StoryList/Content/SynthesisBtn\n" +
                         "tap MenuCanvas/StoryList/Content/Close\nwait 1\n" + "tap " + screens +
                         "Skin\nwait 1\ntap MenuCanvas/SkinList/Content/List/Skin2/Toggle\n" +
                         "tap MenuCanvas/SkinList/Content/Close\nwait 1\nprint Player/Model\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_NE(run.lines[0].find("\"scale\": [1, 1, 1]"), std::string::npos)
        << "the screen is open: " << run.lines[0];
    EXPECT_NE(run.lines[1].find("\"localEuler\": [0, 180, 0], \"scale\": [1.2, 1.2, 1.2]"), std::string::npos)
        << run.lines[1];

    DataFolder::Set(data);
    BagData savedBag;
    Config::LoadBagData(savedBag);
    EXPECT_TRUE(savedBag.horseFragmentContent.isComplete);
    SkinData savedSkins;
    Config::LoadSkinData(savedSkins);
    ASSERT_EQ(savedSkins.skinInfos.size(), 5u);
    EXPECT_TRUE(savedSkins.skinInfos[2].isUse);
    EXPECT_FALSE(savedSkins.skinInfos[0].isUse);
    // Returns its answer through the static nowUseSkin, which is read on the next line.
    LocalData::GetNowUseSkin();
    EXPECT_EQ(LocalData::nowUseSkin, 2);
    // The static outlives this test, so it is put back for whichever test runs next in this
    // process.
    LocalData::nowUseSkin = 0;

    // A locked skin's toggle takes no tap, and the story already assembled has no button.
    RunResult locked = Play("tap " + screens + "Skin\ntap MenuCanvas/SkinList/Content/List/Skin1/Toggle\n");
    EXPECT_EQ(locked.status, 2);
    EXPECT_NE(locked.errors.find("script line 2"), std::string::npos) << locked.errors;
    RunResult assembled = Play("tap " + screens + "Story\ntap MenuCanvas/StoryList/Content/SynthesisBtn\n");
    EXPECT_EQ(assembled.status, 2);
    EXPECT_NE(assembled.errors.find("script line 2"), std::string::npos) << assembled.errors;
}

TEST_F(RunnerTest, TapsDriveTheBannerTheBoxPanelsAndTheBag) {
    const std::string levels = DRIFTWOOD_FIXTURES "/collection";
    const std::string bagButton = "MenuCanvas/HandleBtn/Viewport/Content/Bag";
    // Six lines come out, in this order: the banner after its tap, a dump while the box panel is
    // up, the reward panel, a dump after accepting, the make button, and a dump after the last
    // step.
    RunResult run = Play(
        "key D\nwait 0.2\ntap MenuCanvas/GetItems\nwait 0.5\nprint MenuCanvas/GetItems\n"
        "key D\nwait 0.5\ndump\n"
        "tap MenuCanvas/BoxTip/Unused/Open\nwait 2\nprint MenuCanvas/GetBoxItem\n"
        "tap MenuCanvas/GetBoxItem/Content/Accept\nwait 1\ndump\n"
        "tap " +
            bagButton +
            "\nwait 1\n"
            "tap MenuCanvas/BagScreen/Content/Items/List/Item12\nprint "
            "MenuCanvas/BagScreen/Content/Detail/Make\n"
            "tap MenuCanvas/BagScreen/Content/Close\nwait 1\nkey D\nwait 0.5\ndump\n",
        levels);
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 6u);
    EXPECT_NE(run.lines[0].find("\"active\": false"), std::string::npos)
        << "a tapped banner is gone: " << run.lines[0];
    EXPECT_NE(run.lines[1].find("\"playerIsMove\": false"), std::string::npos) << "the box panel holds input";
    EXPECT_NE(run.lines[2].find("\"active\": true"), std::string::npos)
        << "the reward shows: " << run.lines[2];
    EXPECT_NE(run.lines[3].find("\"playerIsMove\": true"), std::string::npos) << run.lines[3];
    // The opened box appears as 20 at index 2 of its row.
    EXPECT_NE(run.lines[3].find("[1, 1, 20, 1, 1, 1]"), std::string::npos)
        << "the box is open: " << run.lines[3];
    EXPECT_NE(run.lines[4].find("\"active\": true"), std::string::npos) << "a drawing shows its make button";
    EXPECT_NE(run.lines[5].find("\"playerIsMove\": false"), std::string::npos) << "the open box's panel";

    DataFolder::Set(data);
    BagData bag;
    Config::LoadBagData(bag);
    // Starting at -1 makes a missing key entry fail: the bag must still list the key, with 0 held.
    int keys = -1, chairs = 0, materials = 0;
    for (const ArticleInfo& e : bag.bagContents) {
        if (e.id == ArticleType::Key) keys = e.held;
        if (e.id == ArticleType::Chair) chairs = e.held;
        // Relies on the materials being consecutive in ArticleType, from OakWood to Wool
        // inclusive.
        if (e.id >= ArticleType::OakWood && e.id <= ArticleType::Wool) materials += e.held;
    }
    EXPECT_EQ(keys, 0);
    EXPECT_EQ(chairs, 1);
    // Only bounded, so any total from 6 to 54 passes and the test is not tied to one exact reward.
    EXPECT_GE(materials, 6);
    EXPECT_LE(materials, 54);
}

}  // namespace
}  // namespace dw
