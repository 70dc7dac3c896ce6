// What the window tests share: an Xvfb server of their own, PNG pictures read back and
// compared. Header-only; each test file that includes it gets its own copy of the decoder.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace dw::window_support {

namespace fs = std::filesystem;

inline std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= all.size()) {
        const size_t end = all.find(':', start);
        const std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return "";
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    bool Load(const std::string& path) {
        int n = 0;
        unsigned char* data = stbi_load(path.c_str(), &width, &height, &n, 3);
        if (!data) return false;
        rgb.assign(data, data + static_cast<size_t>(width) * height * 3);
        stbi_image_free(data);
        return true;
    }
    // Share of pixels for which the test holds.
    template <class F>
    double Share(F test) const {
        size_t count = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            if (test(int(rgb[i]), int(rgb[i + 1]), int(rgb[i + 2]))) ++count;
        return static_cast<double>(count) / (static_cast<double>(width) * height);
    }
    // Share of the picture taken by its most common exact colour.
    double LargestColourShare() const {
        std::vector<uint32_t> colours;
        colours.reserve(rgb.size() / 3);
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            colours.push_back(uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]);
        std::sort(colours.begin(), colours.end());
        size_t best = 0;
        for (size_t i = 0; i < colours.size();) {
            size_t j = i;
            while (j < colours.size() && colours[j] == colours[i]) ++j;
            best = std::max(best, j - i);
            i = j;
        }
        return colours.empty() ? 0.0 : static_cast<double>(best) / colours.size();
    }
    size_t DistinctColours() const {
        std::set<int> seen;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            seen.insert((rgb[i] >> 4) << 8 | (rgb[i + 1] >> 4) << 4 | (rgb[i + 2] >> 4));
        return seen.size();
    }
};

// Share of pixels that differ clearly between two pictures of the same size.
inline double ChangedShare(const Picture& a, const Picture& b) {
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 1.0;
    size_t changed = 0;
    for (size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        const int d = std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) +
                      std::abs(a.rgb[i + 2] - b.rgb[i + 2]);
        if (d > 24) ++changed;
    }
    return static_cast<double>(changed) / (a.rgb.size() / 3);
}

// An Xvfb server at 1280 x 720. Xvfb picks a free display itself and tells us which, so
// parallel test runs never fight over one.
class Xvfb {
  public:
    // Starts the server; false when Xvfb is missing or did not come up.
    bool Start() {
        const std::string xvfb = FindOnPath("Xvfb");
        if (xvfb.empty()) return false;
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            const std::string fd = std::to_string(fds[1]);
            execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten",
                  "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return false;
        display_ = std::stoi(number);
        const std::string socket = "/tmp/.X11-unix/X" + number;
        for (int i = 0; i < 200 && !fs::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return fs::exists(socket);
    }
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    int display() const { return display_; }

  private:
    pid_t pid_ = -1;
    int display_ = -1;
};

}  // namespace dw::window_support
