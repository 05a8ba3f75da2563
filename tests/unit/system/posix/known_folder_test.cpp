/*
 * Compares the paths GetKnownFolder returns on POSIX with the folders expected inside a sandbox.
 * The first test uses the environment as the sandbox sets it up, the second takes variables away
 * to reach the fallbacks. The second depends on the order of its steps, since each change to the
 * process environment stays in force for the expectations after it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/system/sandbox.h"
#include "system/file_system.h"
#include "system/text.h"

using namespace testing_support;

namespace {

TEST(PosixKnownFolders, FollowTheXdgFoldersAndTheMachineRoot) {
    Sandbox sandbox;
    const std::wstring home = sandbox.Path(L"home");
    struct Case {
        SystemDirectory id;
        std::wstring expected;
    };
    const Case cases[] = {
        {SystemDirectory::ProgramFiles, sandbox.Path(L"machine/opt")},
        {SystemDirectory::UserProgramFiles, home + L"/.local/opt"},
        {SystemDirectory::LocalAppData, home + L"/.local/share"},
        {SystemDirectory::RoamingAppData, home + L"/.config"},
        {SystemDirectory::ProgramData, sandbox.Path(L"machine/var/lib")},
        {SystemDirectory::Desktop, home + L"/Desktop"},
        {SystemDirectory::Programs, home + L"/.local/share/applications"},
        {SystemDirectory::Startup, home + L"/.config/autostart"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetKnownFolder(c.id), c.expected) << static_cast<int>(c.id);
    }
}

TEST(PosixKnownFolders, FallBackOnHomeAndTheUserDirsFile) {
    Sandbox sandbox;
    const std::string home = ToUtf8(sandbox.Path(L"home"));
    // With these unset, the data and config folders come from fixed places below HOME. The desktop
    // is read from user-dirs.dirs, where $HOME is expanded, so the answer is Schreibtisch and not
    // the Desktop folder of the test above.
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DESKTOP_DIR");
    WriteTextFile(FromUtf8(home + "/.config/user-dirs.dirs"),
                  "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    EXPECT_EQ(GetKnownFolder(SystemDirectory::LocalAppData), FromUtf8(home + "/.local/share"));
    EXPECT_EQ(GetKnownFolder(SystemDirectory::Startup), FromUtf8(home + "/.config/autostart"));
    EXPECT_EQ(GetKnownFolder(SystemDirectory::Desktop), FromUtf8(home + "/Schreibtisch"));

    // A relative value counts as unset, so the result stays below HOME.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(GetKnownFolder(SystemDirectory::LocalAppData), FromUtf8(home + "/.local/share"));

    unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(GetKnownFolder(SystemDirectory::LocalAppData), L"") << "no home: no folder";
    FileSystem files(L"Pellamor", false);
    EXPECT_TRUE(files.GetProductDirectory(ProductDirectory::Temp).Empty());
}

} // namespace
