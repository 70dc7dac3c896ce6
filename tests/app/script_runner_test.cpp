/*
 * Runs ScriptRunner on scripts held in memory and checks the exit status, the keys pressed and the
 * text written. The frame callback it hands over samples the keys, counts the frame and steps the
 * shared World, so a script's effect can be read off the counters and the two streams. TearDown
 * empties the World because its nodes would otherwise carry over into the next test.
 */
#include "app/script_runner.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/input.h"
#include "engine/world.h"

namespace dw {
namespace {

class ScriptRunnerTest : public ::testing::Test {
  protected:
    void TearDown() override { World::Get().Clear(); }

    // Each call adds to the same counters and streams. A test that runs several scripts has to
    // clear what it compares exactly.
    int Run(const std::string& script) {
        ScriptRunner runner(
            [this] {
                if (Input::GetKeyDown(Key::UpArrow)) keysSeen += "Up ";
                if (Input::GetKeyDown(Key::Z)) keysSeen += "Z ";
                ++frames;
                World::Get().Frame(1.0 / 60.0);
            },
            out);
        std::istringstream in(script);
        return runner.Run(in, err);
    }

    int frames = 0;
    std::string keysSeen;
    std::ostringstream out, err;
};

TEST_F(ScriptRunnerTest, LinesRunFramesPressKeysAndPrintPoses) {
    Node* rig = World::Get().CreateRoot("GameManager");
    rig->SetLocalPosition({1.5f, 0, -2});
    rig->CreateChild("Main Camera")->SetLocalEulerAngles({45, -90, 0});
    const int status =
        Run("# a comment\n\nwait 0.5\nkey Up\nkey Z\nprint GameManager/Main Camera\nquit\nwait 10\n");
    EXPECT_EQ(status, 0);
    // Half a second at 60 frames a second is 30 frames, and the two keys add one each. Had the
    // line after quit run, it would have added 600.
    EXPECT_EQ(frames, 32) << "30 frames of waiting, one per key, nothing after quit";
    EXPECT_EQ(keysSeen, "Up Z ");
    EXPECT_EQ(out.str(),
              "{\"path\": \"GameManager/Main Camera\", \"active\": true, \"position\": [1.5, 0, -2], "
              "\"localPosition\": [0, 0, 0], \"euler\": [45, 270, 0], \"localEuler\": [45, 270, 0], "
              "\"scale\": [1, 1, 1]}\n");
    EXPECT_TRUE(err.str().empty());
}

TEST_F(ScriptRunnerTest, ALineThatCannotRunStopsWithItsNumber) {
    const std::pair<std::string, std::string> cases[] = {
        {"wait 0.1\nfly away\n", "script line 2: unknown command 'fly'"},
        {"key Q\n", "script line 1: unknown key 'Q'"},
        {"\n# skip\nwait soon\n", "script line 3: wait needs a number of seconds, not 'soon'"},
        {"print Nowhere/Node\n", "script line 1: no node at 'Nowhere/Node'"},
        // Far past any int of frames: refused before a single frame runs.
        {"wait 1e300\n", "script line 1: wait of 1e300 seconds is longer than a day"},
    };
    for (const auto& [script, message] : cases) {
        // Without this the second case would also see the first one's message.
        err.str("");
        EXPECT_EQ(Run(script), 2) << script;
        EXPECT_EQ(err.str(), message + "\n");
    }
    // This stream isn't cleared between cases, so one check covers them all.
    EXPECT_TRUE(out.str().empty());
}

}  // namespace
}  // namespace dw
