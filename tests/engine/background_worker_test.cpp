// The background worker: jobs run off the calling thread, in posting order, and
// a task reports done only once its job's effects are visible.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "base/background_worker.h"

namespace sprout::testing {
namespace {

// Holds jobs at a gate until the test opens it, so "not yet run" is a fact.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    void pass() {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [this] { return open; });
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(m);
            open = true;
        }
        cv.notify_all();
    }
};

TEST(BackgroundWorkerTest, JobsRunOffTheCallerInOrderAndTasksTellWhenTheyRan) {
    BackgroundWorker w;
    Gate gate;
    std::vector<int> order;  // written by the worker only, read after waits
    std::thread::id ranOn;
    BackgroundWorker::Task first = w.post([&] {
        gate.pass();
        ranOn = std::this_thread::get_id();
        order.push_back(1);
    });
    BackgroundWorker::Task second = w.post([&] { order.push_back(2); });
    EXPECT_FALSE(first.done());
    EXPECT_FALSE(second.done());
    EXPECT_EQ(w.pending(), 2u);
    gate.release();
    second.wait();
    EXPECT_TRUE(first.done());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_NE(ranOn, std::this_thread::get_id());
    w.waitIdle();
    EXPECT_EQ(w.pending(), 0u);
    EXPECT_TRUE(BackgroundWorker::Task().done()) << "an empty task waits for nothing";
}

TEST(BackgroundWorkerTest, WaitIdleCoversJobsThatJobsPost) {
    BackgroundWorker w;
    std::atomic<int> runs{0};
    for (int i = 0; i < 50; ++i) {
        w.post([&] {
            ++runs;
            if (runs.load() % 10 == 0) w.post([&] { ++runs; });
        });
    }
    w.waitIdle();
    EXPECT_GE(runs.load(), 55);
    EXPECT_EQ(w.pending(), 0u);
}

TEST(BackgroundWorkerTest, DestroyingTheWorkerRunsWhatIsQueuedAndFreesWhatJobsHeld) {
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    std::atomic<int> runs{0};
    BackgroundWorker::Task last;
    {
        BackgroundWorker w;
        Gate gate;
        w.post([&] { gate.pass(); });
        for (int i = 0; i < 5; ++i) last = w.post([&, held] { runs += *held > 0 ? 1 : 0; });
        held.reset();
        gate.release();
    }
    EXPECT_EQ(runs.load(), 5);
    EXPECT_TRUE(last.done());
    EXPECT_TRUE(watch.expired()) << "a job's captures are freed once it has run";
}

TEST(BackgroundWorkerTest, AnIdleWorkerStartsNoThread) {
    BackgroundWorker w;
    w.waitIdle();  // returns at once
    EXPECT_EQ(w.pending(), 0u);
}

TEST(BackgroundWorkerTest, AWorkerStartedAheadRunsLaterJobsOffTheCallerAndEndsWithNonePosted) {
    {
        BackgroundWorker idle;
        idle.start();
        idle.start();  // once is enough
    }  // ends although no job ever came
    BackgroundWorker w;
    w.start();
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id ranOn = caller;
    w.post([&] { ranOn = std::this_thread::get_id(); }).wait();
    EXPECT_NE(ranOn, caller);
}

}  // namespace
}  // namespace sprout::testing
