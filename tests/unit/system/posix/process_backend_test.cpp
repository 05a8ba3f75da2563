/*
 * Starts real programs to show how StartProcess splits a command line written by Windows quoting
 * rules, and how ShellRun behaves when elevation is asked for but cannot be had.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/system/sandbox.h"
#include "system/process.h"
#include "system/text.h"

using namespace testing_support;

namespace {

TEST(PosixProcesses, CommandLinesSplitLikeWindowsArguments) {
    Sandbox sandbox;
    // The inner shell prints each argument it received in brackets, so the file args shows where
    // the line was split. The closing sh becomes $0; without it the first argument of each case
    // would be lost from the output.
    const std::wstring script =
        L"/bin/sh -c \"for a; do printf '[%s]' \\\"$a\\\"; done > args\" sh";
    struct Case {
        const char* name;
        std::wstring arguments;
        std::string expected;
    };
    const Case cases[] = {
        {"blanks separate", L"one  two\tthree", "[one][two][three]"},
        {"quotes group", L"\"two words\" x", "[two words][x]"},
        {"escaped quote", L"a\\\"b", "[a\"b]"},
        {"backslashes before a quote halve", L"\"c:\\\\\" d", "[c:\\][d]"},
        {"other backslashes are literal", L"c:\\dir\\x", "[c:\\dir\\x]"},
        {"shell text stays text", L"'$(id)' ;", "['$(id)'][;]"},
    };
    for (const auto& c : cases) {
        // The last argument makes the call wait, so args is complete when it is read below.
        ASSERT_TRUE(StartProcess(script + L" " + c.arguments, sandbox.Root(), true)) << c.name;
        std::ifstream in(ToFsPath(sandbox.Path(L"args")));
        std::stringstream content;
        content << in.rdbuf();
        EXPECT_EQ(content.str(), c.expected) << c.name;
    }
}

TEST(PosixProcesses, AdministratorMeansRootAndRunasNeedsTheHelper) {
    EXPECT_EQ(IsUserAdmin(), geteuid() == 0);

    Sandbox sandbox;
    setenv("PATH", ToUtf8(sandbox.Root()).c_str(), 1); // no elevation helper here
    EXPECT_FALSE(ShellRun(L"/bin/true", L"", L"", true, true, false));
    EXPECT_TRUE(ShellRun(L"/bin/true", L"", L"", false, true, false));
}

} // namespace
