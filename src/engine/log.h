// The engine's log: one line per message. In headless mode lines go to standard error,
// so that standard output stays free for the runner's dumps.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace dw {

class Log {
  public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);

    // Replaces where lines go; an empty function restores standard error.
    using Sink = std::function<void(std::string_view level, std::string_view message)>;
    static void SetSink(Sink sink);
};

}  // namespace dw
