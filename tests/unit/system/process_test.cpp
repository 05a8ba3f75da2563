/*
 * Tests starting, finding and stopping processes, and the delayed removal of folders, with real
 * programs and real files. The fixture copies one sleeper program under a single unique name into
 * two folders, so that a process can be told apart by its folder when the name is not enough.
 * Starting and ending take time, so the tests poll with WaitFor before they rely on a process
 * being there or gone. The folder removal tests first check what is refused and only then let one
 * removal run inside the sandbox.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/system/sandbox.h"
#include "system/directory.h"
#include "system/process.h"
#include "system/protected_folders.h"
#include "system/text.h"

using namespace testing_support;

namespace {

// Copies of the sleeper program under one name in two folders.
class ProcessTest : public ::testing::Test {
protected:
    // Must stay the first member: the folder paths below are built from it during construction,
    // and members are initialised in the order of declaration.
    Sandbox sandbox;
    // A unique name keeps Terminate, which goes by name alone, from hitting other programs on the
    // machine.
    const std::wstring name = UniqueName(L"probe") + ProgramExtension();
    const std::wstring folderA = sandbox.Path(L"a");
    const std::wstring folderB = sandbox.Path(L"b b");

    ProcessTest() {
        for (const auto& folder : {folderA, folderB}) {
            std::filesystem::create_directories(ToFsPath(folder));
            std::filesystem::copy_file(ToFsPath(SleeperProgram()),
                                       ToFsPath(Directory(folder).Join(name).Path()));
        }
    }
    ~ProcessTest() override {
        // Stop whatever copies still run.
        for (int i = 0; i < 4; ++i) {
            // One Terminate stops one process of that name, so each round takes a new table until
            // none is found. The tests start no more than two copies, which four rounds cover.
            // This body runs before the sandbox member is destroyed.
            ProcessTable table;
            if (!table.Terminate(name)) {
                break;
            }
        }
    }
    // The quotes keep a path such as the one in "b b" together as one argument. The call does not
    // wait for the sleeper, so true means started and callers still poll with Running.
    bool Start(const std::wstring& folder) {
        const std::wstring program = Directory(folder).Join(name).Path();
        return StartProcess(L"\"" + program + L"\" " + SleeperArguments(60), L"", false);
    }
    // A new table is filled on each call, so that polling sees the current processes and not an
    // earlier list.
    static bool Running(const std::wstring& fileName) {
        ProcessTable table;
        table.Refresh();
        return table.Find(fileName).has_value();
    }
};

TEST_F(ProcessTest, FindsTheProductOnlyInItsOwnFolder) {
    ASSERT_TRUE(Start(folderA));
    ASSERT_TRUE(WaitFor([&] { return Running(name); }, 20));

    // This table is filled by the first query and never refreshed explicitly, so the check after
    // Terminate can meet an entry whose process has ended.
    ProcessTable table;
    EXPECT_TRUE(table.IsRunningFrom(name, folderA)) << "refreshes when empty";
    EXPECT_FALSE(table.Empty());
    const std::wstring separator(1, Directory::Separator());
    EXPECT_TRUE(table.IsRunningFrom(name, folderA + separator)) << "trailing separator";
    EXPECT_FALSE(table.IsRunningFrom(name, sandbox.Path(L"A"))) << "letter case counts";
    EXPECT_FALSE(table.IsRunningFrom(name, folderB)) << "same name, other folder";
    EXPECT_FALSE(table.IsRunningFrom(L"no-such-program" + ProgramExtension(), folderA));

    EXPECT_TRUE(table.Terminate(name));
    EXPECT_TRUE(WaitFor([&] { return !Running(name); }, 20));
    EXPECT_TRUE(WaitFor([&] { return !table.IsRunningFrom(name, folderA); }, 20))
        << "the stale entry fails the image-path query";
    EXPECT_FALSE(table.Terminate(L"no-such-program" + ProgramExtension()));
}

TEST_F(ProcessTest, HoldsAndStopsOnlyTheFirstProcessOfAName) {
    ASSERT_TRUE(Start(folderA));
    ASSERT_TRUE(WaitFor([&] { return Running(name); }, 20));
    ASSERT_TRUE(Start(folderB));
    ProcessTable table;
    ASSERT_TRUE(WaitFor(
        [&] {
            // Either copy may be the one the table keeps, so the wait accepts both folders and the
            // lines below find out which it was.
            table.Refresh();
            return table.IsRunningFrom(name, folderA) || table.IsRunningFrom(name, folderB);
        },
        20));
    // There is no Refresh between the wait and these lines, so the id and the folder describe the
    // same entry. The wait has just found the name, which is why the result of Find can be
    // dereferenced.
    const std::uint32_t first = *table.Find(name);
    const bool firstIsA = table.IsRunningFrom(name, folderA);
    EXPECT_NE(firstIsA, table.IsRunningFrom(name, folderB)) << "one entry per name";

    ASSERT_TRUE(table.Terminate(name));
    ProcessTable after;
    ASSERT_TRUE(WaitFor(
        [&] {
            after.Refresh();
            // An empty result also differs from first and ends the wait. The expectation below
            // then decides whether the other copy is really running.
            return after.Find(name) != first;
        },
        20));
    EXPECT_TRUE(after.IsRunningFrom(name, firstIsA ? folderB : folderA)) << "the other one runs";
}

TEST_F(ProcessTest, StartProcessUsesTheWorkingFolderAndRefusesOverlongLines) {
    // The command names its output file without a folder, so the place where out.txt appears
    // reveals the working folder of the child.
    const std::wstring command = WriteFileCommand(L"out.txt");
    ASSERT_TRUE(StartProcess(command, folderA, true));
    EXPECT_TRUE(Exists(Directory(folderA).Join(L"out.txt").Path()));

    // Padding after the command keeps its meaning; only the length changes.
    const auto padded = [&](std::size_t length) {
        // The length must not be below command.size(), because the unsigned subtraction would wrap
        // to a huge count.
        return command + std::wstring(length - command.size(), L' ');
    };
    // The limit is inclusive: a line of maxCommandLine characters starts, one more is refused.
    EXPECT_TRUE(StartProcess(padded(maxCommandLine), folderB, true)) << "exactly fits";
    EXPECT_TRUE(Exists(Directory(folderB).Join(L"out.txt").Path()));
    // A fresh folder without out.txt is needed here. In the other two the file already exists and
    // would hide a refused command that ran after all.
    const std::wstring folderC = sandbox.Path(L"c");
    std::filesystem::create_directories(ToFsPath(folderC));
    EXPECT_FALSE(StartProcess(padded(maxCommandLine + 1), folderC, true));
    EXPECT_FALSE(StartProcess(padded(20000), folderC, true));
    EXPECT_FALSE(Exists(Directory(folderC).Join(L"out.txt").Path())) << "nothing started";

    // Without a working folder the child starts in ours.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(ToFsPath(folderC));
    const bool started = StartProcess(WriteFileCommand(L"inherited.txt"), L"", true);
    std::filesystem::current_path(previous);
    EXPECT_TRUE(started);
    EXPECT_TRUE(Exists(Directory(folderC).Join(L"inherited.txt").Path()));

    EXPECT_FALSE(StartProcess(L"\"" + sandbox.Path(L"missing") + L"\"", L"", true));
}

TEST_F(ProcessTest, ShellRunStartsProgramsAndReportsFailures) {
    const std::wstring program = Directory(folderA).Join(name).Path();
    EXPECT_TRUE(ShellRun(program, SleeperArguments(0), folderA, false, true, false));
    const auto started = std::chrono::steady_clock::now();
    // Had this call waited for the sleeper, the time limit below would be exceeded. The copy is
    // left running and the fixture's destructor stops it.
    EXPECT_TRUE(ShellRun(program, SleeperArguments(30), L"", false, false, true));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10))
        << "without waiting it returns at once";
    EXPECT_TRUE(WaitFor([&] { return Running(name); }, 20));
    EXPECT_FALSE(
        ShellRun(sandbox.Path(L"missing") + ProgramExtension(), L"", L"", false, false, false));
}

TEST(UserAdmin, OverrideStandsInForTheRealCheck) {
    const bool real = IsUserAdmin();
    OverrideUserAdmin(false);
    EXPECT_FALSE(IsUserAdmin());
    OverrideUserAdmin(true);
    EXPECT_TRUE(IsUserAdmin());
    // The override lasts until it is taken back; leaving it at true would change the answer for
    // later tests in this process.
    OverrideUserAdmin(std::nullopt);
    EXPECT_EQ(IsUserAdmin(), real);
}

TEST(FolderRemoval, RefusesPathsTheInterpreterWouldReinterpret) {
    Sandbox sandbox;
    // The parent exists, so that only the name decides (a missing working folder fails too).
    const std::wstring parent = sandbox.Path(L"x");
    WriteTextFile(parent + Directory::Separator() + L"keep", "k");
    struct Case {
        std::wstring name;
        bool scheduled;
    };
    // One percent sign, exclamation mark, quote or control character, 0x7F included, is enough for
    // a refusal. The plain case shows that the parent folder and the delay of 0 are not the cause.
    const Case cases[] = {{L"plain", true},
                          {L"%USERPROFILE%", false},
                          {L"bob!", false},
                          {L"quote\"d", false},
                          {L"line\nbreak", false},
                          {L"tab\there", false},
                          {std::wstring(L"del\x7f"), false}};
    for (const auto& c : cases) {
        const std::wstring folder = parent + Directory::Separator() + c.name;
        // None of these folders is created, so the plain case also shows that scheduling succeeds
        // for a folder that does not exist.
        EXPECT_EQ(ScheduleFolderRemoval(folder, 0), c.scheduled) << ToUtf8(c.name);
    }
}

// Only the predicate is tested: a regressed refusal must not get a real root to remove.
TEST(FolderRemoval, RootsAreRecognised) {
    Sandbox sandbox;
    struct Case {
        const char* name;
        std::wstring folder;
        bool root;
    };
    const Case cases[] = {
        {"empty", L"", true},
        {"slash", L"/", true},
        {"backslash", L"\\", true},
        {"bare drive", L"C:", true},
        {"sandbox folder", sandbox.Path(L"app"), false},
        {"sandbox folder with separator", sandbox.Path(L"app") + Directory::Separator(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsRootFolder(c.folder), c.root) << c.name;
    }
    // These two forms are checked only where the backslash separates. The bare drive and the
    // single backslash in the table count as roots wherever the test runs.
    if (Directory::Separator() == L'\\') {
        EXPECT_TRUE(IsRootFolder(L"C:\\")) << "drive root";
        EXPECT_TRUE(IsRootFolder(L"\\\\server\\share")) << "share";
    }
}

TEST(FolderRemoval, RemovesTheFolderAfterTheDelay) {
    Sandbox sandbox;
    // Characters that a careless command text would act on: all must stay literal.
    const std::wstring folder = sandbox.Path(L"app & co $(touch pwned) 'x' ;");
    WriteTextFile(Directory(folder).Join(L"uninstall.exe").Path(), "u");
    WriteTextFile(Directory(folder).Join(L"sub/file.txt").Path(), "f");
    WriteTextFile(sandbox.Path(L"app & co sibling/keep.txt"), "k");

    // The tests' record of what was started: only a started removal is noted.
    const std::wstring log = sandbox.Path(L"removals.log");
    SetEnvironment("PELLAMOR_TEST_REMOVAL_LOG", log);
    // This refused call must leave no trace in the log, which is why exactly one line is expected
    // after the accepted call.
    EXPECT_FALSE(ScheduleFolderRemoval(sandbox.Path(L"100%"), 1));
    ASSERT_TRUE(ScheduleFolderRemoval(folder + Directory::Separator(), 1));
    SetEnvironment("PELLAMOR_TEST_REMOVAL_LOG", L"");
    const std::string record = ReadTextFile(log);
    EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 1) << record;
    EXPECT_NE(record.find(ToUtf8(folder)), std::string::npos) << record;
    // The line ends with a tab and the folder's parent, here the sandbox root, and not with the
    // folder that is about to go.
    EXPECT_NE(record.find("\t" + ToUtf8(sandbox.Root()) + "\n"), std::string::npos) << record;

    EXPECT_TRUE(Exists(folder)) << "not before the delay";
    EXPECT_TRUE(WaitFor([&] { return !Exists(folder); }, 30));
    // The sibling begins with the same words, so a command cut short or matched loosely could take
    // it along. A file pwned would mean that the $(...) part of the name was executed.
    EXPECT_TRUE(Exists(sandbox.Path(L"app & co sibling/keep.txt")));
    EXPECT_FALSE(Exists(sandbox.Path(L"pwned")));
}

} // namespace
