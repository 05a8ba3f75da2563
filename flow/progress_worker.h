#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "flow/process_exception.h"
#include "flow/task_list.h"

/// Runs actions on the GUI thread, in the order they were posted. Post may be called from
/// any thread.
class IDispatcher {
public:
    virtual ~IDispatcher() = default;
    /// Queues action for the GUI thread.
    virtual void Post(std::function<void()> action) = 0;
};

/// What the progress worker runs and whom it tells. Every callable runs on the GUI thread
/// (through the dispatcher); an empty one means nobody listens.
struct ProgressJob {
    /// The task list to run.
    ProcessFunction process;
    /// Receives each progress fraction.
    ProgressCallback progress;
    /// Runs after the last progress value when the process returned.
    std::function<void()> done;
    /// Receives a ProcessException that ended the process.
    std::function<void(const ProcessException&)> failure;
    /// Receives any other failure, described by DescribeFailure (a file that could not be
    /// removed, for example), so that the window can report it and close.
    std::function<void(const std::wstring&)> error;
    /// Delivers to the GUI thread.
    std::shared_ptr<IDispatcher> dispatcher;
    /// Pause before the process starts, so that the progress screen is drawn first.
    std::chrono::milliseconds delay{300};
};

/// Starts a detached thread that waits job.delay, runs job.process and posts its progress,
/// then done, failure or error, to job.dispatcher. A process that ends with RunStopped (the
/// program is ending) posts nothing after its progress. Returns at once; the worker counts as
/// running (WaitForWorkers) from the call until its last delivery has been posted.
void StartWorker(ProgressJob job);

/// Waits until every worker started by StartWorker has ended, at most limit. True when none
/// runs any more: nothing of theirs is posted after that.
bool WaitForWorkers(std::chrono::milliseconds limit);
