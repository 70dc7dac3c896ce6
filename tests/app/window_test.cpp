// The game in a real window under Xvfb: a script takes screenshots, and the pictures must show
// the islands and change when the player acts. Also the engine-side hooks the renderer draws
// (the fog texture and particle bursts), which headless runs must see the same way.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/fog_texture.h"
#include "engine/frame_clock.h"
#include "engine/particles.h"
#include "engine/world.h"
#include "engine/program_cache_file.h"

#include "window_support.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using namespace window_support;

class WindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ready_ = xvfb_.Start(); }
    static void TearDownTestSuite() { xvfb_.Stop(); }

    void SetUp() override {
        if (FindOnPath("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(ready_) << "Xvfb did not start on display :" << xvfb_.display();
        dir_ = fs::temp_directory_path() / ("dw_window_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!dir_.empty() && !HasFailure()) fs::remove_all(dir_);
    }

    // Plays the script in the window on the test island; returns the exit status.
    // The data folder is the run's own unless dataName names one that runs share.
    int Play(const std::string& name, const std::string& script,
             const std::string& levels = DRIFTWOOD_FIXTURES "/window", const std::string& environment = "",
             const std::string& dataName = "") {
        const fs::path file = dir_ / (name + ".txt");
        std::ofstream(file) << script;
        const fs::path data = dir_ / ("data_" + (dataName.empty() ? name : dataName));
        // The system's GL driver, D-Bus and fontconfig keep allocations to the end of the
        // process; leak checks of the game itself run in the headless runner tests.
        const std::string command =
            environment + " ASAN_OPTIONS=detect_leaks=0 DISPLAY=:" + std::to_string(xvfb_.display()) + " '" +
            DRIFTWOOD_BINARY + "' --scene Main --fixed-step --seed 7 --levels '" + levels + "' --data '" +
            data.string() + "' --script '" + file.string() + "' >'" + (dir_ / (name + ".log")).string() +
            "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Shot(const std::string& name) const { return (dir_ / (name + ".png")).string(); }
    std::string Log(const std::string& name) const {
        std::stringstream text;
        text << std::ifstream(dir_ / (name + ".log")).rdbuf();
        return text.str();
    }

    static inline Xvfb xvfb_;
    static inline bool ready_ = false;
    fs::path dir_;
};

TEST_F(WindowTest, TheIslandIsDrawnAndAStepChangesThePicture) {
    // The same frames twice: once with a step Right (it pushes the tree beside the player),
    // once standing still for as many frames (a key press lasts one frame).
    ASSERT_EQ(Play("step", "wait 0.2\nscreenshot " + Shot("before") + "\nkey Right\nwait 1.2\nscreenshot " +
                               Shot("after") + "\n"),
              0);
    ASSERT_EQ(Play("still", "wait 0.2\nscreenshot " + Shot("before_still") + "\nwait 1.2167\nscreenshot " +
                                Shot("after_still") + "\n"),
              0);
    Picture before, after, beforeStill, afterStill;
    ASSERT_TRUE(before.Load(Shot("before")));
    ASSERT_TRUE(after.Load(Shot("after")));
    ASSERT_TRUE(beforeStill.Load(Shot("before_still")));
    ASSERT_TRUE(afterStill.Load(Shot("after_still")));
    EXPECT_EQ(before.width, 1280);
    EXPECT_EQ(before.height, 720);

    // The world, not one flat colour: water around a grassy island, and much more.
    const double water = before.Share([](int r, int g, int b) { return b > r + 50 && b > g + 10; });
    const double grass = before.Share([](int r, int g, int b) { return g > r + 30 && g > b + 30; });
    EXPECT_GT(water, 0.25) << "water blue";
    EXPECT_GT(grass, 0.08) << "grass green";
    EXPECT_GT(before.DistinctColours(), 40u);

    // With a fixed frame step the run repeats itself: without the step nothing would change.
    EXPECT_LT(ChangedShare(before, beforeStill), 0.001);
    const double stepChange = ChangedShare(after, afterStill);
    EXPECT_GT(stepChange, 0.003) << "the step left the picture as it was";
}

TEST_F(WindowTest, OnAnOpenGlEsContextThePictureIsTheDesktopOne) {
    // The phone's context: the same island, the same light and water, within rounding.
    const std::string script = "wait 0.2\nkey Right\nwait 1.2\nscreenshot ";
    ASSERT_EQ(Play("desktop", script + Shot("desktop") + "\n"), 0);
    ASSERT_EQ(Play("es", script + Shot("es") + "\n", DRIFTWOOD_FIXTURES "/window", "DRIFTWOOD_GL=es"), 0)
        << Log("es");
    EXPECT_NE(Log("es").find("OpenGL: OpenGL ES 3"), std::string::npos) << Log("es");
    EXPECT_EQ(Log("es").find("[error]"), std::string::npos) << Log("es");
    Picture desktop, es;
    ASSERT_TRUE(desktop.Load(Shot("desktop")));
    ASSERT_TRUE(es.Load(Shot("es")));
    ASSERT_EQ(es.width, 1280);
    ASSERT_EQ(es.height, 720);
    const double water = es.Share([](int r, int g, int b) { return b > r + 50 && b > g + 10; });
    const double grass = es.Share([](int r, int g, int b) { return g > r + 30 && g > b + 30; });
    EXPECT_GT(water, 0.25) << "water blue";
    EXPECT_GT(grass, 0.08) << "grass green";
    EXPECT_LT(ChangedShare(desktop, es), 0.02) << "the ES picture differs from the desktop one";
}

TEST_F(WindowTest, TheOverviewShowsSeaAndCloudNotAVoid) {
    // The garden from a new game: two steps Left and two Down reach Meadow's teleport pad, whose
    // overview zooms out over every island, cleared or not.
    ASSERT_EQ(
        Play("overview",
             "wait 0.5\nkey A\nwait 0.4\nkey A\nwait 0.4\nkey S\nwait 0.4\nkey S\nwait 2.5\nscreenshot " +
                 Shot("overview") + "\n",
             DRIFTWOOD_FIXTURES "/garden"),
        0);
    Picture shot;
    ASSERT_TRUE(shot.Load(Shot("overview")));
    // Neither the clear colour (the camera's background) nor one flat colour (fog drawn as a
    // plain sheet) covers a large part of the picture.
    const double clear = shot.Share([](int r, int g, int b) {
        return std::abs(r - 84) <= 3 && std::abs(g - 158) <= 3 && std::abs(b - 199) <= 3;
    });
    EXPECT_LT(clear, 0.02) << "the clear colour shows";
    EXPECT_LT(shot.LargestColourShare(), 0.05) << "a flat sheet of one colour";
    // Sea and cloud both show: blue water round the cleared islands, pale cloud beyond.
    EXPECT_GT(shot.Share([](int r, int g, int b) { return b > r + 50 && b > g + 10; }), 0.03) << "sea";
    EXPECT_GT(shot.Share([](int r, int g, int b) { return r > 170 && g > 180 && b > 190; }), 0.3) << "cloud";
}

TEST_F(WindowTest, AFloatingLogMovesWhileTheLandStaysStill) {
    // A step Right fells the tree into the pool; two pictures a second apart, long after the
    // fall has settled.
    ASSERT_EQ(Play("float",
                   "wait 0.3\nkey Right\nwait 2.5\nscreenshot " + Shot("a") + "\nwait 1\nscreenshot " +
                       Shot("b") + "\n",
                   DRIFTWOOD_FIXTURES "/pond"),
              0);
    Picture a, b;
    ASSERT_TRUE(a.Load(Shot("a")));
    ASSERT_TRUE(b.Load(Shot("b")));
    auto bark = [](int r, int g, int bl) { return r > g + 15 && g > bl + 10 && r - bl > 50 && r < 200; };
    auto grass = [](int r, int g, int bl) { return g > r + 30 && g > bl + 30; };
    // Where the pictures differ among pixels that show bark or grass in the first one, in the
    // middle of the view (the display's wooden buttons stay out of it).
    size_t barkPixels = 0, barkMoved = 0, grassPixels = 0, grassMoved = 0;
    for (size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        const int x = static_cast<int>(i / 3) % a.width, y = static_cast<int>(i / 3) / a.width;
        if (x < 320 || x > 960 || y < 150 || y > 520) continue;
        const int r = a.rgb[i], g = a.rgb[i + 1], bl = a.rgb[i + 2];
        const int d = std::abs(r - b.rgb[i]) + std::abs(g - b.rgb[i + 1]) + std::abs(bl - b.rgb[i + 2]);
        if (bark(r, g, bl)) {
            ++barkPixels;
            barkMoved += d > 24;
        } else if (grass(r, g, bl)) {
            ++grassPixels;
            grassMoved += d > 24;
        }
    }
    ASSERT_GT(barkPixels, 500u) << "no log in view";
    ASSERT_GT(grassPixels, 30000u);
    EXPECT_GT(static_cast<double>(barkMoved) / barkPixels, 0.02) << "the floating log stands still";
    EXPECT_LT(static_cast<double>(grassMoved) / grassPixels, 0.002) << "the land moves";
}

TEST_F(WindowTest, ShadersCompiledOnceAreTakenFromTheDataFolderAfterwards) {
    // No move, so that every run starts from the same new game in the shared folder.
    const std::string script = "wait 0.5\nscreenshot ";
    const fs::path cache = dir_ / "data_shared" / "programs.cache";
    auto run = [&](const std::string& name) {
        EXPECT_EQ(Play(name, script + Shot(name) + "\n", DRIFTWOOD_FIXTURES "/window", "", "shared"), 0)
            << Log(name);
        EXPECT_EQ(Log(name).find("[error]"), std::string::npos) << Log(name);
        Picture shot;
        EXPECT_TRUE(shot.Load(Shot(name))) << name;
        return shot;
    };
    auto cached = [&] {
        std::ifstream in(cache, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return ParseProgramCache(bytes);
    };

    const Picture first = run("first");
    EXPECT_GT(first.Share([](int r, int g, int b) { return b > r + 50 && b > g + 10; }), 0.25)
        << "water blue";
    EXPECT_NE(Log("first").find("shaders: 0 programs from the cache"), std::string::npos) << Log("first");
    const auto written = cached();
    ASSERT_TRUE(written) << "no readable cache after the first start";
    ASSERT_GE(written->size(), 8u);

    const Picture second = run("second");
    EXPECT_NE(Log("second").find("programs from the cache, 0 compiled"), std::string::npos) << Log("second");
    EXPECT_LT(ChangedShare(first, second), 0.001) << "programs from the cache draw another picture";

    // Bytes the driver will not take, under the right keys and checksums: compiled again.
    std::vector<CachedProgram> refused = *written;
    for (CachedProgram& p : refused) p.binary = std::string(p.binary.size(), '\x5a');
    std::ofstream(cache, std::ios::binary | std::ios::trunc) << EncodeProgramCache(refused);
    const Picture third = run("refused");
    EXPECT_NE(Log("refused").find("shaders: 0 programs from the cache"), std::string::npos) << Log("refused");
    EXPECT_LT(ChangedShare(first, third), 0.001);

    // A damaged file: a warning, the shaders compiled, and a good file written over it.
    std::ofstream(cache, std::ios::binary | std::ios::trunc) << "DWPROG01 and then nonsense";
    const Picture fourth = run("damaged");
    EXPECT_NE(Log("damaged").find("the program cache is not usable"), std::string::npos) << Log("damaged");
    EXPECT_LT(ChangedShare(first, fourth), 0.001);
    const auto rewritten = cached();
    ASSERT_TRUE(rewritten) << "the damaged cache was not written over";
    EXPECT_EQ(rewritten->size(), written->size());
}

TEST_F(WindowTest, AScriptLineThatCannotRunFailsTheWindowRun) {
    EXPECT_EQ(Play("bad", "screenshot\n"), 2);
    EXPECT_EQ(Play("unwritable", "screenshot /nonexistent-folder/x.png\n"), 2);
}

// The renderer's hooks in the engine: headless code writes and reads them the same way.
TEST(RendererHooksTest, FogPixelsAreStoredAndUploadedOnlyOnApply) {
    FogTexture* fog = FogTexture::Get();
    fog->Clear();
    EXPECT_FALSE(fog->visible());
    fog->Resize(8, 4, Color(0, 0, 0, 1));
    fog->SetWorldRect({-2, -1}, {6, 3});
    fog->SetPixel(3, 2, Color(1, 1, 1, 0));
    fog->SetPixel(9, 9, Color(1, 0, 0, 1));  // outside: ignored
    EXPECT_FALSE(fog->visible()) << "nothing is shown before the first Apply";
    fog->Apply();
    EXPECT_TRUE(fog->visible());
    EXPECT_EQ(fog->version(), 1u);
    EXPECT_EQ(fog->GetPixel(3, 2), Color(1, 1, 1, 0));
    EXPECT_EQ(fog->GetPixel(0, 0), Color(0, 0, 0, 1));
    EXPECT_EQ(fog->GetPixel(9, 9), Color(0.0f));
    // Row-major RGBA from row 0, as the texture is uploaded.
    EXPECT_EQ(fog->pixels()[(2 * 8 + 3) * 4 + 3], 0);
    EXPECT_EQ(fog->pixels()[3], 255);
    EXPECT_EQ(fog->worldMax(), Vec2(6, 3));
    fog->Clear();
}

TEST(RendererHooksTest, ABurstRisesFadesAndIsGoneAfterItsLifetime) {
    World& world = World::Get();
    world.Clear();
    Node* node = world.CreateRoot("Splash");
    node->SetLocalPosition({2, 0.25f, 3});
    auto* ps = node->AddComponent<ParticleSystem>();
    ps->burstCount = 20;
    ps->lifetime = 0.5f;
    ps->speed = 2.0f;
    ps->destroyWhenDone = true;
    world.Frame(Time::kFixedFrame);  // starts: the burst is thrown
    ASSERT_EQ(ps->particleCount(), 20);
    float highest = 0;
    for (const Particle& p : ps->particles()) highest = std::max(highest, p.position.y);
    EXPECT_GT(highest, 0.25f) << "a burst goes up from its node";
    for (int i = 0; i < 10; ++i) world.Frame(Time::kFixedFrame);
    for (const Particle& p : ps->particles()) EXPECT_LT(ParticleSystem::ColorAt(p).w, 1.0f);
    for (int i = 0; i < 30; ++i) world.Frame(Time::kFixedFrame);
    EXPECT_EQ(world.FindByName("Splash"), nullptr) << "a finished burst removes its node";
    world.Clear();
}

}  // namespace
}  // namespace dw
