#include "platform/window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/frame_clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "platform/gl_util.h"

namespace dw {

namespace {

Key KeyFromSdl(SDL_Keycode k) {
    switch (k) {
        case SDLK_w:
            return Key::W;
        case SDLK_a:
            return Key::A;
        case SDLK_s:
            return Key::S;
        case SDLK_d:
            return Key::D;
        case SDLK_z:
            return Key::Z;
        case SDLK_r:
            return Key::R;
        case SDLK_UP:
            return Key::UpArrow;
        case SDLK_DOWN:
            return Key::DownArrow;
        case SDLK_LEFT:
            return Key::LeftArrow;
        case SDLK_RIGHT:
            return Key::RightArrow;
        case SDLK_F1:
            return Key::F1;
        case SDLK_F2:
            return Key::F2;
        case SDLK_F11:
            return Key::F11;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
            return Key::Return;
        default:
            return Key::None;
    }
}

int MouseButtonFromSdl(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// A controller button stands for a key: the d-pad for the arrows, south (A) for undo, north
// (Y) for reset.
Key KeyFromButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return Key::UpArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return Key::DownArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Key::LeftArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Key::RightArrow;
        case SDL_CONTROLLER_BUTTON_A:
            return Key::Z;
        case SDL_CONTROLLER_BUTTON_Y:
            return Key::R;
        default:
            return Key::None;
    }
}

}  // namespace

struct GameWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::vector<SDL_GameController*> controllers;
    std::vector<Touch> touches;
    // The left stick acts as one arrow key at a time: pressed when pushed past the outer
    // threshold, released when it comes back inside the inner one.
    Key stickKey = Key::None;
    float stickX = 0, stickY = 0;

    Vec2 ToScreen(int x, int y) const {
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        const float sx = static_cast<float>(dw) / std::max(ww, 1),
                    sy = static_cast<float>(dh) / std::max(wh, 1);
        return Vec2(x * sx, dh - y * sy);
    }

    void UpdateStick() {
        constexpr float kPress = 0.6f, kRelease = 0.3f;
        const float mag = std::max(std::fabs(stickX), std::fabs(stickY));
        if (stickKey != Key::None) {
            if (mag < kRelease) {
                Input::ReleaseKey(stickKey);
                stickKey = Key::None;
            }
            return;
        }
        if (mag < kPress) return;
        if (std::fabs(stickX) >= std::fabs(stickY))
            stickKey = stickX > 0 ? Key::RightArrow : Key::LeftArrow;
        else  // SDL's y axis points down
            stickKey = stickY > 0 ? Key::DownArrow : Key::UpArrow;
        Input::PressKey(stickKey);
    }

    Touch* FindTouch(int id) {
        for (Touch& t : touches)
            if (t.fingerId == id) return &t;
        return nullptr;
    }
};

GameWindow::GameWindow() : impl_(std::make_unique<Impl>()) {}

GameWindow::~GameWindow() {
    Close();
}

namespace {

// Mesa's llvmpipe and softpipe, and SwiftShader, draw on the CPU.
bool IsSoftwareRasteriser() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer) return false;
    const std::string_view name(renderer);
    for (std::string_view software : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (name.find(software) != std::string_view::npos) return true;
    return false;
}

// The driver's libraries stay loaded to the end of the process once a context has used them.
// SDL unloads them with the last window, and their per-thread storage goes with them while
// threads that touched it live on; a window opened again would load and link them anew.
void KeepDriverLoaded() {
    std::vector<std::string> withThreadStorage;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (!info->dlpi_name || !*info->dlpi_name) return 0;
            for (int k = 0; k < info->dlpi_phnum; ++k)
                if (info->dlpi_phdr[k].p_type == PT_TLS) {
                    static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
                    break;
                }
            return 0;
        },
        &withThreadStorage);
    for (const std::string& name : withThreadStorage)
        if (void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
}

