// Silent runs of the real program against a seeded installation.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "integration/uninstall/program_runner.h"
#include "support/flow/installation.h"
#include "system/text.h"

namespace {

using namespace testing_support;
using namespace std::chrono_literals;

// The address of the test HTTP server for requests recorded under id.
std::wstring ReceiverUrl(const std::string& id, const std::string& action) {
    // The id becomes the first part of the path, and ReceivedRequests reads the log of the same
    // name. The action picks the answer: "status/200" answers at once, "hang" not at all.
    const std::string port = ReadTextFile(HostPath(PELLAMOR_RECEIVER_DIR "/port"));
    return FromUtf8("http://127.0.0.1:" + port + "/" + id + "/" + action);
}

// The receiver's HTTPS address whose certificate comes from a CA nobody trusts.
std::wstring UntrustedReceiverUrl(const std::string& id) {
    const std::string port = ReadTextFile(HostPath(PELLAMOR_RECEIVER_DIR "/untrusted_port"));
    return FromUtf8("https://127.0.0.1:" + port + "/" + id + "/status/200");
}

// An empty result means that nothing arrived under this id. Tests use it both to prove that no
// report was sent and to wait until one has come in.
std::string ReceivedRequests(const std::string& id) {
    return ReadTextFile(HostPath(PELLAMOR_RECEIVER_DIR "/" + id + ".log"));
}

// The shared seeded installation with the real program in place of the uninstaller.
struct Installed : Installation {
    void Seed(const std::wstring& reportUrl) {
        Installation::Seed();
        std::filesystem::copy_file(ToFsPath(HostPath(PELLAMOR_UNINSTALLER_EXE)), ToFsPath(ownPath),
                                   std::filesystem::copy_options::overwrite_existing);
        if (!reportUrl.empty()) {
            SeedReport(reportUrl);
        }
    }

