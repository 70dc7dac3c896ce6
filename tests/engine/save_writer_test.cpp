// The save writer: what the game hands over reaches the disk whole, the newest bytes of each
// file win, a burst of saves of one file waits as one write, and failures are logged.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/save_writer.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

class SaveWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/driftwood_writer_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        Log::SetSink([this](std::string_view level, std::string_view message) {
            lines.push_back(std::string(level) + ": " + std::string(message));
        });
    }
    void TearDown() override {
        SaveWriter::Flush();
        Log::SetSink({});
        fs::remove_all(dir);
    }
    std::set<std::string> Listing() const {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            names.insert(fs::relative(entry.path(), dir).string());
        return names;
    }
    std::string Read(const std::string& name) const {
        return Files::ReadAll((dir / name).string()).value_or("<missing>");
    }

    fs::path dir;
    std::vector<std::string> lines;
};

TEST_F(SaveWriterTest, TheLastSaveOfEachFileIsWhatTheDiskHolds) {
    // A map and the player file saved in turn after every move, as a walk does, into folders that
    // do not exist yet.
    const std::string big(300 * 1024, 'm');
    for (int move = 0; move < 200; ++move) {
        std::string map = SaveWriter::TakeBuffer();
        map.assign(big).append(std::to_string(move));
        SaveWriter::Write((dir / "level_SaveData" / "Isle.text").string(), std::move(map));
        SaveWriter::Write((dir / "player_SaveData" / "playerData.text").string(),
                          "move " + std::to_string(move));
    }
    SaveWriter::Flush();
    EXPECT_EQ(SaveWriter::Pending(), 0);
    EXPECT_EQ(Read("level_SaveData/Isle.text"), big + "199");
    EXPECT_EQ(Read("player_SaveData/playerData.text"), "move 199");
    EXPECT_EQ(Listing(), (std::set<std::string>{"level_SaveData", "level_SaveData/Isle.text",
                                                "player_SaveData", "player_SaveData/playerData.text"}))
        << "no temporary file is left";
    EXPECT_TRUE(lines.empty());
}

TEST_F(SaveWriterTest, SwitchedOffItWritesNothingUntilSwitchedOnAgain) {
    SaveWriter::SetEnabled(false);
    EXPECT_FALSE(SaveWriter::Enabled());
    SaveWriter::Write((dir / "player_SaveData" / "playerData.text").string(), "dropped");
    SaveWriter::Flush();
    EXPECT_EQ(SaveWriter::Pending(), 0);
    EXPECT_TRUE(Listing().empty());
    SaveWriter::SetEnabled(true);
    SaveWriter::Write((dir / "playerData.text").string(), "kept");
    SaveWriter::Flush();
    EXPECT_EQ(Read("playerData.text"), "kept");
}

TEST_F(SaveWriterTest, ABurstOfSavesOfOneFileWaitsAsOneWrite) {
    const std::string path = (dir / "bag.text").string();
    for (int i = 0; i < 500; ++i) {
        SaveWriter::Write(path, std::string(64 * 1024, static_cast<char>('a' + i % 26)));
        // At most one write in progress and one waiting, however fast the saves come.
        ASSERT_LE(SaveWriter::Pending(), 2) << "save " << i;
    }
    SaveWriter::Flush();
    EXPECT_EQ(Read("bag.text"), std::string(64 * 1024, static_cast<char>('a' + 499 % 26)));
}

TEST_F(SaveWriterTest, SpentBuffersComeBackWithTheirCapacity) {
    std::string bytes = SaveWriter::TakeBuffer();
    bytes.assign(100000, 'x');
    SaveWriter::Write((dir / "a.text").string(), std::move(bytes));
    SaveWriter::Flush();
    const std::string again = SaveWriter::TakeBuffer();
    EXPECT_TRUE(again.empty());
    EXPECT_GE(again.capacity(), 100000u);
}

TEST_F(SaveWriterTest, AFailedWriteIsLoggedAndLeavesTheOldFile) {
    // The file's place is taken by a folder, and a folder cannot be made where a file stands.
    fs::create_directories(dir / "occupied" / "inside");
    std::ofstream(dir / "plain") << "old";
    SaveWriter::Write((dir / "occupied").string(), "new");
    SaveWriter::Write((dir / "plain" / "below.text").string(), "new");
    SaveWriter::Flush();
    EXPECT_TRUE(fs::is_directory(dir / "occupied" / "inside"));
    EXPECT_EQ(Read("plain"), "old");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("cannot write " + (dir / "occupied").string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("cannot create the save folder " + (dir / "plain").string()), std::string::npos)
        << lines[1];
}

TEST_F(SaveWriterTest, StoppingWritesWhatIsWaitingAndTheWriterStartsAgain) {
    for (int i = 0; i < 20; ++i) SaveWriter::Write((dir / ("f" + std::to_string(i))).string(), "x");
    SaveWriter::Stop();
    EXPECT_EQ(SaveWriter::Pending(), 0);
    EXPECT_EQ(Listing().size(), 20u);
    SaveWriter::Write((dir / "after").string(), "y");
    SaveWriter::Flush();
    EXPECT_EQ(Read("after"), "y");
}

}  // namespace
}  // namespace dw
