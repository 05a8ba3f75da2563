// The end of a run when the program ends: a log-off while the removal waits for the report's
// answer, a worker that does not stop within the limit, and the order of the steps at exit.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/process.h>
#include <wx/stream.h>
#include <wx/utils.h>

#include "app/app.h"
#include "app/single_instance.h"
#include "flow/client.h"
#include "flow/progress_worker.h"
#include "support/flow/installation.h"
#include "support/gui/gui_test.h"
#include "unit/app/program_exit.h"

namespace {

using namespace testing_support;
using namespace std::chrono_literals;

struct Ended {
    /// The exit code; -1000 when the program did not end in time (it was killed).
    int code = -1000;
    /// What it wrote to standard error.
    std::string errors;
};

// Reads what the program wrote so far; keeps standard error.
void Drain(wxProcess& process, std::string& errors) {
    char buffer[4096];
    for (wxInputStream* stream : {process.GetErrorStream(), process.GetInputStream()}) {
        while (stream != nullptr && stream->CanRead()) {
            stream->Read(buffer, sizeof buffer);
            if (stream->LastRead() == 0) {
                break;
            }
            if (stream == process.GetErrorStream()) {
                errors.append(buffer, stream->LastRead());
            }
        }
    }
}

// Runs command while this thread handles events, at most limit.
Ended RunAndWait(const wxString& command, std::chrono::milliseconds limit) {
    struct State {
        Ended result;
        bool ended = false;
    };
    // Shared with the handler, which may run after a program that did not end in time was
    // killed and this call has returned.
    auto state = std::make_shared<State>();
    auto* process = new wxProcess;
    process->Redirect();
    process->Bind(wxEVT_END_PROCESS, [state, process](wxProcessEvent& event) {
        Drain(*process, state->result.errors);
        state->result.code = event.GetExitCode();
        state->ended = true;
        event.Skip(); // unhandled, the process object deletes itself
    });
    const long pid = wxExecute(command, wxEXEC_ASYNC, process);
    if (pid == 0) {
        delete process;
        return state->result;
    }
    WaitFor(
        [&] {
            if (!state->ended) {
                Drain(*process, state->result.errors);
            }
            return state->ended;
        },
        limit);
    if (!state->ended) {
        wxProcess::Kill(static_cast<int>(pid), wxSIGKILL);
        return {-1000, state->result.errors};
    }
    return state->result;
}

bool SanitizerReport(const std::string& errors) {
    return errors.find("Sanitizer") != std::string::npos ||
           errors.find("runtime error") != std::string::npos;
}

// A seeded installation with the test program in its installation folder (never the build
// folder: the removal empties the folder the program runs from), and the file in which the
// program notes each delayed folder removal it starts.
class SessionEnd : public testing::Test {
protected:
    void SetUp() override {
        product.Seed();
        ASSERT_TRUE(wxCopyFile(wxS(PELLAMOR_SESSION_END_PROGRAM), wxString(program)));
        wxChmod(wxString(program), 0755);
        SetEnvironment("PELLAMOR_TEST_REMOVAL_LOG", removalLog);
    }

    wxString Command(const wxString& extra) const {
        return wxString::Format("\"%s\" /noadmin=1 /SystemName=%s /AppData=OlvarenTest "
                                "/Registry=OlvarenReg %s",
                                wxString(program), wxString(product.systemName), extra);
    }

    Installation product;
    std::wstring program = product.install.Join(L"session_end_program" + ProgramExtension()).Path();
    std::wstring removalLog = product.sandbox.Path(L"removals.log");
};

// The removal waits inside the report's PUT (time-outs up to a minute) when the session ends:
// the exit handler waits its 5 s, then ends the process without running the destructors that
// would free what the worker still uses. Nothing is finished or scheduled, and a rerun removes
// the rest.
TEST_F(SessionEnd, DuringTheReportsPutEndsTheProcessAtOnceAndARerunCompletes) {
    // Natively a close that cannot be refused, then the exit handler; on Windows the helper
    // that sends the window the log-off messages (a copy in the sandbox, in the platform's
    // form of path).
    wxString session;
    if (!std::string(PELLAMOR_END_SESSION_EXE).empty()) {
        const std::wstring helper = product.sandbox.Path(L"tools/end_session.exe");
        WriteTextFile(helper, "");
        ASSERT_TRUE(wxCopyFile(wxS(PELLAMOR_END_SESSION_EXE), wxString(helper)));
        session = wxString(L"\"/endsession=" + helper + L"\"");
    }
    const Ended logOff = RunAndWait(Command(session), 90s);
    EXPECT_EQ(logOff.code, unfinishedRunExitCode) << logOff.errors;
    EXPECT_FALSE(SanitizerReport(logOff.errors)) << logOff.errors;
    EXPECT_FALSE(Exists(product.install.Join(L"pellamor.exe").Path())) << "the removal ran";
    EXPECT_TRUE(product.AllKeysLeft()) << "stopped before the keys";
    EXPECT_TRUE(ReadTextFile(removalLog).empty()) << "nothing scheduled";

    const Ended rerun = RunAndWait(Command("/silent"), 90s);
    EXPECT_TRUE(rerun.code == -1 || rerun.code == 255) << rerun.code << " " << rerun.errors;
    EXPECT_FALSE(SanitizerReport(rerun.errors)) << rerun.errors;
    EXPECT_FALSE(product.AnyKeyLeft());
    EXPECT_FALSE(product.AnyTargetLeft());
    EXPECT_FALSE(ReadTextFile(removalLog).empty()) << "the completed run scheduled its folder";
}

// A client whose task list waits before the removal in a step that ignores stop requests (an
// entry that takes longer than the limit), and that counts what ending the run does.
class StubbornUninstaller : public AppUninstaller {
public:
    bool Prepare() override {
        const bool prepared = AppUninstaller::Prepare();
        tasks.entries.insert(tasks.entries.begin() + 1,
                             PlainStep([this](const std::shared_ptr<Context>&) {
                                 holding = true;
                                 while (!released) {
                                     std::this_thread::sleep_for(5ms);
                                 }
                             }));
        tasks.weight = 1.0f / static_cast<float>(tasks.entries.size());
        return prepared;
    }
    void Complete() override {
        ++completions;
        AppUninstaller::Complete();
    }