    // The running program is a temporary that goes at the end of this statement, so a run that
    // outlasts the 120 seconds does not go on behind the test's back. Callers check finished
    // before they trust the exit code, which is 0 by default.
    ProgramResult RunSilent(const std::vector<std::wstring>& more = {}) {
        return StartSilent(more)->Wait(120);
    }
    // The caller owns the run and has to keep the result for as long as the program should live:
    // on POSIX, destroying it kills the program.
    std::unique_ptr<RunningProgram> StartSilent(const std::vector<std::wstring>& more = {}) {
        // The child takes its environment from this process, so the variable has to be set before
        // the start. Setting it on each start also gives two installations in one test a removal
        // log each.
        SetEnvironment("PELLAMOR_TEST_REMOVAL_LOG", RemovalLog());
        // The options point the run at the names of this sandbox. Extra options come last.
        std::vector<std::wstring> arguments{L"/silent", L"/SystemName=" + systemName,
                                            L"/AppData=OlvarenTest", L"/Registry=OlvarenReg"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return StartProgram(ownPath, arguments, install.Path(), sandbox.Path(L"stderr.txt"));
    }
    std::wstring ProgramName() const { return L"PellamorUninstaller" + ProgramExtension(); }

    // Where the program notes each delayed removal it starts: "command<TAB>working folder".
    std::wstring RemovalLog() const { return sandbox.Path(L"removals.log"); }
    // One entry for each delayed removal. A run that starts none leaves the list empty, which the
    // failing runs check for.
    std::vector<std::string> ScheduledRemovals() const {
        std::vector<std::string> lines;
        std::istringstream in(ReadTextFile(RemovalLog()));
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
};

// The log the run writes (outside every folder it removes) and its option.
struct RunLogFile {
    std::wstring path;
    std::wstring Option() const { return L"/log=" + path; }
    // The lines after the time stamps; fails the test for a line without one.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        const std::string text = ReadTextFile(path);
        // Each line has to be complete, even after a run that was killed; text without a line
        // break at its end would be a half-written line.
        EXPECT_TRUE(text.empty() || text.back() == '\n') << "a cut line at the end:\n" << text;
        std::istringstream in(text);
        // The whole line has to match, and the group keeps what follows the stamp: "2026-01-01
        // 00:00:00.000Z an earlier run" gives "an earlier run".
        const std::regex stamped(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}Z (.*))");
        for (std::string line; std::getline(in, line);) {
            std::smatch match;
            if (std::regex_match(line, match, stamped)) {
                lines.push_back(match[1]);
            } else {
                // Does not stop the test: the line is left out of the result and the remaining
                // ones are still read.
                ADD_FAILURE() << "a line without its time stamp: " << line;
            }
        }
        return lines;
    }
};

// Whether each expected text begins a line of lines, in this order (other lines may come
// between); the message names the first one missing.
testing::AssertionResult InOrder(const std::vector<std::string>& lines,
                                 const std::vector<std::string>& expected) {
    // Every search starts where the last match ended. For the texts "a" and "b", the lines "a1",
    // "x", "b2" pass, while "b2", "a1" fail with "b" as the missing one.
    auto at = lines.begin();
    for (const std::string& text : expected) {
        at = std::find_if(at, lines.end(),
                          [&](const std::string& line) { return line.rfind(text, 0) == 0; });
        if (at == lines.end()) {
            std::string all;
            for (const std::string& line : lines) {
                all += line + "\n";
            }
            return testing::AssertionFailure() << "missing, in this order: " << text << "\n" << all;
        }
        // Steps past the matched line so that it cannot serve twice: the same text listed three
        // times needs three lines.
        ++at;
    }
    return testing::AssertionSuccess();
}

std::string Quoted(const Directory& path) {
    return "\"" + ToUtf8(path.Path()) + "\"";
}

// Waits long enough for the delayed folder removal (10 s) to have run.
bool FolderGoneWithin(const Directory& folder, int seconds) {
    // Polls, and returns as soon as the folder is gone, so a generous limit costs time only on
    // failure.
    return WaitFor([&] { return !Exists(folder.Path()); }, seconds);
}

// The complete successful run: files, shortcuts and keys go, one report is sent, and the folder
// itself follows later through a separate delayed command.
TEST(SilentUninstall, RemovesEverythingReportsAndRemovesItsFolderLater) {
    Installed product;
    const std::string id = ToUtf8(product.systemName);
    product.Seed(ReceiverUrl(id, "status/200"));

    const ProgramResult result = product.RunSilent();
    // Taken right after the program's end, so that the time spent in the checks below counts
    // towards the eight seconds waited for later.
    const auto ended = std::chrono::steady_clock::now();
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_EQ(result.errorOutput, "");
    // Only the program's own file remains, as Windows does not delete an executable while it runs.
    // The delayed removal takes it together with the folder.
    EXPECT_EQ(product.install.ListNames(), std::vector<std::wstring>{product.ProgramName()});
    EXPECT_FALSE(product.AnyTargetLeft());
    EXPECT_FALSE(product.AnyKeyLeft());

    const std::string request = ReceivedRequests(id);
    EXPECT_EQ(request.rfind("PUT /" + id + "/status/200 HTTP/1.1\n", 0), 0u) << request;
    EXPECT_NE(request.find("H User-Agent: " + id + "Uninstaller/3.4.0\n"), std::string::npos)
        << request;
    EXPECT_NE(request.find("H Content-Type: application/json\n"), std::string::npos) << request;
    // {"application:uninstalled":true}
    EXPECT_NE(request.find("B 7b226170706c69636174696f6e3a756e696e7374616c6c6564223a747275657d\n"),
              std::string::npos)
        << request;

    // One removal of the installation folder after ten seconds, started in its parent.
    const std::vector<std::string> scheduled = product.ScheduledRemovals();
    ASSERT_EQ(scheduled.size(), 1u) << testing::PrintToString(scheduled);
    // Splits at the last tab, so a tab inside the command would not cut it short.
    const std::size_t tab = scheduled[0].rfind('\t');
    ASSERT_NE(tab, std::string::npos) << scheduled[0];
    const std::string command = scheduled[0].substr(0, tab);
    // The parent's path ends in a separator, which pop_back drops, because the log names the
    // working folder without one. Starting in the parent matters on Windows, where a folder that
    // is some process's working folder cannot be removed.
    std::wstring parent = product.install.RemoveFileName().Path();
    parent.pop_back();
    EXPECT_NE(command.find(ToUtf8(product.install.Path())), std::string::npos) << command;
    EXPECT_NE(command.find(" 10 "), std::string::npos) << command;
    EXPECT_EQ(scheduled[0].substr(tab + 1), ToUtf8(parent));

    // The folder goes ten seconds after the end: still there after eight, gone soon after.
    std::this_thread::sleep_until(ended + 8s);
    EXPECT_TRUE(Exists(product.install.Path())) << "removed only after the delay";
    // Only about two seconds of the delay are left here; the rest of the 30 is room for a slow
    // machine.
    EXPECT_TRUE(FolderGoneWithin(product.install, 30));
}

// Without an address the report step is skipped, and the deletion of the keys must not depend on
// it.
TEST(SilentUninstall, WithoutReportAddressSendsNothingAndStillDeletesTheKeys) {
    Installed product;
    product.Seed(L"");
    const ProgramResult result = product.RunSilent();
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_FALSE(product.AnyKeyLeft());
    EXPECT_FALSE(product.AnyTargetLeft());
    EXPECT_EQ(ReceivedRequests(ToUtf8(product.systemName)), "");
}

// The report is a courtesy to the server: when its TLS handshake fails, the run still removes
// everything, prints nothing and ends with the exit code of a success.
TEST(SilentUninstall, UntrustedReportCertificateDoesNotStopTheUninstall) {
    Installed product;
    product.Seed(UntrustedReceiverUrl(ToUtf8(product.systemName)));
    const ProgramResult result = product.RunSilent();
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_EQ(result.errorOutput, "");
    EXPECT_FALSE(product.AnyKeyLeft());
    EXPECT_FALSE(product.AnyTargetLeft());
    EXPECT_EQ(ReceivedRequests(ToUtf8(product.systemName)), "") << "no request got through";
}

// A file that cannot be deleted ends the run before the other targets, the keys and the delayed
// removal are touched, so that the uninstaller is still there to be started again.
TEST(SilentUninstall, FileThatCannotBeRemovedStopsTheRunWithExitCodeOne) {
    Installed product;
    product.Seed(L"");
    const Directory locked = product.install.Join(L"pellamor.exe");
    ProgramResult result;
    {
        // The inner block lets go of the file before the checks, so the sandbox can be cleaned up
        // even when one of them ends the test.
        Undeletable hold(locked.Path());
        if (!hold.Ready()) {
            GTEST_SKIP() << "no way to make a file undeletable here";
        }
        result = product.RunSilent();
    }
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1);
    // One line: the operation, the path and the system's error.
    EXPECT_EQ(std::count(result.errorOutput.begin(), result.errorOutput.end(), '\n'), 1)
        << result.errorOutput;
    EXPECT_NE(result.errorOutput.find(ToUtf8(locked.Path())), std::string::npos)
        << result.errorOutput;
    EXPECT_NE(result.errorOutput.find("system error"), std::string::npos) << result.errorOutput;
    // The locked file fails early in the removal step, so the targets and keys that come after it
    // must be untouched.
    EXPECT_TRUE(product.AllTargetsLeft());
    EXPECT_TRUE(product.AllKeysLeft());
    EXPECT_TRUE(Exists(product.ownPath));
    EXPECT_EQ(product.ScheduledRemovals(), std::vector<std::string>{}) << "nothing scheduled";
}

