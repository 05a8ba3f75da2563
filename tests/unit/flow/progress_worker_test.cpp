/*
 * Tests the worker that runs a job's process on a thread of its own and posts the outcome to a
 * dispatcher. QueueDispatcher keeps the posted actions until the test thread runs them, and
 * Recorder then notes each event with the thread it ran on. MakeJob connects the two and captures
 * the recorder by reference, so the recorder must outlive the queued actions. Recorder has no
 * lock: it relies on deliveries coming through the queue and not straight from the worker.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "flow/context.h"
#include "flow/progress_worker.h"
#include "system/directory.h"

namespace {

using namespace std::chrono_literals;

// Stands in for the GUI thread: the test thread drains what the worker posts.
class QueueDispatcher : public IDispatcher {
public:
    void Post(std::function<void()> action) override {
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(std::move(action));
        // Wakes RunUntil, which sleeps while the queue is empty.
        ready.notify_one();
    }

    // Runs every action posted so far on the calling thread; how many there were.
    int Drain() {
        int count = 0;
        for (;;) {
            std::function<void()> action;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (queue.empty()) {
                    return count;
                }
                action = std::move(queue.front());
                queue.pop_front();
            }
            // Runs after the lock is released, so an action may post again without blocking on the
            // mutex. What it posts is drained and counted in the same call.
            action();
            ++count;
        }
    }

    // Runs posted actions on the calling thread until stop() holds; false on time-out.
    template <typename Stop>
    bool RunUntil(Stop stop) {
        // One deadline bounds the waiting of all rounds together. The wait tests the queue first,
        // so actions already there are still run after the deadline has passed.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        // Tested between actions on the thread that runs them, so stop() can read what they change
        // without a lock. Actions still queued when it holds stay there.
        while (!stop()) {
            std::function<void()> action;
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (!ready.wait_until(lock, deadline, [&] { return !queue.empty(); })) {
                    return false;
                }
                action = std::move(queue.front());
                queue.pop_front();
            }
            action();
        }
        return true;
    }

private:
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::function<void()>> queue;
};

struct Recorder {
    std::vector<std::string> events;
    // Parallel to events: the entry at an index is the thread that noted the event at that index.
    std::vector<std::thread::id> threads;
    bool finished = false;

    void Note(std::string event) {
        events.push_back(std::move(event));
        threads.push_back(std::this_thread::get_id());
    }
};

// Only done, failure and error set finished, so a RunUntil that waits for it passes over progress
// and ends with the closing delivery.
ProgressJob MakeJob(Recorder& recorder, std::shared_ptr<QueueDispatcher> dispatcher,
                    ProcessFunction process) {
    ProgressJob job;
    job.process = std::move(process);
    job.progress = [&recorder](float f) {
        // Rounded: truncating would depend on the floating-point unit (i686's x87 keeps
        // 0.02f * 100 as 1.99999...).
        recorder.Note("progress " + std::to_string(std::lround(f * 100)));
    };
    job.done = [&recorder] {
        recorder.Note("done");
        recorder.finished = true;
    };
    job.failure = [&recorder](const ProcessException& e) {
        // Narrows character by character, which is enough for the plain ASCII texts used here.
        recorder.Note("failure " + std::string(e.message.begin(), e.message.end()));
        recorder.finished = true;
    };
    job.error = [&recorder](const std::wstring& text) {
        recorder.Note("error " + std::string(text.begin(), text.end()));
        recorder.finished = true;
    };
    job.dispatcher = std::move(dispatcher);
    job.delay = 10ms;
    return job;
}

TEST(ProgressWorker, DeliversProgressInOrderThenDoneOnTheDispatchingThread) {
    auto dispatcher = std::make_shared<QueueDispatcher>();
    Recorder recorder;
    std::thread::id workerThread;
    StartWorker(MakeJob(recorder, dispatcher, [&](const ProgressCallback& progress) {
        // Written on the worker and read by the test after done has arrived; the queue's mutex
        // orders the two accesses.
        workerThread = std::this_thread::get_id();
        for (int i = 1; i <= 50; ++i) {
            progress(static_cast<float>(i) / 50);
        }
    }));
    ASSERT_TRUE(dispatcher->RunUntil([&] { return recorder.finished; }));
    ASSERT_EQ(recorder.events.size(), 51u);
    for (int i = 1; i <= 50; ++i) {
        // Step i reports i / 50, noted as a percentage: the first is 0.02, so "progress 2", and
        // the fiftieth is "progress 100".
        EXPECT_EQ(recorder.events[i - 1], "progress " + std::to_string(i * 2));
    }
    EXPECT_EQ(recorder.events.back(), "done");
    for (const auto& id : recorder.threads) {
        EXPECT_EQ(id, std::this_thread::get_id());
    }
    EXPECT_NE(workerThread, std::this_thread::get_id());
}

TEST(ProgressWorker, ProcessExceptionGoesToTheFailureActionAndDoneIsNotCalled) {
    auto dispatcher = std::make_shared<QueueDispatcher>();
    Recorder recorder;
    StartWorker(MakeJob(recorder, dispatcher, [](const ProgressCallback& progress) {
        // Reported before the throw, so it must also be delivered before the failure.
        progress(0.5f);
        throw ProcessException(L"disk full");
    }));
    ASSERT_TRUE(dispatcher->RunUntil([&] { return recorder.finished; }));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"progress 50", "failure disk full"}));
}

TEST(ProgressWorker, OtherFailuresArriveAsOneLineNamingOperationPathAndError) {
    auto dispatcher = std::make_shared<QueueDispatcher>();
    Recorder recorder;
    StartWorker(MakeJob(recorder, dispatcher, [](const ProgressCallback&) {
        throw FileError(L"remove", L"/install/locked.dll", 13);
    }));
    ASSERT_TRUE(dispatcher->RunUntil([&] { return recorder.finished; }));
    ASSERT_EQ(recorder.events.size(), 1u);
    const std::string& line = recorder.events[0];
    // The position 0 makes rfind test the start of the line only. The system's own wording in the
    // middle varies and is not compared.
    EXPECT_EQ(line.rfind("error remove \"/install/locked.dll\" failed: ", 0), 0u) << line;
    EXPECT_NE(line.find("(system error 13)"), std::string::npos) << line;
}

TEST(ProgressWorker, StoppedRunPostsItsProgressAndNothingAfterIt) {
    auto dispatcher = std::make_shared<QueueDispatcher>();
    Recorder recorder;
    // Held by the job alone: gone once the worker thread has ended.
    auto alive = std::make_shared<int>(0);
    const std::weak_ptr<int> worker = alive;
    StartWorker(MakeJob(recorder, dispatcher, [alive](const ProgressCallback& progress) {
        progress(0.5f);
        // A stopped run delivers no closing action, so finished stays false and RunUntil would
        // time out. The test watches the lifetime of the job instead.
        throw RunStopped();
    }));
    // The test's own reference has to go, or the weak pointer would never expire.
    alive.reset();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!worker.expired() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(worker.expired());
    // The worker is done with its job, so one pass over the queue shows all that it posted.
    dispatcher->Drain();
    EXPECT_EQ(recorder.events, std::vector<std::string>{"progress 50"});
}

// The end of the program waits for the workers: a worker counts from its start, through its
// start delay, until its last delivery has been posted and what its job held is released.
TEST(ProgressWorker, CountsFromItsStartUntilItsLastDeliveryWasPosted) {
    auto dispatcher = std::make_shared<QueueDispatcher>();
    Recorder recorder;
    std::atomic<bool> release{false};
    auto alive = std::make_shared<int>(0);
    const std::weak_ptr<int> held = alive;
    ProgressJob job = MakeJob(recorder, dispatcher, [alive, &release](const ProgressCallback&) {
        while (!release) {
            std::this_thread::sleep_for(1ms);
        }
    });
    // Longer than the first wait of 50 ms, which therefore ends inside the delay. The second wait
    // ends about 350 ms after the start, when the process is already looping on release.
    job.delay = 200ms;
    alive.reset();
    StartWorker(std::move(job));
    EXPECT_FALSE(WaitForWorkers(50ms)) << "in its start delay";
    EXPECT_FALSE(WaitForWorkers(300ms)) << "in its process";
    release = true;
    ASSERT_TRUE(WaitForWorkers(10s));
    EXPECT_TRUE(held.expired()) << "the job is released before the worker stops counting";
    EXPECT_EQ(dispatcher->Drain(), 1) << "done was posted before the wait ended";
    EXPECT_EQ(recorder.events, std::vector<std::string>{"done"});
}

} // namespace
