// The UI as a player sees it: canvases drawn through a real GL context (an Xvfb server
// started here when one is installed), read back pixel by pixel, and the text layout of the
// three languages. Built where the tests link the desktop platform.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/fog_texture.h"
#include "engine/frame_clock.h"
#include "engine/resources.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "game/screens/guide_controller.h"
#include "platform/text.h"
#include "platform/ui_renderer.h"

// Mesa, X11 and fontconfig keep caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this hook by its unmangled name, hence the C linkage. Each "leak:" entry
    // is a pattern matched against the frames of an allocation's stack, so a leak that passes
    // through one of these libraries goes unreported.
    return "leak:libGLX\nleak:libGL.so\nleak:libgallium\nleak:libLLVM\nleak:libX11\nleak:libxcb\n"
           "leak:libfontconfig\nleak:libdbus\nleak:libSDL2\nleak:dri\nleak:swrast\n";
}

namespace dw {
namespace {

namespace fs = std::filesystem;

// The tests' coordinates are written for this size: the centre of the canvas, for example, is
// taken to be (240, 160).
constexpr int kWidth = 480;
constexpr int kHeight = 320;
const Color kBackground{0.12f, 0.16f, 0.22f, 1.0f};

// ---- A display for the window: our own Xvfb when installed, else the one we run under ----

class Display {
  public:
    // The first call does the work and later ones repeat its result, so a failed start isn't tried
    // again for each test. The text in why matters when the result is false; the branch without
    // Xvfb fills it in even when a display exists.
    static bool Ensure(std::string* why) {
        static Display d;
        if (!d.tried_) d.Start();
        *why = d.why_;
        return d.ok_;
    }
    // The check on the pid matters: kill() with -1 signals every process the user may signal, and
    // -1 is what pid_ holds when no server was started or fork failed. Waiting afterwards reaps
    // the child.
    ~Display() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

  private:
    void Start() {
        tried_ = true;
        std::string xvfb;
        if (const char* path = std::getenv("PATH")) {
            std::string p = path;
            // Walks the entries between colons. For "/bin:/usr/bin", 13 characters long, a and b
            // go 0 to 4, then 5 to 13, and the next a of 14 ends the loop. An empty entry gives
            // plain "Xvfb", looked up in the working folder, which is what an empty entry in PATH
            // means to a shell.
            for (std::size_t a = 0; a <= p.size();) {
                std::size_t b = p.find(':', a);
                if (b == std::string::npos) b = p.size();
                const fs::path candidate = fs::path(p.substr(a, b - a)) / "Xvfb";
                if (access(candidate.c_str(), X_OK) == 0) {
                    xvfb = candidate.string();
                    break;
                }
                a = b + 1;
            }
        }
        if (xvfb.empty()) {
            // With no server of our own, whatever DISPLAY names has to do. Nothing is started, so
            // the destructor has nothing to stop.
            ok_ = std::getenv("DISPLAY") != nullptr;
            why_ = "Xvfb is not installed and there is no display";
            return;
        }
        // The server reports its display number through this pipe. Descriptors from pipe() stay
        // open across exec, which lets the child pass the write end on by number.
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) dup2(devnull, STDERR_FILENO);
            // With -displayfd the server picks a free display number itself and writes it,
            // followed by a newline, once it can take connections. That avoids both clashes
            // between parallel runs and guessing how long to wait.
            execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten",
                  "tcp", "-terminate", static_cast<char*>(nullptr));
            // Reached when exec fails. Plain exit() would run the parent's exit handlers and flush
            // its copied output buffers a second time.
            _exit(127);
        }
        // The parent must drop its copy of the write end. Otherwise a server that dies early would
        // not show as end of file, and the loop below would sit out its full timeout.
        close(fds[1]);
        std::string number;
        pollfd pfd{fds[0], POLLIN, 0};
        // Waits up to ten seconds for each byte. A newline ends the number; end of file from a
        // dead child, a read error or a timeout ends the loop too, and if no digit had arrived by
        // then the start counts as failed.
        while (poll(&pfd, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number.push_back(c);
        }
        close(fds[0]);
        if (number.empty()) {
            why_ = "Xvfb did not start";
            return;
        }
        // SDL reads this variable when it opens the x11 driver, so it has to be set before Context
        // is first used. A number of 99 becomes ":99".
        setenv("DISPLAY", (":" + number).c_str(), 1);
        ok_ = true;
    }

    bool tried_ = false;
    bool ok_ = false;
    // Stays -1 unless a server was forked; the destructor depends on that.
    pid_t pid_ = -1;
    std::string why_;
};

// One hidden window and its GL 3.3 context for the whole run: the GL driver stays loaded
// until the process ends.
class Context {
  public:
    // Builds the window and context on the first call, so Display::Ensure has to have succeeded
    // before it. A failed build is remembered as a null context, and later calls give the same
    // reason.
    static bool MakeCurrent(std::string* why) {
        static Context c;
        if (!c.context_) {
            *why = c.why_;
            return false;
        }
        return SDL_GL_MakeCurrent(c.window_, c.context_) == 0;
    }

