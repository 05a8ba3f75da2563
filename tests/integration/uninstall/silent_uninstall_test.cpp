// Silent runs of the real program against a seeded installation.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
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
    const std::string port = ReadTextFile(HostPath(PELLAMOR_RECEIVER_DIR "/port"));
    return FromUtf8("http://127.0.0.1:" + port + "/" + id + "/" + action);
}

// The receiver's HTTPS address whose certificate comes from a CA nobody trusts.
std::wstring UntrustedReceiverUrl(const std::string& id) {
    const std::string port = ReadTextFile(HostPath(PELLAMOR_RECEIVER_DIR "/untrusted_port"));
    return FromUtf8("https://127.0.0.1:" + port + "/" + id + "/status/200");
}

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

    ProgramResult RunSilent(int seconds = 120) { return StartSilent()->Wait(seconds); }
    std::unique_ptr<RunningProgram> StartSilent() {
        SetEnvironment("PELLAMOR_TEST_REMOVAL_LOG", RemovalLog());
        return StartProgram(ownPath,
                            {L"/silent", L"/SystemName=" + systemName, L"/AppData=OlvarenTest",
                             L"/Registry=OlvarenReg"},
                            install.Path(), sandbox.Path(L"stderr.txt"));
    }
    std::wstring ProgramName() const { return L"PellamorUninstaller" + ProgramExtension(); }

    // Where the program notes each delayed removal it starts: "command<TAB>working folder".
    std::wstring RemovalLog() const { return sandbox.Path(L"removals.log"); }
    std::vector<std::string> ScheduledRemovals() const {
        std::vector<std::string> lines;
        std::istringstream in(ReadTextFile(RemovalLog()));
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
};

// Waits long enough for the delayed folder removal (10 s) to have run.
bool FolderGoneWithin(const Directory& folder, int seconds) {
    return WaitFor([&] { return !Exists(folder.Path()); }, seconds);
}

TEST(SilentUninstall, RemovesEverythingReportsAndRemovesItsFolderLater) {
    Installed product;
    const std::string id = ToUtf8(product.systemName);
    product.Seed(ReceiverUrl(id, "status/200"));

    const ProgramResult result = product.RunSilent();
    const auto ended = std::chrono::steady_clock::now();
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_EQ(result.errorOutput, "");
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
    const std::size_t tab = scheduled[0].rfind('\t');
    ASSERT_NE(tab, std::string::npos) << scheduled[0];
    const std::string command = scheduled[0].substr(0, tab);
    std::wstring parent = product.install.RemoveFileName().Path();
    parent.pop_back();
    EXPECT_NE(command.find(ToUtf8(product.install.Path())), std::string::npos) << command;
    EXPECT_NE(command.find(" 10 "), std::string::npos) << command;
    EXPECT_EQ(scheduled[0].substr(tab + 1), ToUtf8(parent));

    // The folder goes ten seconds after the end: still there after eight, gone soon after.
    std::this_thread::sleep_until(ended + 8s);
    EXPECT_TRUE(Exists(product.install.Path())) << "removed only after the delay";
    EXPECT_TRUE(FolderGoneWithin(product.install, 30));
}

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

TEST(SilentUninstall, FileThatCannotBeRemovedStopsTheRunWithExitCodeOne) {
    Installed product;
    product.Seed(L"");
    const Directory locked = product.install.Join(L"pellamor.exe");
    ProgramResult result;
    {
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
    EXPECT_TRUE(product.AllTargetsLeft());
    EXPECT_TRUE(product.AllKeysLeft());
    EXPECT_TRUE(Exists(product.ownPath));
    EXPECT_EQ(product.ScheduledRemovals(), std::vector<std::string>{}) << "nothing scheduled";
}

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
    EXPECT_EQ(result.errorOutput,
              told(drivers.Join(L"db.bin")) + told(drivers) + told(product.install));
    EXPECT_FALSE(product.AnyTargetLeft());
    EXPECT_FALSE(product.AnyKeyLeft());
    EXPECT_EQ(product.ScheduledRemovals().size(), 1u) << "the folder's delayed removal too";
    EXPECT_EQ(RestartMachine(),
              (std::vector<std::wstring>{drivers.Join(L"db.bin").Path(), drivers.Path(),
                                         product.install.Path()}));
}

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
    ASSERT_EQ(result.errorOutput.rfind(restartLines, 0), 0u) << result.errorOutput;
    // Then the one line of the failure.
    const std::string failure = result.errorOutput.substr(restartLines.size());
    EXPECT_EQ(std::count(failure.begin(), failure.end(), '\n'), 1) << failure;
    EXPECT_NE(failure.find(ToUtf8(shortcut.Path())), std::string::npos) << failure;
    EXPECT_TRUE(product.AllKeysLeft());
    EXPECT_EQ(product.ScheduledRemovals(), std::vector<std::string>{}) << "nothing scheduled";
    EXPECT_EQ(RestartMachine(),
              (std::vector<std::wstring>{drivers.Join(L"db.bin").Path(), drivers.Path(),
                                         product.install.Path()}));
}

TEST(SilentUninstall, SecondInstanceWhileOneRunsDoesNothing) {
    Installed first;
    Installed second;
    // The first run waits for an answer that never comes, which keeps it running.
    first.Seed(ReceiverUrl(ToUtf8(first.systemName), "hang"));
    second.Seed(L"");
    auto running = first.StartSilent();
    ASSERT_TRUE(WaitFor([&] { return !ReceivedRequests(ToUtf8(first.systemName)).empty(); }, 60));

    const ProgramResult result = second.RunSilent();
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_TRUE(second.AllTargetsLeft());
    EXPECT_TRUE(second.AllKeysLeft());
    EXPECT_EQ(second.install.ListNames().size(), 3u);
    EXPECT_EQ(second.ScheduledRemovals(), std::vector<std::string>{}) << "nothing scheduled";
}

} // namespace
