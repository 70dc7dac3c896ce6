// Scenes by name: a registry of builders, loaded asynchronously with activation held back.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace dw {

// A scene load in progress. Progress climbs to 0.9 while the scene "loads" and stays there
// until activation is allowed; the scene then replaces the active one and progress is 1.
struct AsyncOperation {
    float progress = 0.0f;
    bool allowSceneActivation = true;
    bool isDone = false;
    std::function<void()> completed;
};

class SceneManager {
  public:
    using Builder = std::function<void()>;

    // Builders create the scene's root nodes in the world; they run when the scene loads.
    static void Register(std::string name, Builder builder);
    static bool Has(const std::string& name);

    // Starts loading; a name with no builder logs an error and returns null.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Replaces the active scene now.
    static bool LoadScene(const std::string& name);
    // Runs f once, just before the active scene is replaced by another (not when the world is
    // cleared): the scene's last chance to write down what it holds.
    static void AtSceneEnd(std::function<void()> f);
    static const std::string& activeSceneName();

    // Advances a pending load; called once per frame by the frame loop.
    static void Update();
    // Forgets the pending load and the active name (the registry stays).
    static void Reset();

    // Frames a scene takes to reach 0.9; a test can make loads slower.
    static constexpr int kLoadFrames = 3;
    static inline int loadFrames = kLoadFrames;
};

}  // namespace dw