  private:
    Context() {
        // Pins SDL to the X server chosen by Display, even on a desktop where it would pick
        // another driver. The hint counts when the video subsystem starts, so it comes before
        // SDL_Init.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            why_ = SDL_GetError();
            return;
        }
        // SDL uses these attributes when it creates an OpenGL window and its context, so they are
        // set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        // The window exists to give the context something to be current on. Drawing goes to the
        // fixture's framebuffer, because the pixels of a hidden window's own buffer are not
        // dependable.
        window_ = SDL_CreateWindow("ui test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_) context_ = SDL_GL_CreateContext(window_);
        if (!context_) why_ = SDL_GetError();
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::string why_;
};

// ---- Scene helpers ----

Node* ScreenCanvas() {
    Node* n = World::Get().CreateRoot("Canvas");
    n->AddComponent<RectTransform>();
    auto* canvas = n->AddComponent<Canvas>();
    canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;  // one canvas unit per pixel
    return n;
}

// A rectangle by its bottom-left corner and size in screen pixels.
Node* Place(Node* parent, const std::string& name, Vec2 min, Vec2 size) {
    Node* n = parent->CreateChild(name);
    auto* rt = n->AddComponent<RectTransform>();
    // With both anchors at the parent's bottom-left corner and the pivot at the rectangle's own,
    // anchoredPosition is the offset between the two corners and sizeDelta is the plain size.
    // Under a nested parent, min therefore counts from that parent's corner and not from the
    // screen's.
    rt->anchorMin = rt->anchorMax = Vec2(0.0f);
    rt->pivot = Vec2(0.0f);
    rt->anchoredPosition = min;
    rt->sizeDelta = size;
    return n;
}

Image* AddImage(Node* parent, const std::string& name, Vec2 min, Vec2 size, Color color,
                const std::string& sprite = {}) {
    auto* img = Place(parent, name, min, size)->AddComponent<Image>();
    img->color = color;
    img->sprite = sprite;
    return img;
}

Text* AddText(Node* parent, const std::string& name, Vec2 min, Vec2 size, const std::string& s, int fontSize,
              TextAnchor alignment = TextAnchor::UpperLeft, bool rtl = false, Color color = Color(1.0f)) {
    auto* t = Place(parent, name, min, size)->AddComponent<Text>();
    t->text = s;
    t->fontSize = fontSize;
    t->alignment = alignment;
    t->rightToLeft = rtl;
    t->color = color;
    return t;
}

// The upper limits are one past the last pixel: {20, 160, 460, 200} holds columns 20 to 459 and
// rows 160 to 199, so its size is a plain subtraction, 440 by 40.
struct Box {
    int x0, y0, x1, y1;  // pixels, y up, half-open
};

// ---- The GL fixture: a window's context rendering into an offscreen framebuffer ----

class UiRenderTest : public ::testing::Test {
  protected:
    // A machine without a display or fonts skips the test, while a display that can't give a
    // working context or framebuffer fails it. GoogleTest runs TearDown after a skip or a fatal
    // failure here as well, so TearDown can't assume that all of this was done.
    void SetUp() override {
        std::string why;
        if (!Display::Ensure(&why)) GTEST_SKIP() << why;
        if (!TextFontsAvailable()) GTEST_SKIP() << "no fonts installed";
        ASSERT_TRUE(Context::MakeCurrent(&why)) << why;
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glGenRenderbuffers(1, &colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        // One byte a channel and one sample a pixel, matching what Render reads back.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        // The canvas takes its size from Screen, so this must agree with the framebuffer for one
        // unit to be one pixel.
        Screen::SetSize(kWidth, kHeight);
        ASSERT_TRUE(renderer_.Init());
        // Set once the context, framebuffer and renderer all work. TearDown makes its own GL calls
        // on the strength of this flag, since after a skip there may be no context to call into.
        ready_ = true;
        canvas_ = ScreenCanvas();
    }

    void TearDown() override {
        World::Get().Clear();
        // The fog and the texture registry are shared by the whole process, so what one test puts
        // there has to go before the next.
        FogTexture::Get()->Clear();
        UiTextures::Clear();
        if (ready_) {
            renderer_.Shutdown();
            glDeleteRenderbuffers(1, &colour_);
            glDeleteFramebuffers(1, &fbo_);
        }
        // Puts back a size for the tests that follow in this process, which may not expect 480 by
        // 320.
        Screen::SetSize(1280, 720);
        if (!savedRoot_.empty()) Resources::SetRoot(savedRoot_);
        if (!assets_.empty()) fs::remove_all(assets_);
    }

    // Draws one frame and copies it into pixels_, which At, the ink helpers and SavePng read. They
    // show the last Render, so a change to the scene needs another call first. Target, viewport
    // and clear colour are set each time and don't depend on what an earlier draw left behind.
    void Render() {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(kBackground.x, kBackground.y, kBackground.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer_.Draw(kWidth, kHeight);
        glFinish();
        pixels_.assign(static_cast<std::size_t>(kWidth) * kHeight * 4, 0);
        // At() indexes the pixels as if rows had no padding, and an alignment of 1 guarantees that
        // for any width.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    }

    // Colour at a pixel, y up from the bottom like the UI's screen coordinates.
    Color At(int x, int y) const {
        // Rows follow each other from the bottom, four bytes a pixel: (2, 1) is pixel 482 and
        // starts at byte 1928. There is no range check, so x and y must lie inside the frame.
        const uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * kWidth + x) * 4];
        return Color(p[0], p[1], p[2], p[3]) / 255.0f;
    }

    // Compares red, green and blue and ignores alpha. The default tolerance is about 5 steps of
    // 255, enough for rounding in blending.
    static bool Near(const Color& a, const Color& b, float tolerance = 0.02f) {
        return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance &&
               std::abs(a.z - b.z) <= tolerance;
    }

    // A wider tolerance than Near's default, about 20 steps of 255, keeps the faintest edges of
    // smoothed letters from counting as ink.
    bool Inked(int x, int y) const { return !Near(At(x, y), kBackground, 0.08f); }

    int InkCount(const Box& b) const {
        int n = 0;
        // Clamped to the frame, so a caller may pass a box that reaches past its edges.
        for (int y = std::max(0, b.y0); y < std::min(kHeight, b.y1); ++y)
            for (int x = std::max(0, b.x0); x < std::min(kWidth, b.x1); ++x) n += Inked(x, y);
        return n;
    }

    // The bounding box of the ink inside a region.
    Box InkBounds(const Box& b) const {
        // Starts inside out. A region without ink comes back with x1 at -1 and x0 at 480, which a
        // caller can recognise by x1 not being greater than x0.
        Box out{kWidth, kHeight, -1, -1};
        for (int y = std::max(0, b.y0); y < std::min(kHeight, b.y1); ++y)
            for (int x = std::max(0, b.x0); x < std::min(kWidth, b.x1); ++x)
                if (Inked(x, y)) {
                    out.x0 = std::min(out.x0, x);
                    out.y0 = std::min(out.y0, y);
                    // One past the inked pixel, because Box is half-open.
                    out.x1 = std::max(out.x1, x + 1);
                    out.y1 = std::max(out.y1, y + 1);
                }
        return out;
    }

    // The last frame as a PNG, top row first, next to the test's working folder.
    std::string SavePng(const std::string& name) const {
        // GL's first row is the bottom one and a PNG's is the top one, so the rows are copied in
        // reverse.
        std::vector<uint8_t> flipped(pixels_.size());
        const std::size_t row = static_cast<std::size_t>(kWidth) * 4;
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(&pixels_[static_cast<std::size_t>(kHeight - 1 - y) * row], row, &flipped[y * row]);
        // DRIFTWOOD_SHOTS sends the pictures to another folder when it is set.
        const char* dir = std::getenv("DRIFTWOOD_SHOTS");
        const std::string path = (fs::path(dir ? dir : ".") / name).string();
        stbi_write_png(path.c_str(), kWidth, kHeight, 4, flipped.data(), static_cast<int>(row));
        return path;
    }

    // An assets folder of our own with PNG sprites under ui/.
    void UseAssets() {
        // The old root is kept before it is replaced, and TearDown restores it if it isn't empty.
        // The process id in the folder's name keeps parallel runs apart.
        savedRoot_ = Resources::Root();
        assets_ = fs::temp_directory_path() / ("dw_ui_assets_" + std::to_string(getpid()));
        fs::create_directories(assets_ / "ui" / "icons");
        Resources::SetRoot(assets_.string());
    }
    // Takes a path without extension, and pixels with the top row first. UseAssets must have run,
    // and it creates just ui/ and ui/icons/, so a sprite in another folder needs that folder made
    // first.
    void WriteSprite(const std::string& relative, int w, int h, const std::vector<uint8_t>& rgba) {
        stbi_write_png((assets_ / "ui" / (relative + ".png")).c_str(), w, h, 4, rgba.data(), w * 4);
    }

    bool ready_ = false;
    GLuint fbo_ = 0, colour_ = 0;
    UiRenderer renderer_;
    // The node belongs to the World. A test that clears the World must make a new canvas before it
    // adds anything.
    Node* canvas_ = nullptr;
    std::vector<uint8_t> pixels_;
    std::string savedRoot_;
    fs::path assets_;
};

TEST_F(UiRenderTest, DrawsImagesAndTextsOfTheThreeLanguagesWhereTheirRectanglesAre) {
    const Color orange{0.95f, 0.55f, 0.15f, 1.0f};
    AddImage(canvas_, "Panel", {20, 230}, {120, 70}, orange);
    Image* button =
        AddImage(canvas_, "Button", {170, 235}, {150, 60}, {0.25f, 0.65f, 0.35f, 1.0f}, "no_such_button");
    // Placed inside the button, so its corner is relative to the button's and the label fills the
    // same 150 by 60.
    AddText(button->node(), "Label", {0, 0}, {150, 60}, "Play", 30, TextAnchor::MiddleCenter);
    // These repeat the rectangles of the texts below as edges: a corner of (20, 160) with a size
    // of 440 by 40 ends at (460, 200). Change the two together.
    const Box english{20, 160, 460, 200}, chinese{20, 90, 220, 140}, arabic{240, 90, 460, 140};
    AddText(canvas_, "English", {20, 160}, {440, 40}, "You woke up on the island.", 28);
    AddText(canvas_, "Chinese", {20, 90}, {200, 50}, "你醒了", 36, TextAnchor::MiddleLeft, false,
            {1.0f, 0.9f, 0.4f, 1.0f});
    // Left is where right-to-left text starts, on the right of the rectangle.
    AddText(canvas_, "Arabic", {240, 90}, {220, 50}, "تستيقظ", 36, TextAnchor::MiddleLeft, true,
            {0.6f, 0.9f, 1.0f, 1.0f});
    // No check reads this line; it is here for the saved picture. Its top at 80 keeps it clear of
    // the Chinese and Arabic boxes, which start at 84 once grown.
    AddText(canvas_, "Mixed", {20, 10}, {440, 70}, "استيقظت على الجزيرة — 3 / 12 — 岛屿", 24,
            TextAnchor::MiddleCenter, true);
    Render();
    const std::string png = SavePng("ui_render_canvas.png");
    SCOPED_TRACE(png);

    // The image's colour fills its rectangle and stops at its edges.
    for (auto [x, y] : {std::pair{22, 232}, {80, 265}, {137, 297}})
        EXPECT_TRUE(Near(At(x, y), orange)) << x << "," << y;
    // Each point lies three pixels beyond one edge of the panel, which spans 20 to 140 across and
    // 230 to 300 up.
    for (auto [x, y] : {std::pair{17, 265}, {143, 265}, {80, 227}, {80, 303}})
        EXPECT_TRUE(Near(At(x, y), kBackground)) << x << "," << y;
    // The missing sprite still reads as a button: filled in the middle, rounded corners.
    EXPECT_TRUE(Near(At(245, 240), Color(0.25f, 0.65f, 0.35f, 1.0f), 0.15f));
    // One pixel in from the corner on both axes, where a square button would already show its
    // colour.
    EXPECT_TRUE(Near(At(171, 236), kBackground, 0.05f));
    EXPECT_TRUE(Near(At(318, 293), kBackground, 0.05f));

    struct Case {
        const char* what;
        Box box;
        int minInk;
    };
    for (const Case& c :
         {Case{"english", english, 400}, Case{"chinese", chinese, 300}, Case{"arabic", arabic, 200}}) {
        const int inside = InkCount(c.box);
        EXPECT_GE(inside, c.minInk) << c.what;
        // Counting again in a box six pixels larger on each side and subtracting gives the ink
        // that spilled over. With 400 pixels inside, up to 8 may lie outside.
        const Box grown{c.box.x0 - 6, c.box.y0 - 6, c.box.x1 + 6, c.box.y1 + 6};
        // Ink stays in the rectangle (a descender may touch its edge).
        EXPECT_LE(InkCount(grown) - inside, inside / 50) << c.what;
    }
    // English starts at the left edge and sits at the top; the Arabic word hugs the right edge.
    const Box en = InkBounds(english);
    EXPECT_LE(en.x0, english.x0 + 4);
    // The slack is for the space a font leaves between the top of its line and its tall letters.
    EXPECT_GE(en.y1, english.y1 - 14);
    const Box ar = InkBounds(arabic);
    EXPECT_GE(ar.x1, arabic.x1 - 4);
    // The word must also leave the left of its box empty; otherwise text that filled the whole
    // width would pass as right-aligned.
    EXPECT_GT(ar.x0, arabic.x0 + 60);
    // Middle alignment: as much room above the Chinese ink as below, within a few pixels.
    const Box zh = InkBounds(chinese);
    EXPECT_NEAR((zh.y0 - chinese.y0) - (chinese.y1 - zh.y1), 0, 8);
}

TEST_F(UiRenderTest, AlignmentAndReadingDirectionPlaceTheInk) {
    // Serves both axes: Low is left or bottom, High is right or top.
    enum Side { Low, Mid, High };
    struct Case {
        const char* text;
        TextAnchor alignment;
        bool rtl;
        Side horizontal, vertical;
    };
    const Case cases[] = {
        {"Bag", TextAnchor::UpperLeft, false, Low, High},
        {"Bag", TextAnchor::MiddleCenter, false, Mid, Mid},
        {"Bag", TextAnchor::LowerRight, false, High, Low},
        {"背包", TextAnchor::UpperCenter, false, Mid, High},
        {"حقيبة", TextAnchor::MiddleLeft, true, High, Mid},   // the start side of Arabic is the right
        {"حقيبة", TextAnchor::MiddleRight, true, Low, Mid},   // and its end is the left
        {"حقيبة", TextAnchor::LowerRight, false, High, Low},  // unflagged: sides as written
    };
    const Box box{40, 60, 440, 260};
    for (const Case& c : cases) {
        // Each case draws on an empty World, since a label left over from the previous one would
        // widen the ink.
        World::Get().Clear();
        canvas_ = ScreenCanvas();
        AddText(canvas_, "Label", {40, 60}, {400, 200}, c.text, 40, c.alignment, c.rtl);
        Render();
        const Box ink = InkBounds(box);
        // Stops before measuring gaps when nothing was drawn, as the bounds would then be inside
        // out.
        ASSERT_GT(ink.x1, ink.x0) << c.text;
        const float left = static_cast<float>(ink.x0 - box.x0), right = static_cast<float>(box.x1 - ink.x1);
        const float below = static_cast<float>(ink.y0 - box.y0), above = static_cast<float>(box.y1 - ink.y1);
        // The smaller gap names the side. Gaps of 150 and 165 differ by 15 and read as Mid; 3 and
        // 340 read as Low, and swapped they read as High.
        auto side = [](float lowGap, float highGap) {
            // Lines centre by their line box, so ink sits a few pixels off the middle.
            if (std::abs(lowGap - highGap) <= 30.0f) return Mid;
            return lowGap < highGap ? Low : High;
        };
        EXPECT_EQ(side(left, right), c.horizontal) << c.text << " gaps " << left << " / " << right;
        EXPECT_EQ(side(below, above), c.vertical) << c.text << " gaps " << below << " / " << above;
    }
}

TEST_F(UiRenderTest, MasksGroupsRotationAndBlending) {
    const Color red{1.0f, 0.0f, 0.0f, 1.0f};
    // A mask clips a wider child to its rectangle.
    Node* mask = Place(canvas_, "Mask", {20, 20}, {100, 100});
    mask->AddComponent<RectMask>();
    // Its corner is relative to the mask, so it runs from -30 to 170 on the screen while the mask
    // runs from 20 to 120. The points checked at 15 and 125 are thus covered by the image and
    // empty because of the clipping alone.
    AddImage(mask, "Wide", {-50, 25}, {200, 50}, red);
    // A group at half alpha over the background: half the colour, half what is under it.
    Node* group = Place(canvas_, "Group", {150, 20}, {100, 100});
    group->AddComponent<CanvasGroup>()->alpha = 0.5f;
    AddImage(group, "Faded", {0, 0}, {100, 100}, {1.0f, 1.0f, 1.0f, 1.0f});
    // An image at half alpha inside that group: a quarter.
    Node* inner = Place(canvas_, "Group2", {270, 20}, {100, 100});
    // This group hangs from the canvas beside the first one, so the alphas multiply to 0.5 times
    // 0.5, a quarter. Nested in the first it would come to an eighth.
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    AddImage(inner, "Faded2", {0, 0}, {100, 100}, {1.0f, 1.0f, 1.0f, 0.5f});
    // A tall bar turned a quarter about its centre lies across.
    Image* bar = AddImage(canvas_, "Bar", {400, 150}, {20, 120}, {0.0f, 1.0f, 0.0f, 1.0f});
    auto* rt = bar->node()->GetComponent<RectTransform>();
    // Rotation turns about the pivot, so it moves from the corner to the centre. The position
    // moves with it, from (400, 150) to (410, 210), which leaves the bar where it was before the
    // turn. Turned, it covers 350 to 470 across and 200 to 220 up.
    rt->pivot = Vec2(0.5f);
    rt->anchoredPosition = Vec2(410, 210);
    bar->node()->SetLocalEulerAngles(Vec3(0, 0, 90));
    Render();
    SavePng("ui_render_masks.png");

    EXPECT_TRUE(Near(At(25, 70), red));
    EXPECT_TRUE(Near(At(115, 70), red));
    EXPECT_TRUE(Near(At(15, 70), kBackground)) << "clipped on the left";
    EXPECT_TRUE(Near(At(125, 70), kBackground)) << "clipped on the right";

    // White at alpha a over the background gives background times (1 - a) plus a. In red that is
    // 0.12 * 0.5 + 0.5 = 0.56 here, and 0.12 * 0.75 + 0.25 = 0.34 for the quarter.
    const Color half = kBackground * 0.5f + Color(0.5f);
    EXPECT_TRUE(Near(At(200, 70), half, 0.02f));
    const Color quarter = kBackground * 0.75f + Color(0.25f);
    EXPECT_TRUE(Near(At(320, 70), quarter, 0.02f));

    EXPECT_TRUE(Near(At(360, 210), Color(0, 1, 0, 1))) << "the turned bar reaches left";
    EXPECT_TRUE(Near(At(460, 210), Color(0, 1, 0, 1))) << "and right";
    // 52 pixels above the centre, which the upright bar would still have covered with its 60.
    EXPECT_TRUE(Near(At(410, 262), kBackground)) << "but no longer up";
}

TEST_F(UiRenderTest, SpritesComeFromTheUiFolderAndMissingOnesLookLikeButtons) {
    UseAssets();
    // Left half opaque, white on top and mid grey below; right half transparent.
    std::vector<uint8_t> rgba(16 * 8 * 4, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &rgba[(y * 16 + x) * 4];
            std::fill_n(p, 3, y < 4 ? 255 : 128);
            p[3] = 255;
        }
    WriteSprite("icons/half", 16, 8, rgba);

    // Asked for by its bare name, the sprite is found in ui/icons; the next image gives the path
    // below ui/.
    Image* sprite = AddImage(canvas_, "Icon", {20, 20}, {160, 80}, {1.0f, 0.5f, 0.0f, 1.0f}, "half");
    sprite->alphaHitThreshold = 0.5f;
    AddImage(canvas_, "ByPath", {20, 120}, {160, 80}, {0.0f, 0.5f, 1.0f, 1.0f}, "icons/half");
    Image* square = AddImage(canvas_, "Square", {200, 120}, {160, 80}, {1, 1, 1, 1}, "half");
    square->preserveAspect = true;  // 2:1 in a 2:1 box: unchanged
    AddImage(canvas_, "Panel", {200, 20}, {200, 80}, {0.8f, 0.3f, 0.3f, 1.0f}, "missing_panel");
    Render();
    SavePng("ui_render_sprites.png");

    // Each sprite pixel covers 10 by 10 on the screen. (60, 85) falls in column 4, row 1 from the
    // top, which is white; (60, 35) in column 4, row 6, which is grey; (140, 60) in column 12,
    // which is transparent. The tint multiplies, so grey under orange is about (0.5, 0.25, 0).
    const float grey = 128.0f / 255.0f;
    EXPECT_TRUE(Near(At(60, 85), Color(1.0f, 0.5f, 0.0f, 1.0f), 0.03f))
        << "opaque half, tinted, white on top";
    EXPECT_TRUE(Near(At(60, 35), Color(grey, grey * 0.5f, 0.0f, 1.0f), 0.03f)) << "grey below";
    EXPECT_TRUE(Near(At(140, 60), kBackground, 0.03f)) << "transparent half shows what is under it";
    EXPECT_TRUE(Near(At(60, 185), Color(0.0f, 0.5f, 1.0f, 1.0f), 0.03f)) << "found by its path";
    EXPECT_TRUE(Near(At(240, 185), Color(1.0f), 0.03f));
    EXPECT_TRUE(Near(At(340, 160), kBackground, 0.03f));

    // The panel: body in its colour, the corners cut round, a darker rim at the edge.
    const Color body = At(300, 60);
    EXPECT_GT(body.x, 0.6f);
    EXPECT_TRUE(Near(At(201, 21), kBackground, 0.03f));
    EXPECT_TRUE(Near(At(398, 98), kBackground, 0.03f));
    EXPECT_LT(At(300, 21).x, body.x);

    // The hit test follows the sprite's alpha.
    EXPECT_TRUE(sprite->ShapeContains({0.25f, 0.5f}));
    // The point is a fraction of the rectangle. 0.75 across is column 12 of 16, with alpha 0 below
    // the threshold of 0.5, while 0.25 is column 4, which is opaque.
    EXPECT_FALSE(sprite->ShapeContains({0.75f, 0.5f}));
}

TEST_F(UiRenderTest, RawImagesShowTheFogAndRegisteredTextures) {
    FogTexture* fog = FogTexture::Get();
    fog->Resize(4, 4, Color(1.0f));
    // The colour's alpha is zero too, so the background shows through instead of black. The image
    // is 200 pixels wide for 4 texels, so this one covers 20 to 70 both ways.
    fog->SetPixel(0, 0, Color(0.0f));  // row 0 is the bottom
    fog->Apply();
    Node* n = Place(canvas_, "Fog", {20, 20}, {200, 200});
    n->AddComponent<RawImage>()->texture = "fogTexture";

    // One row: four red pixels, then four blue.
    std::vector<uint8_t> checker;
    for (int i = 0; i < 8; ++i)
        checker.insert(checker.end(), {uint8_t(i < 4 ? 255 : 0), 0, uint8_t(i < 4 ? 0 : 255), 255});
    // The callback reads the vector by reference, so the vector has to outlive every Render that
    // may ask for the pixels.
    UiTextures::RegisterPixels("checker", [&checker] { return UiTextures::Pixels{8, 1, checker.data(), 1}; });
    auto* raw = Place(canvas_, "Checker", {260, 20}, {200, 100})->AddComponent<RawImage>();
    raw->texture = "checker";
    auto* right = Place(canvas_, "RightHalf", {260, 140}, {200, 100})->AddComponent<RawImage>();
    right->texture = "checker";
    // Starts halfway across and is half as wide, so texels 4 to 7 fill the image. At x = 300, a
    // fifth of the way in, that is texel 4, blue; the whole texture would show texel 1 there, red.
    right->uvRect = UiRect{0.5f, 0.0f, 0.5f, 1.0f};
    Render();

    EXPECT_TRUE(Near(At(30, 30), kBackground, 0.03f)) << "cleared corner";
    EXPECT_TRUE(Near(At(200, 200), Color(1.0f), 0.03f)) << "fog";
    EXPECT_TRUE(Near(At(270, 70), Color(1, 0, 0, 1), 0.03f));
    EXPECT_TRUE(Near(At(450, 70), Color(0, 0, 1, 1), 0.03f));
    EXPECT_TRUE(Near(At(300, 190), Color(0, 0, 1, 1), 0.03f)) << "uvRect shows the right half only";
    EXPECT_TRUE(Near(At(450, 190), Color(0, 0, 1, 1), 0.03f));

    // Painting and applying shows on the next frame.
    fog->SetPixel(3, 3, Color(0.0f));
    fog->Apply();
    Render();
    // Lies in the same texel as (200, 200), which was white a frame ago, so a stale texture would
    // fail here.
    EXPECT_TRUE(Near(At(210, 210), kBackground, 0.03f));
}

TEST_F(UiRenderTest, GuideMaskMaterialsCutAHole) {
    struct Case {
        const char* material;
        std::vector<std::pair<const char*, float>> floats;
        Vec2 inHole, outside;
    };
    // Distances count from the centre, (240, 160). For the circle the points are 30 and 50 away
    // against a radius of 40. For the rectangle the sliders are half sizes: (330, 175) is 90
    // across and 15 up, inside 100 and 20, while (240, 190) is 30 up and outside.
    const Case cases[] = {
        {"circleMat", {{"_Slider", 40.0f}}, {270, 160}, {240, 210}},
        {"rectMat", {{"_SliderX", 100.0f}, {"_SliderY", 20.0f}}, {330, 175}, {240, 190}},
    };
    for (const Case& c : cases) {
        World::Get().Clear();
        canvas_ = ScreenCanvas();
        Image* cover = AddImage(canvas_, "Mask", {0, 0}, {kWidth, kHeight}, {0, 0, 0, 0.8f});
        cover->material = std::make_shared<UiMaterial>();
        // The name tells the renderer which shape to cut; the sliders give its size.
        cover->material->name = c.material;
        cover->material->SetVector("_Center", Vec4(0.0f));  // the canvas centre
        for (auto [name, v] : c.floats) cover->material->SetFloat(name, v);
        Render();
        EXPECT_TRUE(Near(At(static_cast<int>(c.inHole.x), static_cast<int>(c.inHole.y)), kBackground, 0.02f))
            << c.material;
        EXPECT_TRUE(
            Near(At(static_cast<int>(c.outside.x), static_cast<int>(c.outside.y)), kBackground * 0.2f, 0.02f))
            << c.material;
    }
}

// The novice guide's own mask over a button: dark around it, the button untouched.
TEST_F(UiRenderTest, TheGuideMaskDarkensAllButTheHighlightedControl) {
    Image* button = AddImage(canvas_, "Button", {300, 200}, {80, 60}, {1, 1, 1, 1});
    Node* mask = Place(canvas_, "Guide", {0, 0}, {kWidth, kHeight});
    mask->SetActive(false);  // wakes with its materials set
    mask->AddComponent<Image>()->color = Color(0, 0, 0, 0.8f);
    mask->AddComponent<RectGuide>();
    mask->AddComponent<CircleGuide>();
    auto* guide = mask->AddComponent<GuideController>();
    guide->rectMat = std::make_shared<UiMaterial>();
    guide->rectMat->name = "GuideRect";
    guide->circleMat = std::make_shared<UiMaterial>();
    guide->circleMat->name = "GuideCircle";
    mask->SetActive(true);
    // No world frame runs between this call and the drawing, so the cut-out has to be in place as
    // soon as the call returns.
    guide->Guide(canvas_->GetComponent<Canvas>(), button->rectTransform(), GuideType::Rect,
                 TranslateType::Direct, 0);
    Render();
    // White under the cover's 0.8 black would read 0.2, so full white shows that the hole is over
    // the button.
    EXPECT_TRUE(Near(At(340, 230), Color(1.0f))) << "inside the cut-out";
    EXPECT_TRUE(Near(At(100, 100), kBackground * 0.2f)) << "outside it";
    EXPECT_TRUE(Near(At(420, 230), kBackground * 0.2f)) << "beside the control";
}

TEST_F(UiRenderTest, TextTexturesAreReusedAndDroppedWhenUnused) {
    Text* t = AddText(canvas_, "Label", {20, 20}, {300, 60}, "Coins: 12", 28);
    Render();
    Render();
    // Two frames with the same string have built a single texture.
    EXPECT_EQ(renderer_.textTexturesMade(), 1u);
    // A fade changes the colour every frame and must not rebuild the text.
    t->color = Color(1.0f, 0.2f, 0.2f, 0.5f);
    Render();
    EXPECT_EQ(renderer_.textTexturesMade(), 1u);
    t->text = "Coins: 13";
    Render();
    EXPECT_EQ(renderer_.textTexturesMade(), 2u);
    // Calls the renderer directly, without Render's clear and read-back, since the point is to let
    // enough frames pass for the unused string to be dropped.
    for (int i = 0; i < 130; ++i) renderer_.Draw(kWidth, kHeight);
    EXPECT_EQ(renderer_.cachedTextCount(), 1u) << "the old string is gone, the shown one stays";
}

// ---- Layout without a window ----

class TextLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TextFontsAvailable()) GTEST_SKIP() << "no fonts installed";
    }
    // A width of 0 asks for no wrapping; the tests use it to measure a string on one line.
    static TextStyle Style(const std::string& s, float width, bool rtl = false, float size = 32.0f,
                           TextAnchor alignment = TextAnchor::UpperLeft) {
        TextStyle st;
        st.text = s;
        st.pixelSize = size;
        st.rightToLeft = rtl;
        st.alignment = alignment;
        st.box = Vec2(width, 400.0f);
        return st;
    }
    // Tells whether the ink runs from its first column to its last without a blank one between.
    // Ink in columns 3, 4 and 6 fails at column 5. Blank margins don't matter, values up to 40
    // count as blank, and a bitmap without ink gives false.
    static bool EveryColumnInked(const TextBitmap& b) {
        int first = -1, last = -1;
        std::vector<bool> inked(static_cast<std::size_t>(b.width), false);
        for (int x = 0; x < b.width; ++x)
            for (int y = 0; y < b.height; ++y)
                if (b.at(x, y) > 40) inked[static_cast<std::size_t>(x)] = true;
        for (int x = 0; x < b.width; ++x)
            if (inked[static_cast<std::size_t>(x)]) {
                if (first < 0) first = x;
                last = x;
            }
        for (int x = first; x <= last && first >= 0; ++x)
            if (!inked[static_cast<std::size_t>(x)]) return false;
        return first >= 0;
    }
};

