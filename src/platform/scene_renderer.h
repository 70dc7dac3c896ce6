// Draws the node tree with OpenGL: every active MeshRenderer with its world transform and
// material colour, a directional light with a shadow map, the animated water, the fog
// texture and particle billboards. One instance per frame, on the window's GL context.
#pragma once

#include <memory>
#include <string>

namespace dw {

struct RenderStats {
    int instances = 0;  // mesh renderers drawn
    int particles = 0;  // particle billboards drawn
    int drawCalls = 0;  // GL draw calls, shadow pass included
};

class SceneRenderer {
  public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Compiles the shaders and creates the shadow map; needs a current GL 3.3 context.
    bool Init(std::string* error);
    // Renders the world as seen by Camera::main() into the current framebuffer.
    void Draw(int drawableWidth, int drawableHeight);
    void Shutdown();

    const RenderStats& stats() const { return stats_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
};

// Reads the current framebuffer (w × h) and writes it as a PNG, top row first. Returns an
// error message, or an empty string when the file was written.
std::string SaveFramebufferPng(const std::string& path, int width, int height);

}  // namespace dw
