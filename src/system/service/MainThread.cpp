/*
 * Passes work between threads through one mutex-guarded vector, whose calls run in the order they
 * were posted.
 */
#include "system/service/MainThread.h"

#include <mutex>
#include <utility>
#include <vector>

namespace {
struct Queue {
    std::mutex mutex;  // a phone's services post from their own threads
    std::vector<std::function<void()>> calls;
};

Queue& TheQueue() {
    static Queue q;
    return q;
}
}  // namespace

void MainThread::Post(std::function<void()> call) {
    std::lock_guard<std::mutex> lock(TheQueue().mutex);
    TheQueue().calls.push_back(std::move(call));
}

void MainThread::Drain() {
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard<std::mutex> lock(TheQueue().mutex);
        if (TheQueue().calls.empty()) return;
        calls.swap(TheQueue().calls);
    }
    // The lock is released by now, so a call may use Post itself; with the mutex still held it
    // would deadlock.
    for (auto& c : calls) c();
}

bool MainThread::HasPending() {
    std::lock_guard<std::mutex> lock(TheQueue().mutex);
    return !TheQueue().calls.empty();
}
