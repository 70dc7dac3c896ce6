#include "engine/save_writer.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"

namespace dw {

namespace {

struct Job {
    std::string path;
    std::string bytes;
};

// Shared between the game thread and the writer; every field under `mutex`.
struct Queue {
    std::mutex mutex;
    std::condition_variable wake;  // a job arrived, or the writer should stop
    std::condition_variable idle;  // the queue ran empty
    std::deque<Job> jobs;
    bool writing = false;  // the writer holds a job outside the queue
    bool stopping = false;
    std::vector<std::string> spare;  // written buffers, kept for their capacity
    std::thread thread;
};

std::atomic<bool> enabled{true};

// A few buffers cover a save of the map and the player file back to back.
constexpr std::size_t kSpareBuffers = 4;

Queue& Q() {
    // Never destroyed: a save handed over during static destruction still finds its queue.
    static Queue* queue = new Queue;
    return *queue;
}

void Run() {
    Queue& q = Q();
    std::unique_lock lock(q.mutex);
    for (;;) {
        q.wake.wait(lock, [&] { return q.stopping || !q.jobs.empty(); });
        if (q.jobs.empty()) return;  // stopping, and nothing left to write
        Job job = std::move(q.jobs.front());
        q.jobs.pop_front();
        q.writing = true;
        lock.unlock();
        Files::WriteAtomic(job.path, job.bytes, Files::kCreateFolder);  // logs its own failure
        lock.lock();
        q.writing = false;
        if (q.spare.size() < kSpareBuffers) q.spare.push_back(std::move(job.bytes));
        if (q.jobs.empty()) q.idle.notify_all();
    }
}

}  // namespace

std::string SaveWriter::TakeBuffer() {
    std::string buffer = TakeBufferToOverwrite();
    buffer.clear();
    return buffer;
}

std::string SaveWriter::TakeBufferToOverwrite() {
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    if (q.spare.empty()) return {};
    std::string buffer = std::move(q.spare.back());
    q.spare.pop_back();
    return buffer;
}

void SaveWriter::Write(std::string path, std::string bytes) {
    if (!Enabled()) return;
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    if (!q.thread.joinable()) {
        q.stopping = false;
        q.thread = std::thread(Run);
        // However the game ends (the end of a script, a return from main), what it saved reaches
        // the disk first.
        static const bool stopAtExit = std::atexit(SaveWriter::Stop) == 0;
        (void)stopAtExit;
    }
    for (Job& job : q.jobs) {
        if (job.path != path) continue;
        // The older bytes never reach the disk; their buffer is kept for a later save.
        std::swap(job.bytes, bytes);
        if (q.spare.size() < kSpareBuffers) q.spare.push_back(std::move(bytes));
        return;
    }
    q.jobs.push_back({std::move(path), std::move(bytes)});
    q.wake.notify_one();
}

void SaveWriter::Flush() {
    Queue& q = Q();
    std::unique_lock lock(q.mutex);
    q.idle.wait(lock, [&] { return q.jobs.empty() && !q.writing; });
}

int SaveWriter::Pending() {
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    return static_cast<int>(q.jobs.size()) + (q.writing ? 1 : 0);
}

void SaveWriter::SetEnabled(bool on) {
    enabled = on;
}

bool SaveWriter::Enabled() {
    return enabled;
}

void SaveWriter::Stop() {
    Queue& q = Q();
    std::thread thread;
    {
        std::lock_guard lock(q.mutex);
        q.stopping = true;
        thread = std::move(q.thread);
    }
    q.wake.notify_all();
    if (thread.joinable()) thread.join();
}

}  // namespace dw
