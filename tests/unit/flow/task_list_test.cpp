/*
 * Checks how a task list turns the progress of single steps into progress of the whole run. Each
 * step has an equal share, the weight; a fraction reported by a step is scaled into its share, and
 * a finished step brings the total to the end of that share. Steps are added before Run, which
 * stops at the first one that throws.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "flow/task_list.h"

namespace {

// A step that reports the given fractions of its own work.
ProgressStep Reporting(std::vector<float> fractions) {
    return [fractions](const std::shared_ptr<Context>&, const ProgressCallback& progress) {
        for (float f : fractions) {
            progress(f);
        }
    };
}

TEST(TaskList, WeightsOfThreeStepsGiveThirds) {
    TaskList tasks;
    tasks.Add(ProgressStep([](const std::shared_ptr<Context>&, const ProgressCallback&) {}));
    tasks.Add(Reporting({0.5f}));
    tasks.Add(PlainStep([](const std::shared_ptr<Context>&) {}));
    EXPECT_FLOAT_EQ(tasks.weight, 1.0f / 3.0f);

    std::vector<float> seen;
    tasks.Run(nullptr, [&](float f) { seen.push_back(f); });
    // The silent first step gives 1/3 on finishing. The second reports half its share, (1 + 0.5) /
    // 3, then finishes at 2/3, and the plain step closes at 1.
    const std::vector<float> expected = {1.0f / 3, 1.5f / 3, 2.0f / 3, 1.0f};
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_FLOAT_EQ(seen[i], expected[i]) << "report " << i;
    }
    EXPECT_EQ(tasks.completed, 3);
}

TEST(TaskList, ProviderStepRunsWithTheTaskCallbackAndEmptyProviderDoesNothing) {
    TaskList tasks;
    int provided = 0;
    tasks.Add(std::make_shared<StepProvider>([&]() -> ProgressStep {
        ++provided;
        return Reporting({0.25f});
    }));
    tasks.Add(std::make_shared<StepProvider>([]() { return ProgressStep(); }));
    std::vector<float> seen;
    tasks.Run(nullptr, [&](float f) { seen.push_back(f); });
    EXPECT_EQ(provided, 1);
    // With two steps the provided one reports 0.25 of one half, 0.125, and ends at 0.5. The empty
    // provider still uses up its share, giving 1.
    const std::vector<float> expected = {0.125f, 0.5f, 1.0f};
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_FLOAT_EQ(seen[i], expected[i]) << "report " << i;
    }
}

TEST(TaskList, EmptyCallbackIsAllowed) {
    TaskList tasks;
    tasks.Add(Reporting({0.5f, 1.0f}));
    // Calling an empty std::function throws, so the step's reports must not reach it.
    tasks.Run(nullptr, ProgressCallback());
    EXPECT_EQ(tasks.completed, 1);
}

TEST(TaskList, FailingStepStopsTheListAndLeavesRun) {
    TaskList tasks;
    bool laterRan = false;
    tasks.Add(PlainStep([](const std::shared_ptr<Context>&) {}));
    tasks.Add(PlainStep([](const std::shared_ptr<Context>&) { throw std::runtime_error("x"); }));
    tasks.Add(PlainStep([&](const std::shared_ptr<Context>&) { laterRan = true; }));
    std::vector<float> seen;
    EXPECT_THROW(tasks.Run(nullptr, [&](float f) { seen.push_back(f); }), std::runtime_error);
    EXPECT_FALSE(laterRan);
    // Counts finished steps only: the failing one adds neither to this nor to the reports.
    EXPECT_EQ(tasks.completed, 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FLOAT_EQ(seen[0], 1.0f / 3);
}

} // namespace
