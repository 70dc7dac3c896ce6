// The desktop window: SDL2 with an OpenGL 3.3 core (or ES 3.0) context, high-DPI aware. Its events feed
// the engine's Input (keys, mouse with origin bottom left, touches, a game controller) and
// keep Screen at the drawable size.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace dw {

struct WindowSettings {
    std::string title = "Driftwood";
    // In screen points; the drawable may be larger on high-DPI screens. The environment may set
    // them (DRIFTWOOD_WINDOW=WxH, e.g. 2340x1080, to see a phone's shape); otherwise 1280 x 720.
    int width = DefaultSize().width;
    int height = DefaultSize().height;
    bool fullscreen = false;
    bool vsync = true;
    // Samples per pixel asked for; fewer (down to none) when refused. The environment may set
    // it (DRIFTWOOD_MSAA=N); otherwise it is kAutoMultisamples: 4 on a graphics chip, none on a
    // software rasteriser, where every sample is paid for on the CPU.
    static constexpr int kAutoMultisamples = -1;
    int multisamples = DefaultMultisamples();
    // An OpenGL ES 3.0 context, as phones have, instead of desktop GL 3.3 core. The default
    // comes from the environment: DRIFTWOOD_GL=es.
    bool gles = DefaultToGles();
    // Called once SDL's subsystems are up, before the window and its context, which take most
    // of the opening: work of its own (the sound device) can start in parallel from there.
    std::function<void()> onSubsystemsReady;

    struct Size {
        int width, height;
    };
    static Size DefaultSize();
    static bool DefaultToGles();
    static int DefaultMultisamples();
};

class GameWindow {
  public:
    GameWindow();
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Opens the window and makes its GL context current. On failure returns false with the
    // reason in *error.
    bool Open(const WindowSettings& settings, std::string* error);
    void Close();
    bool isOpen() const;

    // Handles pending events: input goes to Input, F11 toggles full screen, a close request
    // sets closeRequested(). Call once per frame before the world's frame.
    void PumpEvents();
    bool closeRequested() const { return closeRequested_; }

    void SwapBuffers();
    void ToggleFullscreen();
    bool fullscreen() const;

    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    // Samples per pixel the context really has (0 without multisampling).
    int multisamples() const { return multisamples_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool closeRequested_ = false;
    int drawableWidth_ = 0;
    int drawableHeight_ = 0;
    int multisamples_ = 0;
    void UpdateDrawableSize();
};

}  // namespace dw
