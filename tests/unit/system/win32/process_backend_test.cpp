#include <gtest/gtest.h>

#include "support/system/sandbox.h"
#include "system/process.h"

using namespace testing_support;

namespace {

// Under Wine the "runas" verb starts without a prompt, so the elevated path runs through.
TEST(WindowsProcesses, ShellRunWithRunasStartsAndWaits) {
    EXPECT_TRUE(ShellRun(SleeperProgram(), SleeperArguments(0), L"", true, true, false));
}

} // namespace
