/*
 * Jobs pass through a locked queue to one thread, which runs each and then marks the state it
 * shares with the poster's Task. Two kinds of lock are at work: the worker's guards the queue and
 * counters, and each task's own guards its done flag. Neither is held while a job runs, so a job
 * may itself post.
 */
#include "base/background_worker.h"

#include <system_error>
#include <utility>

#include "base/log.h"

namespace sprout {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define SPROUT_NO_THREADS 1
#endif

struct BackgroundWorker::TaskState {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
};

bool BackgroundWorker::Task::done() const {
    if (!state_) return true;
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->done;
}

void BackgroundWorker::Task::wait() const {
    if (!state_) return;
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->cv.wait(lock, [this] { return state_->done; });
}

void BackgroundWorker::finish(TaskState& s) {
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.done = true;
    }
    // Notified after unlocking, so a woken waiter need not block again on the mutex. The caller's
    // shared pointer keeps the state alive throughout.
    s.cv.notify_all();
}

BackgroundWorker::~BackgroundWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so the thread cannot miss it between testing its condition and
        // falling asleep.
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

BackgroundWorker::Task BackgroundWorker::post(std::function<void()> job) {
    auto state = std::make_shared<TaskState>();
#ifdef SPROUT_NO_THREADS
    if (job) job();
    finish(*state);
#else
    bool inline_ = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        startLocked();
        // Copied while locked, because the inline job below runs unlocked.
        inline_ = noThread_;
        if (!inline_) queue_.emplace_back(std::move(job), state);
    }
    if (inline_) {
        if (job) job();
        finish(*state);
    } else {
        wake_.notify_one();
    }
#endif
    return Task(std::move(state));
}

void BackgroundWorker::start() {
#ifndef SPROUT_NO_THREADS
    std::lock_guard<std::mutex> lock(mutex_);
    startLocked();
#endif
}

void BackgroundWorker::startLocked() {
#ifndef SPROUT_NO_THREADS
    if (thread_.joinable() || noThread_) return;
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error& e) {
        // No thread to be had (the process is at its limit): the work is
        // still done, on the caller's thread.
        noThread_ = true;
        logEngine("worker: no thread (%s); jobs run on the caller's thread", e.what());
    }
#endif
}

void BackgroundWorker::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and everything has run
        auto item = std::move(queue_.front());
        queue_.pop_front();
        // Counted before unlocking, so a job already off the queue still shows in pending() and
        // holds back waitIdle().
        ++running_;
        lock.unlock();
        if (item.first) item.first();
        item.first = nullptr;  // whatever the job held goes before it counts as done
        finish(*item.second);
        lock.lock();
        --running_;
        if (queue_.empty() && running_ == 0) idle_.notify_all();
    }
}

// Must not be called from a job on the worker thread: that job counts as running, so the wait
// would never end.
void BackgroundWorker::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

std::size_t BackgroundWorker::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size() + running_;
}

BackgroundWorker& BackgroundWorker::shared() {
    static BackgroundWorker worker;
    return worker;
}

}  // namespace sprout
