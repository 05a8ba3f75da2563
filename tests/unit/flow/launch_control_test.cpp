/*
 * Checks three parts of launching: reading a requested window position, saving and reading
 * relaunch options, and telling whether the product is running. The configuration tests build a
 * context from a few key-value pairs and look at what LaunchControl answers. The process test puts
 * one program name into three folders, starts each copy in turn and asks whether it counts as the
 * product. A round has to see its process appear before asking and disappear before the next
 * round, since the process table is searched by name alone.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "flow/context.h"
#include "flow/launch_control.h"
#include "support/system/sandbox.h"
#include "system/process.h"

namespace {

using namespace testing_support;

TEST(ParseRequestedPosition, Table) {
    struct Case {
        const char* name;
        std::wstring text;
        RequestedPosition expected;
    };
    // Rows ending in {} expect the default position, so "10," must be refused as a whole and not
    // come back with x set to 10. The lower limit is written -2147483647 - 1 because 2147483648
    // does not fit a 32-bit int before the minus applies.
    const Case cases[] = {
        {"plain pair", L"10,20", {true, 10, 20}},
        {"negative and blanks", L" -5, +7", {true, -5, 7}},
        {"extra fields ignored", L"10,20,30", {true, 10, 20}},
        {"trailing text after digits", L"10px,20px", {true, 10, 20}},
        {"limits", L"2147483647,-2147483648", {true, 2147483647, -2147483647 - 1}},
        {"x above 32 bits", L"2147483648,0", {}},
        {"y below 32 bits", L"0,-2147483649", {}},
        {"huge number", L"99999999999999999999,1", {}},
        {"no comma", L"10", {}},
        {"comma last", L"10,", {}},
        {"nothing before comma", L",5", {}},
        {"letter before comma", L"a,5", {}},
        {"sign without digits", L"-,5", {}},
        {"empty", L"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseRequestedPosition(c.text), c.expected) << c.name;
    }
}

std::shared_ptr<Context> MakeContext(ConfigMap values) {
    // This dictionary is the library's only source, so a key absent from values has no built-in
    // default behind it.
    auto options = std::make_shared<ConfigDictionary>();
    for (const auto& [key, value] : values) {
        options->Set(key, value);
    }
    auto config = std::make_shared<ConfigLibrary>(std::vector<std::shared_ptr<Config>>{options});
    return std::make_shared<Context>(config, L"Olvaren Pellamor");
}

TEST(LaunchControl, SaveRelaunchStateCopiesLanguageOnlyWhenConfigured) {
    LaunchControl withLanguage(MakeContext({{L"lang", L"de"}}));
    EXPECT_TRUE(withLanguage.SaveRelaunchState(L"set", -5, 7));
    EXPECT_EQ(withLanguage.GetRelaunchOptions()->All(),
              (ConfigMap{{L"screen", L"set"}, {L"pos", L"-5,7"}, {L"lang", L"de"}}));

    // The result tells whether a language was copied, not whether saving worked: it is false here
    // although screen and pos are stored.
    LaunchControl withoutLanguage(MakeContext({}));
    EXPECT_FALSE(withoutLanguage.SaveRelaunchState(L"proc", 0, 0));
    EXPECT_EQ(withoutLanguage.GetRelaunchOptions()->All(),
              (ConfigMap{{L"screen", L"proc"}, {L"pos", L"0,0"}}));
}

TEST(LaunchControl, ReadsRequestsOfThisRunFromTheConfiguration) {
    LaunchControl requested(MakeContext({{L"screen", L"proc"}, {L"pos", L"10,20"}, {L"run", L""}}));
    EXPECT_EQ(requested.GetRelaunchScreen(), L"proc");
    EXPECT_EQ(requested.GetRelaunchPosition(), (RequestedPosition{true, 10, 20}));
    EXPECT_TRUE(requested.ShouldLaunchProduct());
    // Requests of this run and options for the next are separate: reading the former leaves the
    // latter empty until SaveRelaunchState fills them.
    EXPECT_TRUE(requested.GetRelaunchOptions()->Empty());

    LaunchControl plain(MakeContext({}));
    EXPECT_EQ(plain.GetRelaunchScreen(), L"");
    EXPECT_EQ(plain.GetRelaunchPosition(), RequestedPosition{});
    EXPECT_FALSE(plain.ShouldLaunchProduct());
}

TEST(LaunchControl, WithoutProductNothingRunsAndStoppingSucceeds) {
    LaunchControl control(MakeContext({}));
    EXPECT_FALSE(control.IsProductRunning());
    // With no product set, stopping has nothing to do and succeeds; once SetProduct has named one
    // that is not running, the same call fails.
    EXPECT_TRUE(control.StopProduct());
}

// Real processes: a copy of the sleeper under the product's name in the installation folder,
// in a sibling folder whose name starts like it, and in a subfolder of it.
TEST(LaunchControl, CountsOnlyTheProductRunningFromItsOwnFolder) {
    Sandbox sandbox;
    // The three copies share this name, so only the folder can decide the answer.
    const std::wstring name = UniqueName(L"pel") + ProgramExtension();
    const std::wstring install = sandbox.Path(L"Pellamor");
    struct Case {
        const char* name;
        std::wstring folder;
        bool running;
    };
    const Case cases[] = {
        {"installation folder", install, true},
        {"sibling sharing the name's start", sandbox.Path(L"Pellamor-old"), false},
        {"subfolder", sandbox.Path(L"Pellamor/sub"), false},
    };
    for (const Case& c : cases) {
        const std::wstring program = Directory(c.folder).Join(name).Path();
        std::filesystem::create_directories(ToFsPath(c.folder));
        std::filesystem::copy_file(ToFsPath(SleeperProgram()), ToFsPath(program));
        ASSERT_TRUE(StartProcess(L"\"" + program + L"\" " + SleeperArguments(60), L"", false));
        // Without this wait, a false in the last two rows could merely mean that the process had
        // not appeared yet.
        ASSERT_TRUE(WaitFor(
            [&] {
                ProcessTable table;
                table.Refresh();
                return table.Find(name).has_value();
            },
            20));

        LaunchControl control(MakeContext({}));
        control.SetProduct(name, install);
        EXPECT_EQ(control.IsProductRunning(), c.running) << c.name;
        ProcessTable table;
        EXPECT_TRUE(table.Terminate(name)) << c.name;
        // A copy still running from the installation folder would make the sibling row answer
        // true.
        EXPECT_TRUE(WaitFor(
            [&] {
                ProcessTable fresh;
                fresh.Refresh();
                return !fresh.Find(name).has_value();
            },
            20))
            << c.name;
    }
}

TEST(LaunchControl, StoppingAProductThatDoesNotRunFails) {
    LaunchControl control(MakeContext({}));
    control.SetProduct(L"pellamor-test-not-running.exe", L"/nowhere");
    EXPECT_FALSE(control.IsProductRunning());
    EXPECT_FALSE(control.StopProduct());
}

} // namespace
