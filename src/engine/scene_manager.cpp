/*
 * Keeps scene builders by name and swaps the active scene, either at once or after a counted wait.
 * LoadSceneAsync records one pending operation, Update advances it a step per call, and once
 * activation is allowed it goes through LoadScene like a direct call. The wait is simulated by
 * counting frames; the building itself happens in one go inside LoadScene.
 */
#include "engine/scene_manager.h"

#include <map>
#include <vector>

#include "engine/log.h"
#include "engine/world.h"

namespace dw {

namespace {
struct State {
    std::map<std::string, SceneManager::Builder> builders;
    std::string active;
    std::string pendingName;
    std::shared_ptr<AsyncOperation> pending;
    int framesLoading = 0;
    std::vector<std::function<void()>> atSceneEnd;
};

State& S() {
    static State state;
    return state;
}
}  // namespace

void SceneManager::Register(std::string name, Builder builder) {
    S().builders[std::move(name)] = std::move(builder);
}

bool SceneManager::Has(const std::string& name) {
    return S().builders.count(name) != 0;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!Has(name)) {
        Log::Error("No scene named '" + name + "'");
        return nullptr;
    }
    if (S().pending)
        Log::Warning("Scene '" + S().pendingName + "' was still loading; '" + name + "' replaces it");
    // A replaced operation is simply let go: whoever still holds it sees its progress stop, and
    // its completed callback does not run.
    S().pending = std::make_shared<AsyncOperation>();
    S().pendingName = name;
    S().framesLoading = 0;
    return S().pending;
}

bool SceneManager::LoadScene(const std::string& name) {
    auto it = S().builders.find(name);
    if (it == S().builders.end()) {
        Log::Error("No scene named '" + name + "'");
        return false;
    }
    // Moved out before running, so a callback that calls AtSceneEnd adds to the list for the next
    // scene end instead of changing the one being walked.
    auto atEnd = std::move(S().atSceneEnd);
    S().atSceneEnd.clear();
    for (auto& f : atEnd) f();
    World::Get().UnloadSceneRoots();
    // Set before the builder runs, so the builder already sees its own scene's name as active.
    S().active = name;
    it->second();
    return true;
}

const std::string& SceneManager::activeSceneName() {
    return S().active;
}

void SceneManager::Update() {
    State& s = S();
    if (!s.pending) return;
    auto op = s.pending;
    if (s.framesLoading < loadFrames) {
        // With loadFrames at 3, progress goes 0.3, 0.6, 0.9, and the scene can activate on the
        // fourth call at the earliest.
        ++s.framesLoading;
        // Exactly 0.9 at the end, so that a wait for "at least 0.9" ends.
        op->progress = s.framesLoading == loadFrames
                           ? 0.9f
                           : 0.9f * static_cast<float>(s.framesLoading) / static_cast<float>(loadFrames);
        return;
    }
    if (!op->allowSceneActivation) return;
    // The name is copied and the pending load cleared before LoadScene, so a load started by the
    // new scene's builder is not wiped out here.
    const std::string name = s.pendingName;
    s.pending.reset();
    s.pendingName.clear();
    LoadScene(name);
    op->progress = 1.0f;
    op->isDone = true;
    if (op->completed) op->completed();
}

void SceneManager::AtSceneEnd(std::function<void()> f) {
    S().atSceneEnd.push_back(std::move(f));
}

void SceneManager::Reset() {
    // Dropped without being run.
    S().atSceneEnd.clear();
    S().pending.reset();
    S().pendingName.clear();
    S().active.clear();
}

}  // namespace dw
