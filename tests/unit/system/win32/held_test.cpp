// What Windows' failures count as held by another program.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/system/sandbox.h"
#include "system/directory.h"

namespace {

using namespace testing_support;

// A sharing or lock violation counts by its code alone, while ERROR_ACCESS_DENIED counts just when
// the path is the image of a running program.
TEST(HeldByAnotherProgram, SharingOrLockViolationOrARunningProgramsImage) {
    Sandbox sandbox;
    const std::wstring file = sandbox.Path(L"data.bin");
    WriteTextFile(file, "x");
    // Nothing runs data.bin, while this copy runs from the sandbox, so the two access denied rows
    // differ in the path alone. A copy that failed to start would make the second of them
    // meaningless, hence the assertion below.
    const RunningCopy helper(sandbox.Path(L"bin"), UniqueName(L"helper") + ProgramExtension());
    ASSERT_TRUE(helper.Started());
    struct Case {
        const char* name;
        std::wstring path;
        int error;
        bool held;
    };
    const Case cases[] = {
        {"sharing violation", file, ERROR_SHARING_VIOLATION, true},
        {"lock violation", file, ERROR_LOCK_VIOLATION, true},
        {"access denied, no program runs it", file, ERROR_ACCESS_DENIED, false},
        {"access denied, a running program's image", helper.Path(), ERROR_ACCESS_DENIED, true},
        {"another failure of a running program's image", helper.Path(), ERROR_WRITE_PROTECT, false},
        {"missing", file, ERROR_FILE_NOT_FOUND, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HeldByAnotherProgram(c.path, c.error), c.held) << c.name;
    }
}

} // namespace
