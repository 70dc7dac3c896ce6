#include "engine/log.h"

#include <cstdio>
#include <mutex>

namespace dw {

namespace {
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}

// The save writer logs its failures from its own thread.
std::mutex& WriteMutex() {
    static std::mutex mutex;
    return mutex;
}

void Write(std::string_view level, std::string_view message) {
    std::lock_guard lock(WriteMutex());
    if (auto& sink = CurrentSink()) {
        sink(level, message);
        return;
    }
    // Multi-line messages stay one line each so that log readers can split on newlines.
    std::string line(message);
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(level.size()), level.data(), line.c_str());
}
}  // namespace

void Log::Info(std::string_view message) {
    Write("info", message);
}
void Log::Warning(std::string_view message) {
    Write("warn", message);
}
void Log::Error(std::string_view message) {
    Write("error", message);
}
void Log::SetSink(Sink sink) {
    std::lock_guard lock(WriteMutex());
    CurrentSink() = std::move(sink);
}

}  // namespace dw