TEST_F(TextLayoutTest, ArabicIsShapedIntoJoinedLettersWithTheArabicFont) {
    const std::string word = "تستيقظ";
    const TextLayout joined = LayoutText(Style(word, 0.0f, true));
    ASSERT_EQ(joined.lines.size(), 1u);
    ASSERT_EQ(joined.lines[0].runs.size(), 1u);
    const TextRun& run = joined.lines[0].runs[0];
    EXPECT_NE(run.family.find("Arabic"), std::string::npos) << run.family;
    EXPECT_TRUE(run.rightToLeft);
    const TextBitmap bmp = RasterizeText(joined);
    ASSERT_FALSE(bmp.empty());
    EXPECT_TRUE(EveryColumnInked(bmp)) << "the letters join into one stroke";

    // The same letters one by one take their isolated forms: wider, with gaps between them.
    float isolated = 0.0f;
    const std::u32string letters = U"تستيقظ";
    for (char32_t c : letters) {
        std::string one;
        // Encodes one letter as two UTF-8 bytes, which holds for code points from U+0080 to U+07FF
        // and so for these Arabic letters. U+062A, for example, becomes D8 AA.
        one += static_cast<char>(0xC0 | (c >> 6));
        one += static_cast<char>(0x80 | (c & 0x3F));
        isolated += LayoutText(Style(one, 0.0f, true)).width;
    }
    EXPECT_LT(joined.width, isolated * 0.85f) << "joined " << joined.width << " isolated " << isolated;

    // Beh then alef, read right to left: the tall alef stands on the left.
    const TextBitmap pair = RasterizeText(LayoutText(Style("ب ا", 0.0f, true, 64.0f)));
    ASSERT_FALSE(pair.empty());
    int tallest = 0, tallestX = -1;
    // Measures each column from its first inked pixel to its last, gaps included, and keeps the
    // column with the longest span, which is the upright alef.
    for (int x = 0; x < pair.width; ++x) {
        int top = -1, bottom = -1;
        for (int y = 0; y < pair.height; ++y)
            if (pair.at(x, y) > 128) {
                if (top < 0) top = y;
                bottom = y;
            }
        if (top >= 0 && bottom - top > tallest) {
            tallest = bottom - top;
            tallestX = x;
        }
    }
    EXPECT_LT(tallestX, pair.width / 3) << "alef at column " << tallestX << " of " << pair.width;
}

