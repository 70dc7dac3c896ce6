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
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/fog_texture.h"
#include "engine/frame_clock.h"
#include "engine/particles.h"
#include "engine/world.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace dw {
namespace {

namespace fs = std::filesystem;

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= all.size()) {
        const size_t end = all.find(':', start);
        const std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return "";
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    bool Load(const std::string& path) {
        int n = 0;
        unsigned char* data = stbi_load(path.c_str(), &width, &height, &n, 3);
        if (!data) return false;
        rgb.assign(data, data + static_cast<size_t>(width) * height * 3);
        stbi_image_free(data);
        return true;
    }
    // Share of pixels for which the test holds.
    template <class F>
    double Share(F test) const {
        size_t count = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            if (test(int(rgb[i]), int(rgb[i + 1]), int(rgb[i + 2]))) ++count;
        return static_cast<double>(count) / (static_cast<double>(width) * height);
    }
    size_t DistinctColours() const {
        std::set<int> seen;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            seen.insert((rgb[i] >> 4) << 8 | (rgb[i + 1] >> 4) << 4 | (rgb[i + 2] >> 4));
        return seen.size();
    }
};

// Share of pixels that differ clearly between two pictures of the same size.
double ChangedShare(const Picture& a, const Picture& b) {
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 1.0;
    size_t changed = 0;
    for (size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        const int d = std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) +
                      std::abs(a.rgb[i + 2] - b.rgb[i + 2]);
        if (d > 24) ++changed;
    }
    return static_cast<double>(changed) / (a.rgb.size() / 3);
}

class WindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const std::string xvfb = FindOnPath("Xvfb");
        if (xvfb.empty()) return;
        // Xvfb picks a free display itself and tells us which, so parallel test runs never
        // fight over one.
        int fds[2];
        if (pipe(fds) != 0) return;
        xvfbPid_ = fork();
        if (xvfbPid_ == 0) {
            close(fds[0]);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            const std::string fd = std::to_string(fds[1]);
            execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten",
                  "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return;
        display_ = std::stoi(number);
        const std::string socket = "/tmp/.X11-unix/X" + number;
        for (int i = 0; i < 200 && !fs::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ready_ = fs::exists(socket);
    }

    static void TearDownTestSuite() {
        if (xvfbPid_ > 0) {
            kill(xvfbPid_, SIGTERM);
            waitpid(xvfbPid_, nullptr, 0);
        }
        xvfbPid_ = -1;
    }

    void SetUp() override {
        if (FindOnPath("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(ready_) << "Xvfb did not start on display :" << display_;
        dir_ = fs::temp_directory_path() / ("dw_window_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!dir_.empty() && !HasFailure()) fs::remove_all(dir_);
    }

    // Plays the script in the window on the test island; returns the exit status.
    int Play(const std::string& name, const std::string& script, const std::string& environment = "") {
        const fs::path file = dir_ / (name + ".txt");
        std::ofstream(file) << script;
        const fs::path data = dir_ / ("data_" + name);
        // The system's GL driver, D-Bus and fontconfig keep allocations to the end of the
        // process; leak checks of the game itself run in the headless runner tests.
        const std::string command =
            environment + " ASAN_OPTIONS=detect_leaks=0 DISPLAY=:" + std::to_string(display_) + " '" +
            DRIFTWOOD_BINARY + "' --scene Main --fixed-step --seed 7 --levels '" + DRIFTWOOD_FIXTURES +
            "/window' --data '" + data.string() + "' --script '" + file.string() + "' >'" +
            (dir_ / (name + ".log")).string() + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Shot(const std::string& name) const { return (dir_ / (name + ".png")).string(); }
    std::string Log(const std::string& name) const {
        std::stringstream text;
        text << std::ifstream(dir_ / (name + ".log")).rdbuf();
        return text.str();
    }

    static inline int display_ = -1;
    static inline pid_t xvfbPid_ = -1;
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
    ASSERT_EQ(Play("es", script + Shot("es") + "\n", "DRIFTWOOD_GL=es"), 0) << Log("es");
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
