/*
 * Runs setup steps one after another and maps each step's own 0..1 progress onto an equal share of
 * the whole run.
 */
#include "flow/task_list.h"

#include <type_traits>

void TaskList::Add(SetupTask task) {
    entries.push_back(std::move(task));
    weight = 1.0f / static_cast<float>(entries.size());
}

void TaskList::Run(const std::shared_ptr<Context>& context, const ProgressCallback& progress) {
    for (auto& entry : entries) {
        // Steps may always call their callback; without a listener it does nothing.
        const ProgressCallback taskProgress = [this, &progress](float fraction) {
            if (progress) {
                // With three entries and one finished, a step reporting 0.5 gives (1 + 0.5) / 3 =
                // 0.5.
                progress((static_cast<float>(completed) + fraction) * weight);
            }
        };
        std::visit(
            [&](auto& step) {
                using Step = std::decay_t<decltype(step)>;
                if constexpr (std::is_same_v<Step, ProgressStep>) {
                    if (step) {
                        step(context, taskProgress);
                    }
                } else if constexpr (std::is_same_v<Step, PlainStep>) {
                    if (step) {
                        step(context);
                    }
                } else {
                    // The pointer and the function it holds may each be empty; the provider is
                    // called only when its turn comes.
                    if (step && *step) {
                        if (ProgressStep provided = (*step)()) {
                            provided(context, taskProgress);
                        }
                    }
                }
            },
            entry);
        // Reached for empty steps too, so progress still ends at about 1; a step that throws is
        // not counted.
        ++completed;
        if (progress) {
            progress(static_cast<float>(completed) * weight);
        }
    }
}