TEST_F(TextLayoutTest, MixedStringsRunInScreenOrderWithAFontPerScript) {
    struct Case {
        const char* text;
        bool rtl;
        std::vector<std::string> screenOrder;  // runs left to right, trimmed
        std::vector<bool> runRtl;
    };
    // The second and third cases hold the same string. The paragraph's direction decides which
    // word stands on the left, and also where the space goes: with "abc" when reading left to
    // right, in a run of its own when reading right to left. Digits keep their own order but stand
    // to the left of the Arabic word before them.
    const Case cases[] = {
        {"Level 3", false, {"Level 3"}, {false}},
        {"abc تستيقظ", false, {"abc ", "تستيقظ"}, {false, true}},
        {"abc تستيقظ", true, {"تستيقظ", " ", "abc"}, {true, true, false}},
        {"تستيقظ 12", true, {"12", "تستيقظ "}, {false, true}},
        {"你醒了 Wake", false, {"你醒了 ", "Wake"}, {false, false}},
    };
    for (const Case& c : cases) {
        const TextLayout l = LayoutText(Style(c.text, 0.0f, c.rtl));
        ASSERT_EQ(l.lines.size(), 1u) << c.text;
        std::vector<std::string> order;
        std::vector<bool> rtl;
        for (const TextRun& r : l.lines[0].runs) {
            order.push_back(r.text);
            rtl.push_back(r.rightToLeft);
        }
        // An exact comparison, so the spaces in the expected runs count.
        EXPECT_EQ(order, c.screenOrder) << c.text;
        EXPECT_EQ(rtl, c.runRtl) << c.text;
        for (const TextRun& r : l.lines[0].runs) {
            if (r.text.find("你") != std::string::npos) {
                EXPECT_NE(r.family.find("CJK"), std::string::npos) << r.family;
            }
        }
        // Runs tile the line without overlap.
        float pen = 0.0f;
        for (const TextRun& r : l.lines[0].runs) {
            EXPECT_FLOAT_EQ(r.x, pen) << c.text;
            pen += r.width;
        }
    }
}

