#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/process.h>
#include <wx/utils.h>

#include "app/single_instance.h"
#include "support/gui/gui_test.h"
#include "support/system/sandbox.h"
#include "unit/app/loose_connection.h"

namespace {

using namespace testing_support;

// A top-level window that the window manager has minimised.
wxFrame* MinimisedFrame() {
    auto* frame =
        new wxFrame(nullptr, wxID_ANY, wxS("first instance"), wxDefaultPosition, wxSize(300, 200));
    frame->Show();
    WaitFor([frame] { return frame->IsShownOnScreen(); });
    frame->Iconize(true);
    WaitFor([frame] { return frame->IsIconized(); });
    return frame;
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The guard's name is the application's name and the login name: the same as the
        // program's, so that a started program finds this process as its first instance.
        wxTheApp->SetAppName(wxS("PellamorUninstaller"));
        wxMkdir(wxString(sandbox.Path(L"run")), 0700);
        wxSetEnv(wxS("XDG_RUNTIME_DIR"), wxString(sandbox.Path(L"run")));
    }
    void TearDown() override {
        StopSingleInstance();
        for (wxWindow* window : wxTopLevelWindows) {
            window->Destroy();
        }
        Pump();
    }

    // Starts a copy of the real program from the sandbox's installation folder (never from
    // the build folder: a run that went wrong would empty the folder it runs from) and pumps
    // events, through which the raise server answers, until it ends. Returns its exit code,
    // or -1000 when it did not end in time.
    int RunProgram(const wxString& arguments) {
        const wxString program = InstallProgram();
        return program.empty() ? -1000 : Run(wxS("\"") + program + wxS("\" ") + arguments);
    }

    // The copy of the program in the installation folder; empty when it cannot be made.
    wxString InstallProgram() {
        const wxString program =
            wxString(install) + wxS("/PellamorUninstaller") + wxString(ProgramExtension());
        if (!wxFileExists(program)) {
            wxFileName::Mkdir(wxString(install), 0755, wxPATH_MKDIR_FULL);
            if (!wxCopyFile(wxS(PELLAMOR_UNINSTALLER_EXE), program)) {
                return {};
            }
            wxChmod(program, 0755);
        }
        return program;
    }

    // Runs a command line while pumping events; its exit code, or -1000.
    static int Run(const wxString& command) {
        int code = -1000;
        bool ended = false;
        auto* process = new wxProcess;
        process->Bind(wxEVT_END_PROCESS, [&](wxProcessEvent& event) {
            code = event.GetExitCode();
            ended = true;
            event.Skip(); // unhandled, the process object deletes itself
        });
        if (wxExecute(command, wxEXEC_ASYNC, process) == 0) {
            return -1000;
        }
        WaitFor([&] { return ended; }, std::chrono::milliseconds(60000));
        return code;
    }

    Sandbox sandbox;
    std::wstring install = sandbox.Path(L"install");
};

TEST_F(SingleInstanceTest, OnlyRaiseOnTheTopicRestoresTheWindow) {
    struct Case {
        const char* name;
        const char* topic;
        const char* command;
        bool restored;
    };
    const Case cases[] = {
        {"raise", "a_topic", "raise", true},         {"other topic", "b_topic", "raise", false},
        {"other case", "a_topic", "Raise", false},   {"trailing blank", "a_topic", "raise ", false},
        {"other command", "a_topic", "quit", false},
    };
    wxFrame* frame = MinimisedFrame();
    StartRaiseServer(frame);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame->Iconize(true);
        ASSERT_TRUE(WaitFor([frame] { return frame->IsIconized(); }));
        // Every topic is accepted: the client gets its connection.
        EXPECT_EQ(Run(wxString::Format(wxS("\"%s\" %s \"%s\""), wxS(PELLAMOR_RAISE_CLIENT), c.topic,
                                       c.command)),
                  0);
        if (c.restored) {
            EXPECT_TRUE(WaitFor([frame] { return !frame->IsIconized(); }));
        } else {
            Pump(std::chrono::milliseconds(500));
            EXPECT_TRUE(frame->IsIconized());
        }
    }
}

