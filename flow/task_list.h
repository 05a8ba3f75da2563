#pragma once

#include <functional>
#include <memory>
#include <variant>
#include <vector>

class Context;

/// Receives the finished fraction (0..1) of the whole work. May be empty: nobody listens.
using ProgressCallback = std::function<void(float)>;
/// Runs the whole task list, reporting to the given callback.
using ProcessFunction = std::function<void(const ProgressCallback&)>;

/// A step that reports its own progress (0..1) through the callback.
using ProgressStep = std::function<void(const std::shared_ptr<Context>&, const ProgressCallback&)>;
/// Produces a ProgressStep when the task runs; an empty step means nothing to do.
using StepProvider = std::function<ProgressStep()>;
/// A step without progress of its own.
using PlainStep = std::function<void(const std::shared_ptr<Context>&)>;

/// One entry of a task list: a step, a provider of a step, or a step without progress.
using SetupTask = std::variant<ProgressStep, std::shared_ptr<StepProvider>, PlainStep>;

/// The steps of a run, with the count of finished steps and the weight of each.
struct TaskList {
    /// The steps, in running order.
    std::vector<SetupTask> entries;
    /// Steps finished so far; never reset (a list runs once per program run).
    int completed = 0;
    /// 1 / number of entries.
    float weight = 0.0f;

    /// Appends a task and recomputes weight.
    void Add(SetupTask task);
    /// Runs every entry in order with context and progress. A step's exception leaves Run and
    /// the remaining steps are skipped.
    void Run(const std::shared_ptr<Context>& context, const ProgressCallback& progress);
};
