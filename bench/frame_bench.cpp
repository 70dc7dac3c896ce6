// Headless frames of the built-in world: idle, and with a move every few frames (steps, trees
// pushed, undos, each followed by its saves) while another process keeps the disk busy. A save
// must never show in a frame.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/stage.h"
#include "engine/frame_clock.h"
#include "engine/input.h"
#include "engine/save_writer.h"
#include "engine/world.h"

namespace dw {
namespace {

// A child process writing and syncing 8 MB at a time into the bench's folder until killed.
pid_t StartDiskWriter(const std::string& folder) {
    const std::string path = folder + "/disk_load.bin";
    const pid_t pid = fork();
    if (pid != 0) return pid;
    std::vector<char> chunk(8 << 20, 'x');
    for (;;) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) _exit(1);
        if (write(fd, chunk.data(), chunk.size()) < 0) _exit(1);
        fsync(fd);
        close(fd);
    }
}

void StopDiskWriter(pid_t pid, const std::string& folder) {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    unlink((folder + "/disk_load.bin").c_str());
}

void BM_IdleFrame(benchmark::State& state) {
    GetStage();
    FrameTimes times;
    for (auto _ : state) {
        times.Start();
        World::Get().Frame(Time::kFixedFrame);
        times.Stop();
    }
    times.Report(state);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_MoveFrameWhileTheDiskIsBusy(benchmark::State& state) {
    Stage& stage = GetStage();
    const pid_t writer = StartDiskWriter(stage.dataFolder);
    // Walk, push, and take moves back, one key every 24 frames (0.4 s).
    const Key keys[] = {Key::D, Key::S, Key::A, Key::W, Key::Z, Key::D, Key::W, Key::Z, Key::A, Key::S};
    FrameTimes times;
    long frame = 0;
    int presses = 0;
    for (auto _ : state) {
        const bool press = frame % 24 == 0;
        const Key key = keys[(frame / 24) % std::size(keys)];
        if (press) Input::PressKey(key);
        times.Start();
        World::Get().Frame(Time::kFixedFrame);
        times.Stop();
        if (press) {
            Input::ReleaseKey(key);
            ++presses;
        }
        ++frame;
    }
    StopDiskWriter(writer, stage.dataFolder);
    SaveWriter::Flush();
    times.Report(state);
    state.counters["presses"] = presses;
}
BENCHMARK(BM_MoveFrameWhileTheDiskIsBusy)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace dw