// A file held open by another process is not a failure: it is put off to the next restart and the
// run goes on. The folders around it have to wait too, since a folder can be removed only when it
// is empty.
TEST(SilentUninstall, HeldFileGoesAtTheRestartAndTheRunCounts) {
    if (!IsolatedFromSystem()) {
        GTEST_SKIP() << "a restart acts on the whole machine: Windows has a test in a Wine "
                        "prefix of its own";
    }
    Installed product;
    product.Seed(L"");
    const Directory drivers = product.install.Join(L"drivers");
    ProgramResult result;
    {
        const HeldOpen hold(drivers.Join(L"db.bin").Path());
        ASSERT_TRUE(hold.Ready());
        result = product.RunSilent();
    }
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, -1) << "the exit code of a run that removed the product";
    const auto told = [&](const Directory& entry) {
        return "\"" + ToUtf8(entry.Path()) + "\" will be removed at the next restart\n";
    };
    // Innermost first: the file, its folder, then the installation folder. In the opposite order
    // the folders would not be empty when their turn comes. The exact comparison also rules out
    // any further output.
    EXPECT_EQ(result.errorOutput,
              told(drivers.Join(L"db.bin")) + told(drivers) + told(product.install));
    EXPECT_FALSE(product.AnyTargetLeft());
    EXPECT_FALSE(product.AnyKeyLeft());
    EXPECT_EQ(product.ScheduledRemovals().size(), 1u) << "the folder's delayed removal too";
    // The restart has to give the same three paths in the same order as the lines printed to the
    // user.
    EXPECT_EQ(RestartMachine(),
              (std::vector<std::wstring>{drivers.Join(L"db.bin").Path(), drivers.Path(),
                                         product.install.Path()}));
}

