// Base of the managers: one instance per type, reached through Instance().
#pragma once

#include "engine/node.h"
#include "engine/world.h"

namespace dw {

// The first instance to be created becomes the instance; a later one destroys its own node
// at creation, so a manager that lives across scene loads is not doubled when the scene that
// made it loads again. Destroying the instance clears the reference.
template <class T>
class Singleton : public ComponentOf<T> {
  public:
    static T* Instance() { return instance_; }
    static bool IsInitialized() { return instance_ != nullptr; }

    void Awake() final {
        if (instance_ && instance_ != this && !instance_->destroyed()) {
            World::Get().Destroy(this->node());
            return;
        }
        instance_ = static_cast<T*>(this);
        OnSingletonAwake();
    }

    void OnDestroy() final {
        if (instance_ == this) {
            instance_ = nullptr;
            OnSingletonDestroy();
        }
    }

  protected:
    // Awake and OnDestroy of the instance itself; a duplicate never sees them.
    virtual void OnSingletonAwake() {}
    virtual void OnSingletonDestroy() {}

  private:
    static inline T* instance_ = nullptr;
};

}  // namespace dw
