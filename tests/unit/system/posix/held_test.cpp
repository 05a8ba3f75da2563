// What the native stand-in counts as held by another program.
#include <gtest/gtest.h>

#include <cerrno>

#include "support/system/sandbox.h"
#include "system/directory.h"

namespace {

using namespace testing_support;

// The verdict rests on the path and the error code together: the lock error is enough by itself,
// while denied access counts only if a running program's image is at that path.
TEST(HeldByAnotherProgram, ALockOrARunningProgramsImage) {
    Sandbox sandbox;
    const std::wstring file = sandbox.Path(L"data.bin");
    WriteTextFile(file, "x");
    // Stays in scope to the end, since the later checks need the program running.
    const RunningCopy helper(sandbox.Path(L"bin"), UniqueName(L"helper"));
    ASSERT_TRUE(helper.Started());
    struct Case {
        const char* name;
        std::wstring path;
        int error;
        bool held;
    };
    // Nothing locks data.bin here; the first row passes the error code alone.
    const Case cases[] = {
        {"under another file's lock", file, EWOULDBLOCK, true},
        {"access denied, no program runs it", file, EACCES, false},
        {"access denied, a running program's image", helper.Path(), EACCES, true},
        {"another failure of a running program's image", helper.Path(), EPERM, false},
        {"missing", file, ENOENT, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HeldByAnotherProgram(c.path, c.error), c.held) << c.name;
    }
    // The stand-in refuses to delete the running image, as Windows does.
    try {
        Directory(sandbox.Path(L"bin")).RemoveTreeStrictly();
        ADD_FAILURE() << "removed a running program's image";
    } catch (const FileError& error) {
        // The error names the image inside the folder, not the folder that was to be removed.
        EXPECT_EQ(error.Path(), helper.Path());
        EXPECT_EQ(error.Code(), EACCES);
    }
    EXPECT_TRUE(Exists(helper.Path()));
}

} // namespace