// Entries already left to the restart stay pending even when the run fails afterwards, so the user
// has to be told about them in that case too.
TEST(SilentUninstall, RestartLinesArePrintedAlsoWhenALaterStepFails) {
    if (!IsolatedFromSystem()) {
        GTEST_SKIP() << "a restart acts on the whole machine: Windows has a test in a Wine "
                        "prefix of its own";
    }
    Installed product;
    product.Seed(L"");
    const Directory drivers = product.install.Join(L"drivers");
    // The program's desktop shortcut (named after its built-in display name) cannot be
    // removed: a folder with content. The sandbox's desktop is the test's own.
    const Directory shortcut =
        product.System(SystemDirectory::Desktop).Join(L"Olvaren Pellamor.lnk");
    WriteTextFile(shortcut.Join(L"inside.txt").Path(), "x");
    ProgramResult result;
    {
        const HeldOpen hold(drivers.Join(L"db.bin").Path());
        ASSERT_TRUE(hold.Ready());
        result = product.RunSilent();
    }
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1);
    const auto told = [&](const Directory& entry) {
        return "\"" + ToUtf8(entry.Path()) + "\" will be removed at the next restart\n";
    };
    const std::string restartLines =
        told(drivers.Join(L"db.bin")) + told(drivers) + told(product.install);
    // Has to be an ASSERT: the substr below cuts off this many characters and would throw on a
    // shorter output.
    ASSERT_EQ(result.errorOutput.rfind(restartLines, 0), 0u) << result.errorOutput;
    // Then the one line of the failure.
    const std::string failure = result.errorOutput.substr(restartLines.size());
    EXPECT_EQ(std::count(failure.begin(), failure.end(), '\n'), 1) << failure;
    EXPECT_NE(failure.find(ToUtf8(shortcut.Path())), std::string::npos) << failure;
    // The shortcuts come before the keys, so a failure there leaves all keys in place for another
    // try.
    EXPECT_TRUE(product.AllKeysLeft());
    EXPECT_EQ(product.ScheduledRemovals(), std::vector<std::string>{}) << "nothing scheduled";
    // The failed run does not take back what it put off: the restart still removes all three.
    EXPECT_EQ(RestartMachine(),
              (std::vector<std::wstring>{drivers.Join(L"db.bin").Path(), drivers.Path(),
                                         product.install.Path()}));
}

// The second program finds the first one running and ends without touching its own installation,
// although the two installations are separate. It returns -1 like a successful run, so only the
// untouched files and keys tell the difference.
TEST(SilentUninstall, SecondInstanceWhileOneRunsDoesNothing) {
    Installed first;
    Installed second;
    // The first run waits for an answer that never comes, which keeps it running.
    first.Seed(ReceiverUrl(ToUtf8(first.systemName), "hang"));
    second.Seed(L"");
    // Declared after both installations and therefore destroyed first, so the hanging program is
    // gone before its sandbox is. It has to stay in a variable, or the first run would end at
    // once.
    auto running = first.StartSilent();
    // The logged request proves that the first run has reached its report and is waiting there.
    // Starting the second one earlier could miss the overlap.
    ASSERT_TRUE(WaitFor([&] { return !ReceivedRequests(ToUtf8(first.systemName)).empty(); }, 60));

    const ProgramResult result = second.RunSilent();
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_TRUE(second.AllTargetsLeft());
    EXPECT_TRUE(second.AllKeysLeft());
    EXPECT_EQ(second.install.ListNames().size(), 3u);
    EXPECT_EQ(second.ScheduledRemovals(), std::vector<std::string>{}) << "nothing scheduled";
}

