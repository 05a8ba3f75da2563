#include "flow/progress_worker.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "flow/context.h"

namespace {

// The workers that have not ended yet. Never destroyed: a worker may end while the process
// runs its static destructors.
struct RunningWorkers {
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0;
};

RunningWorkers& Running() {
    static auto* const running = new RunningWorkers;
    return *running;
}

// Counts a worker from its start until the end of its thread.
class WorkerCount {
public:
    WorkerCount() {
        const std::lock_guard<std::mutex> lock(Running().mutex);
        ++Running().count;
    }
    WorkerCount(const WorkerCount&) = delete;
    WorkerCount& operator=(const WorkerCount&) = delete;
    ~WorkerCount() {
        {
            const std::lock_guard<std::mutex> lock(Running().mutex);
            --Running().count;
        }
        Running().ended.notify_all();
    }
};

void RunJob(const ProgressJob& job) {
    std::this_thread::sleep_for(job.delay);
    const auto& dispatcher = job.dispatcher;
    ProgressCallback report;
    if (job.progress) {
        report = [&job, dispatcher](float fraction) {
            dispatcher->Post([progress = job.progress, fraction] { progress(fraction); });
        };
    }
    try {
        job.process(report);
    } catch (const RunStopped&) {
        // Only the end of the program stops a run; nobody waits for its outcome.
        return;
    } catch (const ProcessException& failure) {
        if (job.failure) {
            dispatcher->Post([action = job.failure, failure] { action(failure); });
        }
        return;
    } catch (const std::exception& failure) {
        if (job.error) {
            dispatcher->Post(
                [action = job.error, text = DescribeFailure(failure)] { action(text); });
        }
        return;
    } catch (...) {
        if (job.error) {
            dispatcher->Post([action = job.error] { action(L"unknown failure"); });
        }
        return;
    }
    if (job.done) {
        dispatcher->Post(job.done);
    }
}

} // namespace

void StartWorker(ProgressJob job) {
    // Counted before the thread exists, so that a wait right after this call sees it.
    auto count = std::make_unique<WorkerCount>();
    std::thread([job = std::move(job), count = std::move(count)]() mutable {
        RunJob(job);
        // The job's callables first: they may hold what the program frees once no worker runs.
        job = ProgressJob();
        count.reset();
    }).detach();
}

bool WaitForWorkers(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(Running().mutex);
    return Running().ended.wait_for(lock, limit, [] { return Running().count == 0; });
}