// A software rasteriser allocates a frame's bins and vertices afresh each frame and frees them
// after the swap: megabytes at the top of the heap, which glibc hands back to the kernel once
// 128 KB lie free there, only to fault them in again the next frame (~1000 page faults a
// frame). Kept, they are reused; the process's peak is the same, as every frame reaches it.
void KeepHeapBetweenFrames() {
#ifdef __GLIBC__
    constexpr int kTrimThreshold = 32 << 20;
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
#endif
}

}  // namespace

WindowSettings::Size WindowSettings::DefaultSize() {
    constexpr Size kLandscapePhone{1280, 720};
    const char* size = std::getenv("DRIFTWOOD_WINDOW");
    if (!size || !*size) return kLandscapePhone;
    int width = 0, height = 0;
    char end = 0;
    // Exactly "WxH"; anything else, or a size no screen has, keeps the default.
    if (std::sscanf(size, "%dx%d%c", &width, &height, &end) != 2 || width < 64 || height < 64 ||
        width > 8192 || height > 8192) {
        Log::Warning(std::string("DRIFTWOOD_WINDOW is not WIDTHxHEIGHT: ") + size);
        return kLandscapePhone;
    }
    return {width, height};
}

bool WindowSettings::DefaultToGles() {
    const char* gl = std::getenv("DRIFTWOOD_GL");
    return gl && std::string_view(gl) == "es";
}

int WindowSettings::DefaultMultisamples() {
    const char* samples = std::getenv("DRIFTWOOD_MSAA");
    if (!samples || !*samples) return kAutoMultisamples;
    return std::clamp(std::atoi(samples), 0, 16);
}