// Follows one complete run through its log, with three extras: a log that already has a line, a
// folder with a non-ASCII name, and a report address with a user and password.
TEST(SilentUninstallLog, TellsEveryStepOfARunInOrderWithReadablePaths) {
    Installed product;
    const std::string id = ToUtf8(product.systemName);
    // The user part of an address is never sent, and never logged: it may hold a password.
    std::wstring report = ReceiverUrl(id, "status/200");
    report.insert(report.find(L"//") + 2, L"admin:s3cret@");
    product.Seed(report);
    // Not part of the seeded product, but emptied with the installation folder. Its name has to
    // show up in the log as readable UTF-8. The folder and its one file make the "2 entries
    // removed" expected below.
    const Directory foreign = product.install.Join(L"\u00dcber \u65e5\u672c");
    WriteTextFile(foreign.Join(L"a.bin").Path(), "a");
    const RunLogFile log{product.sandbox.Path(L"logs/uninstall.log")};
    // The run has to append: this line must still be the first one afterwards.
    WriteTextFile(log.path, "2026-01-01 00:00:00.000Z an earlier run\n");

    const ProgramResult result = product.RunSilent({log.Option()});
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_EQ(result.errorOutput, "");
    EXPECT_FALSE(product.AnyTargetLeft());

    const std::vector<std::string> lines = log.Lines();
    const std::string key = "HKEY_CURRENT_USER\\SOFTWARE\\OlvarenReg\\" + id;
    EXPECT_TRUE(InOrder(
        lines,
        {"an earlier run",
         id + "Uninstaller 3.4.0 started: " + Quoted(product.ownPath),
         "options: ",
         "elevated: ",
         "log: " + Quoted(log.path),
         "folder being emptied: " + Quoted(product.install),
         "local data folder: " + Quoted(product.context->GetLocalDataDirectory()),
         "roaming data folder: ",
         "temporary folder: ",
         "start-menu folder: ",
         "desktop shortcut: ",
         "start-up shortcut: ",
         "start-menu shortcut: ",
         "product key: " + key,
         "installed-programs entry: ",
         "autostart value: ",
         "language: ",
         "step 1 of 3 (prepare): start",
         "step 1 of 3 (prepare): end",
         "step 2 of 3 (removal): start",
         "removal: folder " + Quoted(foreign) + ": 2 entries removed",
         "removal: top of " + Quoted(product.install) + ": ",
         "removal: local data folder " + Quoted(product.context->GetLocalDataDirectory()) +
             ": 2 entries removed",
         "removal: roaming data folder ",
         "removal: temporary folder ",
         "removal: shortcut ",
         "removal: shortcut ",
         "removal: shortcut ",
         "removal: start-menu folder ",
         "report: PUT to \"" + ToUtf8(ReceiverUrl(id, "status/200")).insert(7, "***@") + "\"",
         "report: body 32 bytes, HTTP status 200 (accepted)",
         "removal: key " + key + " deleted",
         "removal: key ",
         "step 2 of 3 (removal): end",
         "step 3 of 3 (autostart value): start",
         "removal: autostart value \"" + id + "\" of ",
         "step 3 of 3 (autostart value): end",
         "delayed removal: started ",
         "exit code -1"}));
    EXPECT_EQ(lines.back(), "exit code -1");
    // The third line, after the earlier run's and the "started" line. The size check keeps a short
    // log from being read past its end.
    const std::string options = lines.size() > 2 ? lines[2] : "";
    EXPECT_NE(options.find(ToUtf8(log.Option())), std::string::npos) << options;
    // The body never: only its length.
    EXPECT_EQ(ReadTextFile(log.path).find("application:uninstalled"), std::string::npos);
    EXPECT_EQ(ReadTextFile(log.path).find("s3cret"), std::string::npos);
    // The request arrived under its normal path, so the user part in the address did not disturb
    // the report.
    EXPECT_NE(ReceivedRequests(id).find("PUT /" + id + "/status/200 "), std::string::npos);
}

// A failing run has to close its log properly too: the failure comes last but one and the exit
// code last.
TEST(SilentUninstallLog, FailingRunEndsWithItsFailureAndExitCode) {
    Installed product;
    product.Seed(L"");
    const Directory locked = product.install.Join(L"pellamor.exe");
    const RunLogFile log{product.sandbox.Path(L"uninstall.log")};
    ProgramResult result;
    {
        Undeletable hold(locked.Path());
        if (!hold.Ready()) {
            GTEST_SKIP() << "no way to make a file undeletable here";
        }
        result = product.RunSilent({log.Option()});
    }
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1);
    const std::vector<std::string> lines = log.Lines();
    // The index lines.size() - 2 below would wrap around on a log with fewer than two lines.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_TRUE(InOrder(lines, {"step 2 of 3 (removal): start",
                                "failed: remove " + Quoted(locked) + " failed: ", "exit code 1"}));
    const std::string failure = lines[lines.size() - 2];
    EXPECT_NE(failure.find("(system error "), std::string::npos) << failure;
    EXPECT_EQ(lines.back(), "exit code 1");
    EXPECT_TRUE(product.AllKeysLeft());
}

