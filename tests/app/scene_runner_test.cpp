// The runner through the scenes around the islands: the default start, the house's buttons,
// the dump of a scene without maps, and the preference counters across real restarts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the binary as a separate process in a temporary directory that lasts for one test. Repeated
// Play calls share the data folder, so each later call is a true restart on the earlier saves.
class SceneRunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/driftwood-scenes-XXXXXX";
        work = mkdtemp(pattern);
        data = work + "/data";
    }
    void TearDown() override { fs::remove_all(work); }

    // Runs the game from its default first scene; returns standard output's lines.
    std::vector<std::string> Play(const std::string& script, int* status) {
        const std::string scriptPath = work + "/script.txt";
        std::ofstream(scriptPath) << script;
        const std::string out = work + "/out.txt";
        // No --scene is passed, which is what makes the run begin at the default scene.
        const std::string command = std::string("'") + DRIFTWOOD_BINARY + "' --headless --seed 3 --levels '" +
                                    DRIFTWOOD_FIXTURES "/two_isles' --data '" + data + "' --script '" +
                                    scriptPath + "' >'" + out + "' 2>'" + work + "/err.txt'";
        // The caller's status must be a valid pointer, since it is written on every call; it
        // becomes -1 when the command did not exit normally.
        const int raw = std::system(command.c_str());
        *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::vector<std::string> lines;
        std::ifstream o(out);
        for (std::string line; std::getline(o, line);) lines.push_back(line);
        return lines;
    }
    // Reads the raw text, so checks on it must match the file's own spacing: no blank after the
    // colon, unlike in the dumps.
    std::string Prefs() const {
        std::stringstream s;
        s << std::ifstream(data + "/prefs.json").rdbuf();
        return s.str();
    }
    std::string work, data;
};

bool Has(const std::string& line, const std::string& part) {
    return line.find(part) != std::string::npos;
}

TEST_F(SceneRunnerTest, AFirstStartGoesHomeThroughLoadingAndLaterStartsGoStraightToTheIslands) {
    int status = 0;
    // The dumps fall at 0.5 s in the loading scene, at 3 s in the house, after the skipped speech,
    // and after leaving by the exit. The single Z at the end is the one undo counted below.
    std::vector<std::string> lines = Play(
        "wait 0.5\ndump\nwait 2.5\ndump\ntap Home/MysteryMan/Canvas/Skip\nwait 0.5\ndump\n"
        "tap HomeCanvas/Exit\nwait 3\ndump\nkey Right\nwait 0.5\nkey Z\nwait 0.5\nquit\n",
        &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(Has(lines[0], "{\"scene\": \"Loading\"")) << lines[0];
    // A substring match, so further digits are accepted: 0.2249 would pass as well.
    EXPECT_TRUE(Has(lines[0], "\"loading\": 0.22")) << lines[0];
    EXPECT_TRUE(Has(lines[1], "{\"scene\": \"Home\"")) << lines[1];
    EXPECT_TRUE(Has(lines[1], "\"mysteryMan\": true")) << lines[1];
    EXPECT_TRUE(Has(lines[1], "\"speaking\": true")) << lines[1];
    EXPECT_TRUE(Has(lines[2], "\"gameInit\": 1")) << "the skipped line still ends the first speech";
    EXPECT_TRUE(Has(lines[2], "\"speaking\": false")) << lines[2];
    EXPECT_TRUE(Has(lines[2], "\"noviceBtn\": true")) << lines[2];
    EXPECT_TRUE(Has(lines[3], "{\"map\": \"Isle\"")) << "the door leads to the islands: " << lines[3];
    EXPECT_TRUE(Has(Prefs(), "\"GameRevokeCount\":1")) << Prefs();

    // The first dump, at 2.4 s, must still catch the loading scene; the second, at 2.8 s, must
    // already be on the islands. Shifting either wait can put a dump in the wrong scene.
    lines = Play("wait 2.4\ndump\nwait 0.4\ndump\nkey Right\nwait 0.5\nkey Z\nwait 0.5\nquit\n", &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(Has(lines[0], "\"gameRevokeCount\": 1"))
        << "the loading scene read the counter: " << lines[0];
    EXPECT_TRUE(Has(lines[1], "{\"map\": \"Isle\"")) << lines[1];
    // One undo from the first run plus one from this run makes 2; a counter that restarted would
    // show 1.
    EXPECT_TRUE(Has(Prefs(), "\"GameRevokeCount\":2")) << "the undo counter went on from the last run";
}

// The fixture player one step from the end: the bag holds the four drawings and their
// materials. Crafting them in the bag, going home and taking the way there plays the ending.
TEST_F(SceneRunnerTest, CraftingTheFourPiecesThenTakingTheWayFromHomePlaysTheEndingInOneRun) {
    const std::string fixture = DRIFTWOOD_FIXTURES "/ending";
    // Fills the data folder before the game starts. A failure ends the test here, as the script
    // needs that save.
    ASSERT_EQ(std::system(("python3 '" + fixture + "/make_data.py' '" + data + "' 1").c_str()), 0);
    std::ifstream in(fixture + "/craft_and_end.txt");
    std::string script;
    // The headless runner exits with 2 on a screenshot line, so those are dropped. getline strips
    // the line ends, so each is added back.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("screenshot", 0) != 0) script += line + "\n";  // window only
    int status = 0;
    const std::vector<std::string> lines = Play(script, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(Has(lines[0], "{\"scene\": \"Home\"")) << lines[0];
    // The furniture list is matched as one string, so all four pieces must appear in this order.
    EXPECT_TRUE(Has(lines[0], "\"furniture\": [\"Bed\", \"Refrigerator\", \"Chair\", \"Lamp\"]")) << lines[0];
    EXPECT_TRUE(Has(lines[0], "\"gotoPlot\": true")) << lines[0];
    EXPECT_TRUE(Has(lines[1], "{\"scene\": \"Plot\"")) << lines[1];
    EXPECT_TRUE(Has(lines[1], "\"gameEnd\": 1")) << lines[1];
    EXPECT_TRUE(Has(lines[1], "\"unlockNum\": 4")) << lines[1];
    EXPECT_TRUE(Has(lines[1], "\"floorY\": -1.6")) << lines[1];
    EXPECT_TRUE(Has(lines[1], "\"text\": \"Woke up, woke up, he woke up\", \"textAlpha\": 1.0")) << lines[1];
    // The ending must also reach the preferences file, not just the running scene's dump.
    EXPECT_TRUE(Has(Prefs(), "\"GameEnd\":1")) << Prefs();
}

}  // namespace
