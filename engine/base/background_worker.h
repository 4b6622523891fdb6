#pragma once
// A background thread that runs jobs one after another, in the order they were
// posted, so slow work (decoding sounds and pictures, opening a device) stays
// off the frame thread. A job hands its result back through state it shares
// with the poster; the Task a post returns tells when the job has run and lets
// a caller that cannot go on without it wait for it.
//
// The thread starts with the first post, so a worker nobody uses costs nothing,
// or with start(), for a caller that knows it will post soon and wants the
// thread made at a time of its choosing.
// Where the build has no threads (a browser build without them), or no thread
// can be started (one log line says so), a post runs its job at once on the
// calling thread, and the task is done when post returns.
//
// post() and the Task's calls are safe from any thread. Jobs must not throw.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace sprout {

class BackgroundWorker {
    struct TaskState;

public:
    // What a post gives back. An empty Task (default-made) counts as done.
    class Task {
    public:
        Task() = default;
        bool done() const;  // the job has run
        void wait() const;  // blocks until done()
        bool valid() const { return state_ != nullptr; }

    private:
        friend class BackgroundWorker;
        explicit Task(std::shared_ptr<TaskState> s) : state_(std::move(s)) {}
        std::shared_ptr<TaskState> state_;
    };

    BackgroundWorker() = default;
    // Runs what is queued to the end, then joins the thread.
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    Task post(std::function<void()> job);
    // Starts the thread now, if it is not running yet; posts do not wait for
    // its making then. Making a thread waits while another thread of the
    // process loads a library (the dynamic loader's lock), so a launch that is
    // about to load a large one starts its workers first.
    void start();
    // Blocks until every job posted so far has run.
    void waitIdle();
    // Jobs posted and not yet finished (the running one included).
    std::size_t pending() const;

    // A worker for loading assets that any room may share (pictures, say).
    static BackgroundWorker& shared();

private:
    void run();
    void startLocked();  // with mutex_ held
    static void finish(TaskState& s);

    mutable std::mutex mutex_;
    std::condition_variable wake_;   // a job arrived, or the worker is stopping
    std::condition_variable idle_;   // the queue ran empty
    std::deque<std::pair<std::function<void()>, std::shared_ptr<TaskState>>> queue_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    [[maybe_unused]] bool noThread_ = false;  // the thread could not be started: jobs run inline
    std::thread thread_;
};

}  // namespace sprout