// The log gives each entry left to the restart with its system error, which the lines on standard
// error do not have.
TEST(SilentUninstallLog, HeldFilesAreListedWithTheirError) {
    if (!IsolatedFromSystem()) {
        GTEST_SKIP() << "a restart acts on the whole machine: Windows has a test in a Wine "
                        "prefix of its own";
    }
    Installed product;
    product.Seed(L"");
    const Directory drivers = product.install.Join(L"drivers");
    const RunLogFile log{product.sandbox.Path(L"uninstall.log")};
    ProgramResult result;
    {
        const HeldOpen hold(drivers.Join(L"db.bin").Path());
        ASSERT_TRUE(hold.Ready());
        result = product.RunSilent({log.Option()});
    }
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, -1);
    const std::string left = "removal: left to the next restart: ";
    // The file and its folder are listed before the summary line of that folder, and the
    // installation folder after it, because it is tried once its content has been dealt with.
    EXPECT_TRUE(InOrder(log.Lines(), {left + Quoted(drivers.Join(L"db.bin")) + " (system error ",
                                      left + Quoted(drivers) + " (system error ",
                                      "removal: folder " + Quoted(drivers) + ": ",
                                      left + Quoted(product.install) + " (", "exit code -1"}));
    // Carries out the pending removals, so that they do not turn up in a later test that checks
    // what a restart removes.
    RestartMachine();
}

// A log inside the installation folder would be deleted by the run that writes it, and one that
// cannot be opened would record nothing. Both are refused with one line before the first removal.
TEST(SilentUninstallLog, LogThatCannotBeKeptIsRefusedBeforeAnything) {
    struct Case {
        const char* name;
        // A function instead of a fixed path, because the path depends on the sandbox of the
        // installation made anew for each case.
        std::wstring (*path)(const Installed&);
        const char* told;
    };
    const Case cases[] = {
        {"inside the installation folder",
         [](const Installed& product) {
             return product.install.Join(L"drivers").Join(L"uninstall.log").Path();
         },
         "refusing the log file \""},
        {"in a folder that does not exist",
         [](const Installed& product) { return product.sandbox.Path(L"missing/uninstall.log"); },
         "open the log file \""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installed product;
        product.Seed(L"");
        // Taken before the run and compared afterwards, to show that a refused run neither removed
        // anything from the folder nor left a log there.
        const std::vector<std::wstring> before = product.install.ListNames();
        const std::wstring log = c.path(product);

        const ProgramResult result = product.RunSilent({L"/log=" + log});
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(std::count(result.errorOutput.begin(), result.errorOutput.end(), '\n'), 1)
            << result.errorOutput;
        // The message has to begin with the case's text, directly followed by the full path and
        // the closing quote.
        EXPECT_EQ(result.errorOutput.rfind(c.told + ToUtf8(log) + "\"", 0), 0u)
            << result.errorOutput;
        EXPECT_FALSE(Exists(log));
        EXPECT_EQ(product.install.ListNames(), before);
        EXPECT_TRUE(Exists(product.install.Join(L"drivers").Join(L"db.bin").Path()));
        EXPECT_TRUE(product.AllTargetsLeft());
        EXPECT_TRUE(product.AllKeysLeft());
        EXPECT_EQ(product.ScheduledRemovals(), std::vector<std::string>{}) << "nothing scheduled";
    }
}

// The log must be of use after a sudden end, so its lines have to reach the file as they are
// written and not when the program exits.
TEST(SilentUninstallLog, KilledRunLeavesItsLogUpToTheKill) {
    Installed product;
    const std::string id = ToUtf8(product.systemName);
    // The report waits for an answer that never comes: the run is killed there.
    const std::wstring report = ReceiverUrl(id, "hang");
    product.Seed(report);
    const RunLogFile log{product.sandbox.Path(L"uninstall.log")};
    auto running = product.StartSilent({log.Option()});
    // Once the receiver has the request, the run is known to be waiting for the answer, which
    // makes the point of the kill predictable.
    ASSERT_TRUE(WaitFor([&] { return !ReceivedRequests(id).empty(); }, 60));
    running.reset(); // killed, and waited for

    const std::vector<std::string> lines = log.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(InOrder(lines, {"step 2 of 3 (removal): start", "removal: start-menu folder ",
                                "report: PUT to \"" + ToUtf8(report) + "\""}));
    // The PUT line is written before the answer is awaited, so it is the last one. The line with
    // the HTTP status would follow only after an answer.
    EXPECT_EQ(lines.back(), "report: PUT to \"" + ToUtf8(report) + "\"");
    EXPECT_TRUE(product.AllKeysLeft()) << "killed before the keys";
}

} // namespace