TEST_F(SingleInstanceTest, RaiseLeavesAVisibleWindowAsItIs) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("visible"));
    frame->Show();
    ASSERT_TRUE(WaitFor([frame] { return frame->IsShownOnScreen(); }));
    // Until the window manager has placed it for good.
    wxRect before;
    WaitFor([&] {
        const wxRect seen = frame->GetScreenRect();
        Pump(std::chrono::milliseconds(300));
        before = frame->GetScreenRect();
        return seen == before;
    });
    auto connection = std::make_unique<TConnection>();
    connection->SetConnected(false); // never connected
    connection->window = frame;
    EXPECT_TRUE(connection->OnExec(wxS("a_topic"), wxS("raise")));
    DeleteLooseConnection(std::move(connection));
    Pump(std::chrono::milliseconds(200));
    EXPECT_FALSE(frame->IsIconized());
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetScreenRect(), before);
}

TEST_F(SingleInstanceTest, RaiseAfterTheWindowIsDestroyedTouchesNothing) {
    wxFrame* frame = MinimisedFrame();
    TServer server;
    server.window = frame;
    std::unique_ptr<wxConnectionBase> accepted(server.OnAcceptConnection(wxS("a_topic")));
    auto* early = dynamic_cast<TConnection*>(accepted.get());
    ASSERT_NE(early, nullptr);

    frame->Destroy(); // deleted later, when the toolkit is idle (Windows hides it at once)
    const bool iconized = frame->IsIconized();
    const bool shown = frame->IsShown();
    EXPECT_TRUE(early->OnExec(wxS("a_topic"), wxS("raise")));
    EXPECT_EQ(frame->IsIconized(), iconized);
    EXPECT_EQ(frame->IsShown(), shown);

    ASSERT_TRUE(WaitFor([&] { return server.window.get() == nullptr; }));
    EXPECT_EQ(early->window.get(), nullptr);
    EXPECT_TRUE(early->OnExec(wxS("a_topic"), wxS("raise")));
    std::unique_ptr<wxConnectionBase> late(server.OnAcceptConnection(wxS("a_topic")));
    EXPECT_TRUE(dynamic_cast<TConnection&>(*late).OnExec(wxS("a_topic"), wxS("raise")));
    // Never connected: nothing to say goodbye to when they are deleted.
    early->SetConnected(false);
    late->SetConnected(false);
    DeleteLooseConnection(std::move(accepted));
    DeleteLooseConnection(std::move(late));
}

TEST_F(SingleInstanceTest, SecondStartRestoresTheMinimisedFirstAndExits) {
    ASSERT_FALSE(IsAnotherInstanceRunning()); // this process is the first instance
    wxFrame* frame = MinimisedFrame();
    StartRaiseServer(frame);

    EXPECT_EQ(RunProgram(wxS("/noadmin=1")), -1);
    EXPECT_TRUE(WaitFor([frame] { return !frame->IsIconized(); }));
}

TEST_F(SingleInstanceTest, SecondStartWithoutRaiseServerExitsWithoutEffect) {
    // The state during a silent run, or while the first instance initialises: the guard is
    // held and nobody serves.
    ASSERT_FALSE(IsAnotherInstanceRunning());
    WriteTextFile(install + L"/pellamor.exe", "product");
    WriteTextFile(install + L"/drivers/db.bin", "db");
    ASSERT_FALSE(InstallProgram().empty());
    for (const wxString arguments : {wxS("/noadmin=1"), wxS("/silent /noadmin=1")}) {
        SCOPED_TRACE(arguments.utf8_string());
        const std::string before = ChecksumListing(install);
        EXPECT_EQ(RunProgram(arguments), -1);
        EXPECT_EQ(ChecksumListing(install), before);
    }
}

} // namespace