TEST_F(TextLayoutTest, LinesWrapInsideTheRectangle) {
    struct Case {
        const char* what;
        const char* text;
        bool rtl;
        float width;
        std::size_t minLines;
    };
    // The last case has no space to break at, so the word itself has to be split to stay inside
    // the width.
    const Case cases[] = {
        {"english", "The raft drifts slowly toward the far island", false, 260.0f, 2},
        {"chinese", "木筏慢慢地漂向远处的小岛，你醒了。", false, 200.0f, 2},
        {"arabic", "ينجرف الطوف ببطء نحو الجزيرة البعيدة", true, 220.0f, 2},
        {"long word", "Supercalifragilisticexpialidocious", false, 150.0f, 2},
    };
    for (const Case& c : cases) {
        const TextLayout l = LayoutText(Style(c.text, c.width, c.rtl));
        EXPECT_GE(l.lines.size(), c.minLines) << c.what;
        std::string joined;
        for (const TextLine& line : l.lines) {
            EXPECT_LE(line.width, c.width + 1.0f) << c.what << ": " << line.text;
            EXPECT_FALSE(line.text.empty()) << c.what;
            // No line of Chinese starts with a closing mark.
            EXPECT_NE(line.text.rfind("，", 0), 0u) << c.what;
            EXPECT_NE(line.text.rfind("。", 0), 0u) << c.what;
            // Right-to-left lines sit against the right edge.
            if (c.rtl) {
                EXPECT_NEAR(line.x + line.width, c.width, 1.0f) << c.what;
            }
            joined += line.text;
        }
        // Wrapping drops only the spaces it breaks at.
        std::string expected = c.text;
        // Spaces are taken out of both strings, so the comparison holds whether or not a line
        // keeps the space at its break, while a lost, doubled or reordered letter still shows.
        expected.erase(std::remove(expected.begin(), expected.end(), ' '), expected.end());
        joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
        EXPECT_EQ(joined, expected) << c.what;
        // Each line starts one line height below the one before.
        for (std::size_t i = 1; i < l.lines.size(); ++i)
            EXPECT_FLOAT_EQ(l.lines[i].y - l.lines[i - 1].y, l.lineHeight) << c.what;
    }
    // Wide enough that just the newlines break it. Two in a row leave an empty line, which counts
    // as a line of its own.
    const TextLayout forced = LayoutText(Style("one\ntwo\n\nfour", 1000.0f));
    ASSERT_EQ(forced.lines.size(), 4u);
    EXPECT_EQ(forced.lines[1].text, "two");
    EXPECT_EQ(forced.lines[2].text, "");
}

TEST_F(TextLayoutTest, MeasureAnswersInCanvasUnits) {
    Node* root = ScreenCanvas();
    auto* canvas = root->GetComponent<Canvas>();
    // At two pixels a unit, the box of 150 units is 300 pixels wide and the font size of 16
    // becomes 32 pixels. Both layouts must break the same way and differ by that factor alone.
    canvas->constantScaleFactor = 2.0f;
    Text* t = AddText(root, "Label", {0, 0}, {150, 100}, "The raft drifts slowly toward the far island", 16);
    const TextLayout units = Measure(*t);
    const TextLayout pixels = LayoutText(StyleOf(*t, 2.0f));
    ASSERT_EQ(units.lines.size(), pixels.lines.size());
    EXPECT_GE(units.lines.size(), 2u);
    EXPECT_NEAR(units.width * 2.0f, pixels.width, 0.01f);
    EXPECT_NEAR(units.lineHeight * 2.0f, pixels.lineHeight, 0.01f);
    EXPECT_LE(units.width, 150.0f);
    EXPECT_EQ(pixels.pixelSize, 32);
    // This fixture has no TearDown to empty the World, so the test removes its own canvas.
    World::Get().Clear();
}

}  // namespace
}  // namespace dw
