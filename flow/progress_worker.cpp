#include "flow/progress_worker.h"

#include <thread>

#include "flow/context.h"

namespace {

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
    std::thread([job = std::move(job)] { RunJob(job); }).detach();
}