bool GameWindow::Open(const WindowSettings& settings, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + SDL_GetError();
        Close();
        return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("cannot start SDL video");
    // A controller is optional: the game plays without one.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warning(std::string("No game controller support: ") + SDL_GetError());
    if (settings.onSubsystemsReady) settings.onSubsystemsReady();

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        settings.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, settings.gles ? 0 : 3);
    SetShaderDialect(settings.gles ? ShaderDialect::Es300 : ShaderDialect::Desktop330);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Smooth edges when the view zooms in: ask for multisampling and step down to none when
    // the driver refuses it, either for the window or for the context.
    auto create = [&](int wanted) {
        for (int samples = std::max(wanted, 0);; samples = samples > 1 ? samples / 2 : 0) {
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
            impl_->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                             SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
            if (impl_->window) impl_->context = SDL_GL_CreateContext(impl_->window);
            if (impl_->context || samples == 0) return;
            Log::Warning("No " + std::to_string(samples) + "x multisampling (" + SDL_GetError() +
                         "); trying less");
            if (impl_->window) SDL_DestroyWindow(impl_->window);
            impl_->window = nullptr;
        }
    };
    const bool automatic = settings.multisamples == WindowSettings::kAutoMultisamples;
    // Automatic multisampling first opens without it to see who draws: a software rasteriser
    // keeps that window, since four samples cost four times the pixel work on the CPU (and a
    // context opened with them only to be dropped would hold its buffers at start-up's peak).
    create(automatic ? 0 : settings.multisamples);
    if (automatic && impl_->context) {
        if (IsSoftwareRasteriser()) {
            Log::Info(std::string("Multisampling left off on the software rasteriser ") +
                      reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        } else {
            SDL_GL_DeleteContext(impl_->context);
            impl_->context = nullptr;
            SDL_DestroyWindow(impl_->window);
            impl_->window = nullptr;
            create(4);
        }
    }
    if (!impl_->window) return fail("cannot open the window");
    if (!impl_->context)
        return fail(settings.gles ? "cannot create an OpenGL ES 3.0 context"
                                  : "cannot create an OpenGL 3.3 core context");
    KeepDriverLoaded();
    KeepHeapBetweenFrames();
    Log::Info(std::string("OpenGL: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &multisamples_) != 0) multisamples_ = 0;
    Log::Info("Multisampling: " + (multisamples_ > 0 ? std::to_string(multisamples_) + "x" : "off"));
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    // Adaptive vsync where the driver has it, plain vsync otherwise.
    if (settings.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    UpdateDrawableSize();
    return true;
}

void GameWindow::Close() {
    for (SDL_GameController* c : impl_->controllers) SDL_GameControllerClose(c);
    impl_->controllers.clear();
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    impl_->context = nullptr;
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    if (impl_->window) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    impl_->window = nullptr;
}

bool GameWindow::isOpen() const {
    return impl_->window != nullptr;
}

void GameWindow::UpdateDrawableSize() {
    SDL_GL_GetDrawableSize(impl_->window, &drawableWidth_, &drawableHeight_);
    Screen::SetSize(drawableWidth_, drawableHeight_);
}

void GameWindow::PumpEvents() {
    Impl& d = *impl_;
    if (!d.window) return;
    // Touches follow the engine's frame rules: ended ones go, the rest stand still until moved.
    std::erase_if(d.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : d.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0.0f);
    }
    bool touched = false;
    int dw = drawableWidth_, dh = drawableHeight_;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                closeRequested_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED)
                    UpdateDrawableSize();
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
                Input::PressKey(KeyFromSdl(e.key.keysym.sym));
                break;
            case SDL_KEYUP:
                Input::ReleaseKey(KeyFromSdl(e.key.keysym.sym));
                break;
            case SDL_MOUSEMOTION:
                Input::MoveMouse(d.ToScreen(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
                Input::MoveMouse(d.ToScreen(e.button.x, e.button.y));
                Input::PressMouseButton(MouseButtonFromSdl(e.button.button));
                break;
            case SDL_MOUSEBUTTONUP:
                Input::MoveMouse(d.ToScreen(e.button.x, e.button.y));
                Input::ReleaseMouseButton(MouseButtonFromSdl(e.button.button));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions come normalised to the window, origin top left.
                const Vec2 p(e.tfinger.x * dw, (1.0f - e.tfinger.y) * dh);
                const int id = static_cast<int>(e.tfinger.fingerId);
                Touch* t = d.FindTouch(id);
                if (e.type == SDL_FINGERDOWN) {
                    if (!t) {
                        d.touches.push_back(Touch{id, p, Vec2(0.0f), TouchPhase::Began});
                        t = &d.touches.back();
                    }
                } else if (t) {
                    t->deltaPosition += p - t->position;
                    t->position = p;
                    if (e.type == SDL_FINGERUP)
                        t->phase = TouchPhase::Ended;
                    else if (t->phase != TouchPhase::Began)
                        t->phase = TouchPhase::Moved;
                }
                touched = true;
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                    d.controllers.push_back(c);
                    Log::Info(std::string("Game controller: ") + SDL_GameControllerName(c));
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                std::erase_if(d.controllers, [&](SDL_GameController* c) {
                    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != e.cdevice.which)
                        return false;
                    SDL_GameControllerClose(c);
                    return true;
                });
                break;
            case SDL_CONTROLLERBUTTONDOWN:
                Input::PressKey(KeyFromButton(e.cbutton.button));
                break;
            case SDL_CONTROLLERBUTTONUP:
                Input::ReleaseKey(KeyFromButton(e.cbutton.button));
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) d.stickX = e.caxis.value / 32767.0f;
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) d.stickY = e.caxis.value / 32767.0f;
                d.UpdateStick();
                break;
            default:
                break;
        }
    }
    if (touched || !d.touches.empty()) Input::SetTouches(d.touches);
}

void GameWindow::SwapBuffers() {
    if (impl_->window) SDL_GL_SwapWindow(impl_->window);
}

void GameWindow::ToggleFullscreen() {
    if (!impl_->window) return;
    SDL_SetWindowFullscreen(impl_->window, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    UpdateDrawableSize();
}

bool GameWindow::fullscreen() const {
    return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

}  // namespace dw