    std::atomic<bool> holding{false};
    std::atomic<bool> released{false};
    int completions = 0;
};

class DroppingDispatcher : public IDispatcher {
public:
    void Post(std::function<void()>) override {}
};

TEST_F(SessionEnd, AWorkerThatDoesNotStopWithinTheLimitLeavesTheRunUnfinished) {
    struct Case {
        const char* name;
        bool relaunch; // Finish would restart elevated instead of completing
    };
    for (const Case& c : {Case{"complete", false}, Case{"elevated restart", true}}) {
        SCOPED_TRACE(c.name);
        StubbornUninstaller client;
        client.SetOwnPathSource([this] { return program; });
        int restarts = 0;
        client.SetRestartStarter([&](const std::wstring&, const std::wstring&) { ++restarts; });
        ASSERT_TRUE(client.Initialize({program, L"/noadmin=1", L"/SystemName=" + product.systemName,
                                       L"/AppData=OlvarenTest", L"/Registry=OlvarenReg"},
                                      L"en", ProductTexts{}));
        if (c.relaunch) {
            client.GetLaunchControl()->SaveRelaunchState(L"proc", 1, 2);
        }
        ProgressJob job;
        job.process = client.GetProcess();
        job.dispatcher = std::make_shared<DroppingDispatcher>();
        job.delay = 0ms;
        StartWorker(std::move(job));
        ASSERT_TRUE(WaitFor([&] { return client.holding.load(); }));

        EXPECT_FALSE(EndRun(client, 200ms));
        EXPECT_EQ(client.completions, 0);
        EXPECT_EQ(restarts, 0);
        EXPECT_TRUE(ReadTextFile(removalLog).empty()) << "nothing scheduled";

        client.released = true;
        ASSERT_TRUE(WaitForWorkers(10s));
        EXPECT_FALSE(client.GetContext()->IsUninstalled()) << "stopped before the removal";
        EXPECT_TRUE(product.AllKeysLeft() && product.AllTargetsLeft());
    }
}

// At exit the instance guard goes first: the elevated copy that Finish starts must not find
// this instance still running (it would only raise it and end).
TEST_F(SessionEnd, TheExitHandlerReleasesTheGuardBeforeTheElevatedRestartStarts) {
    // The guard's name is the application's name and the login name, as the program's.
    wxTheApp->SetAppName(wxS("PellamorUninstaller"));
    const std::wstring other =
        product.sandbox.Path(L"other/PellamorUninstaller" + ProgramExtension());
    WriteTextFile(other, "");
    ASSERT_TRUE(wxCopyFile(wxS(PELLAMOR_UNINSTALLER_EXE), wxString(other)));
    wxChmod(wxString(other), 0755);
    // A silent run with a refused name: -1 while another instance holds the guard, 1 when it
    // ran as the only instance (and removed nothing).
    const wxString probe = wxString::Format("\"%s\" /silent /noadmin=1 /SystemName=..", other);
    ASSERT_FALSE(IsAnotherInstanceRunning()); // takes this process's guard
    const Ended whileHeld = RunAndWait(probe, 60s);
    ASSERT_TRUE(whileHeld.code == -1 || whileHeld.code == 255) << whileHeld.code;

    StubbornUninstaller client;
    client.released = true;
    client.SetOwnPathSource([this] { return program; });
    int probed = -1000;
    client.SetRestartStarter(
        [&](const std::wstring&, const std::wstring&) { probed = RunAndWait(probe, 60s).code; });
    ASSERT_TRUE(client.Initialize({program, L"/noadmin=1"}, L"en", ProductTexts{}));
    client.GetLaunchControl()->SaveRelaunchState(L"proc", 1, 2);
    EXPECT_EQ(RunProgramExitHandler(client), 0);
    EXPECT_EQ(probed, 1) << "the restarted copy found the guard released";
    StopSingleInstance();
}

} // namespace
