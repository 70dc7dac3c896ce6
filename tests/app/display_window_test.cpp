// The game in a window of this process under our own Xvfb: a virtual game controller plugged
// in while it runs walks, undoes and resets through the runner's lines, and every button of
// the display shows its icon.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_commands.h"
#include "app/script_runner.h"
#include "dump_records.h"
#include "engine/files.h"
#include "engine/fog_texture.h"
#include "engine/frame_clock.h"
#include "engine/resources.h"
#include "engine/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "game/scenes/main_scene.h"
#include "game/scenes/player_models.h"
#include "game/screens/hud_layout.h"
#include "platform/mesh_library.h"
#include "platform/scene_renderer.h"
#include "platform/ui_renderer.h"
#include "platform/window.h"
#include "window_support.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

// The suite shares one Xvfb and one window, while each test gets an empty data folder and a
// freshly loaded Main scene. The display has to be up and DISPLAY set before the window opens.
class DisplayWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The result is kept rather than asserted here, so that SetUp can tell a missing Xvfb,
        // which skips the test, from one that did not start, which fails it.
        ready_ = xvfb_.Start();
        if (ready_) setenv("DISPLAY", (":" + std::to_string(xvfb_.display())).c_str(), 1);
    }
    static void TearDownTestSuite() { xvfb_.Stop(); }

    void SetUp() override {
        if (window_support::FindOnPath("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(ready_) << "Xvfb did not start";
        data_ = fs::temp_directory_path() / ("dw_display_" + std::to_string(getpid()));
        // A folder left by an earlier process with the same id would bring its saves into this
        // test.
        fs::remove_all(data_);
        Resources::SetRoot(DRIFTWOOD_ASSETS);
        DataFolder::Set(data_.string());
        // The levels folder, like the asset root and data folder above, is set before LoadScene so
        // that the scene is built from the fixture.
        MainSceneSettings::levelsFolder = DRIFTWOOD_FIXTURES "/window";
        RegisterMainScene();
        // Only the first test to get here opens the window; later ones find it open and go on
        // using it.
        if (!window_.isOpen()) {
            WindowSettings settings;
            settings.vsync = false;
            std::string error;
            ASSERT_TRUE(window_.Open(settings, &error)) << error;
        }
        SceneManager::LoadScene("Main");
        Frame();
    }
    // The world, the fog texture and the levels folder are shared by the whole process, so they
    // are emptied here and do not reach the next test.
    void TearDown() override {
        World::Get().Clear();
        FogTexture::Get()->Clear();
        MainSceneSettings::levelsFolder.clear();
        fs::remove_all(data_);
    }

    // Events are pumped before the world steps, so a pad button set by the script can be seen in
    // the same frame. The step is fixed, so game time per frame does not depend on the machine's
    // speed.
    void Frame() {
        window_.PumpEvents();
        World::Get().Frame(Time::kFixedFrame);
    }

    static inline window_support::Xvfb xvfb_;
    static inline bool ready_ = false;
    // One window for the whole run, left open to the end: the GL driver's libraries must stay
    // loaded for the leak checker to recognise their caches.
    static inline GameWindow& window_ = *new GameWindow;
    fs::path data_;
};

// A virtual controller with every button and axis a game controller has, so SDL maps it as
// one; the test presses its buttons and tilts its stick.
class VirtualPad {
  public:
    // The joystick is closed before its device is detached. A pad that was never attached has a
    // null handle and index -1, and both steps are skipped.
    ~VirtualPad() {
        if (joystick_) SDL_JoystickClose(joystick_);
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    }
    // Follows the convention of Run: nullopt means success, and a string is the error message.
    std::optional<std::string> Attach() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Driftwood test pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        if (index_ < 0) return std::string("cannot attach a virtual joystick: ") + SDL_GetError();
        // SDL sets a virtual device's buttons and axes through an open joystick, so the index
        // alone is not enough for the later commands.
        joystick_ = SDL_JoystickOpen(index_);
        if (!joystick_) return std::string("cannot open the virtual joystick: ") + SDL_GetError();
        return std::nullopt;
    }
    // "attach", "press BUTTON", "release BUTTON" or "stick X Y" (-32768 to 32767, y down).
    std::optional<std::string> Run(const std::string& args) {
        std::istringstream in(args);
        std::string verb;
        in >> verb;
        if (verb == "attach") return Attach();
        // Checked after "attach", the one command that works without an open joystick.
        if (!joystick_) return std::string("no pad attached");
        if (verb == "stick") {
            int x = 0, y = 0;
            if (!(in >> x >> y)) return std::string("stick needs X and Y");
            SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
            SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y));
            return std::nullopt;
        }
        // The controller's button values serve directly as the virtual joystick's button numbers,
        // because the pad was described with the full controller set.
        static const std::map<std::string, int> kButtons = {{"a", SDL_CONTROLLER_BUTTON_A},
                                                            {"y", SDL_CONTROLLER_BUTTON_Y},
                                                            {"up", SDL_CONTROLLER_BUTTON_DPAD_UP},
                                                            {"down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
                                                            {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
                                                            {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT}};
        std::string name;
        in >> name;
        auto it = kButtons.find(name);
        // An unknown button and an unknown verb end in the same message, which quotes the whole
        // line.
        if (it == kButtons.end() || (verb != "press" && verb != "release"))
            return "unknown pad line '" + args + "'";
        // The button keeps this state until another line changes it; the game gets to see it when
        // a later Frame pumps events.
        SDL_JoystickSetVirtualButton(joystick_, it->second, verb == "press" ? 1 : 0);
        return std::nullopt;
    }

  private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(DisplayWindowTest, AControllerPluggedInWhileTheGameRunsWalksUndoesAndResets) {
    // Declared before the runner, whose "pad" command holds a reference to it, so the pad is
    // destroyed after the runner.
    VirtualPad pad;
    std::ostringstream out, err;
    ScriptRunner runner([this] { Frame(); }, out);
    AddGameCommands(runner, nullptr);
    runner.AddCommand("pad", [&pad](const std::string& args) { return pad.Run(args); });
    // A tap of a button: pressed for a few frames, then let go and the step played out.
    auto tap = [](const char* button) {
        return std::string("pad press ") + button + "\nwait 0.1\npad release " + button + "\nwait 0.6\n";
    };
    // The Glade: the player starts on (3, 2), a small tree on (3, 3).
    std::istringstream script("wait 0.5\ndump\npad attach\nwait 0.3\n" + tap("down") + "dump\n" +
                              "pad stick -30000 0\nwait 0.1\npad stick 0 0\nwait 0.6\ndump\n" + tap("a") +
                              "dump\n" + tap("up") + tap("right") + "wait 1\ndump\n" + tap("y") +
                              "wait 2.5\ndump\n");
    // The first dump is taken before the pad is attached. The stick is tilted for 0.1 and centred
    // before the wait, so the tilt makes one step, from column 2 to column 1.
    ASSERT_EQ(runner.Run(script, err), 0) << err.str();

    std::vector<MapDump> dumps;
    std::istringstream lines(out.str());
    // Each output line has to be a dump; anything else fails to parse and ends the test with the
    // line shown.
    for (std::string line; std::getline(lines, line);) {
        MapDump dump;
        std::string error;
        ASSERT_TRUE(FromJson(line, dump, &error)) << error << "\n" << line;
        dumps.push_back(dump);
    }
    // The loop below indexes expected, which has six rows, by the number of dumps.
    ASSERT_EQ(dumps.size(), 6u) << out.str();
    // Here x is the row and y the column: "down" takes x from 3 to 2 and "left" takes y from 2 to
    // 1. In the push the player stays on (3, 2) while the tree cell beside it goes from 3 to 10.
    struct Expect {
        const char* after;
        int x, y;
        int tree;  // the tree cell (3, 3): 3 a standing tree, 10 its stump
    } expected[] = {{"the start", 3, 2, 3},
                    {"d-pad down", 2, 2, 3},
                    {"stick left", 2, 1, 3},
                    {"A (undo)", 2, 2, 3},
                    {"up, then right (a push)", 3, 2, 10},
                    {"Y (reset)", 3, 2, 3}};
    for (size_t i = 0; i < dumps.size(); ++i) {
        SCOPED_TRACE(expected[i].after);
        EXPECT_EQ(dumps[i].player.x, expected[i].x);
        EXPECT_EQ(dumps[i].player.y, expected[i].y);
        ASSERT_GT(dumps[i].rows.size(), 3u);
        EXPECT_EQ(dumps[i].rows[3][3], expected[i].tree);
    }
    // Dump 3 follows the undo and dump 4 follows "up, then right", so the count must have grown
    // between them.
    EXPECT_GT(dumps[4].undo, dumps[3].undo) << "the push is on the undo stack";
}

TEST_F(DisplayWindowTest, EveryDisplayButtonShowsItsIcon) {
    SceneRenderer scene;
    UiRenderer ui;
    std::string error;
    // Both renderers need the window's GL context, which SetUp has already opened.
    ASSERT_TRUE(scene.Init(&error)) << error;
    ASSERT_TRUE(ui.Init());
    for (int i = 0; i < 10; ++i) Frame();
    const int w = window_.drawableWidth(), h = window_.drawableHeight();
    // The scene is drawn first and the UI over it; the other way round the scene could cover the
    // buttons.
    scene.Draw(w, h);
    ui.Draw(w, h);
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    // Rows are packed without padding, as the index (y * w + x) * 4 below expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL returns the bottom row first. The corners' y is used below without a flip, so it has to
    // count up from the bottom too.
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

    Node* hud = World::Get().FindByName(hud_paths::kRoot);
    ASSERT_NE(hud, nullptr);
    const char* buttons[] = {"PlayerMoveHandle/Direction/Top",
                             "PlayerMoveHandle/Direction/Down",
                             "PlayerMoveHandle/Direction/Left",
                             "PlayerMoveHandle/Direction/Right",
                             "PlayerMoveHandle/Handle/Revoke",
                             "PlayerMoveHandle/Handle/Reset",
                             hud_paths::kHomeButton,
                             hud_paths::kBagButton,
                             hud_paths::kStoryButton,
                             hud_paths::kSkinButton,
                             hud_paths::kSettingsButton};
    for (const char* path : buttons) {
        SCOPED_TRACE(path);
        Node* button = hud->Find(path);
        ASSERT_NE(button, nullptr);
        Node* icon = button->Find("Face/Icon");
        ASSERT_NE(icon, nullptr);
        const Color ink = icon->GetComponent<Image>()->color;
        const auto corners = LayoutOf(*icon).ScreenCorners();
        ASSERT_TRUE(corners.has_value());
        // Pixels of the icon's own colour inside its rectangle: an icon covers part of it, a
        // missing picture (an empty rectangle or a plain panel in its place) none or all.
        int inked = 0, total = 0;
        // The limits start inside out, so the first corner sets all four. The box comes out right
        // whatever order the corners are in.
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const Vec2& c : *corners) {
            minX = std::min(minX, c.x);
            minY = std::min(minY, c.y);
            maxX = std::max(maxX, c.x);
            maxY = std::max(maxY, c.y);
        }
        // Clamping to the window keeps the pixel index inside the buffer. An icon wholly off the
        // screen gives an empty loop and a total of 0.
        const int x0 = std::max(0, static_cast<int>(minX)), y0 = std::max(0, static_cast<int>(minY));
        const int x1 = std::min(w, static_cast<int>(maxX)), y1 = std::min(h, static_cast<int>(maxY));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
                // The differences of red, green and blue are summed and alpha is left out. Against
                // white ink, a pixel of 245 in each channel differs by 30 and counts; one of 240
                // differs by 45 and does not.
                const int d = std::abs(p[0] - int(ink.x * 255)) + std::abs(p[1] - int(ink.y * 255)) +
                              std::abs(p[2] - int(ink.z * 255));
                inked += d < 40;
                ++total;
            }
        // Stops the test before the division when no pixels were looked at, and before a share is
        // judged on too few.
        ASSERT_GT(total, 100);
        // An icon of 40 by 40 pixels has 1600, so more than 160 and fewer than 1280 of them must
        // be in its colour.
        const double share = static_cast<double>(inked) / total;
        EXPECT_GT(share, 0.1) << "no icon drawn";
        EXPECT_LT(share, 0.8) << "a plain patch instead of an icon";
    }
    // Shut down while the window is still open, in the reverse order of Init.
    ui.Shutdown();
    scene.Shutdown();
}

// No part of a player model falls back to the grey stand-in cube.
TEST(PlayerMeshesTest, EveryPartTheModelsUseIsBuilt) {
    for (std::string_view name : kPlayerMeshNames) {
        SCOPED_TRACE(std::string(name));
        const MeshData mesh = BuildMesh(name);
        EXPECT_TRUE(mesh.known);
        // A box has 24 vertices with four to a face, or 36 as separate triangles, so 60 is out of
        // reach for either.
        EXPECT_GE(mesh.vertices.size(), 60u) << "a real shape, not a box";
    }
    EXPECT_GT(BuildMesh("player_glow").emissive, 0.5f) << "the lantern's light glows";
}

}  // namespace
}  // namespace dw
