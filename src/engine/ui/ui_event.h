// A list of listeners that a widget calls: a button's click, a toggle's new value.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace dw {

template <class... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;

    // Returns a handle for RemoveListener.
    int AddListener(Listener listener) {
        listeners_.push_back({++lastId_, std::move(listener)});
        return lastId_;
    }
    void RemoveListener(int handle) {
        std::erase_if(listeners_, [handle](const Entry& e) { return e.id == handle; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    // Calls the listeners present when it starts, in the order they were added; a listener
    // may add or remove listeners (the change counts from the next call).
    void Invoke(Args... args) const {
        const std::vector<Entry> current = listeners_;
        for (const Entry& e : current)
            if (e.fn) e.fn(args...);
    }

  private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int lastId_ = 0;
};

}  // namespace dw
